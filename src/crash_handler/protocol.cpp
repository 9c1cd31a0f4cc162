// The reporter's side of the pipe, and the record the program writes into it.

#include "crash_handler/protocol.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace crash_handler {

namespace {

// Copies with no terminator. The zeroed Client_Info keeps shorter text NUL-ended, and a text
// filling all 64 bytes has no NUL, which field_text's strnlen allows for.
void copy_text(char* field, std::string_view text) {
    std::memcpy(field, text.data(), text.size());
}

}  // namespace

Client_Info make_client_info(uint32_t pid, uint64_t event, std::string_view version) {
    Client_Info info{};
    info.pid = pid;
    info.event = event;
    copy_text(info.product_name, "Fumorant");
    copy_text(info.product_id, "fumorant");
    if (!version.empty() && version.size() <= text_field_size) copy_text(info.version, version);
    return info;
}

std::string field_text(const char* field, size_t width) {
    return std::string(field, strnlen(field, width));
}

// Loops over short reads and retries after EINTR. End of pipe (0) or an error gives false.
bool read_exact(int fd, void* data, size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// A USER_ID is the code plus 128 text bytes; it replaces any earlier one and reading goes on.
// CAPTURE is the code plus 16 bytes and ends the loop, as does any other code or a short read.
Requests read_requests(int fd) {
    Requests requests;
    for (;;) {
        uint32_t code = 0;
        if (!read_exact(fd, &code, sizeof code)) return requests;
        if (code == uint32_t(Request_Code::USER_ID)) {
            char text[user_id_size];
            if (!read_exact(fd, text, sizeof text)) return requests;
            requests.user_id = field_text(text, sizeof text);
            continue;
        }
        if (code == uint32_t(Request_Code::CAPTURE)) {
            Capture_Request capture;
            if (read_exact(fd, &capture, sizeof capture)) requests.capture = capture;
        }
        return requests;
    }
}

}  // namespace crash_handler
