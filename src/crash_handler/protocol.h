#pragma once
// The bytes between the program and its reporter: one record describing the program,
// then requests, over the pipe that is the reporter's standard input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crash_handler {

enum class Request_Code : uint32_t { EXIT = 1024, CAPTURE = 1025, USER_ID = 1026 };

inline constexpr size_t text_field_size = 64;
inline constexpr size_t user_id_size = 128;

struct Client_Info {
    uint32_t pid;
    uint32_t reserved;
    uint64_t event;  // the descriptor number of the event pipe's write end in the reporter
    char product_name[text_field_size];
    char product_id[text_field_size];
    char version[text_field_size];
};
static_assert(sizeof(Client_Info) == 208);
static_assert(offsetof(Client_Info, pid) == 0);
static_assert(offsetof(Client_Info, event) == 8);
static_assert(offsetof(Client_Info, product_name) == 16);
static_assert(offsetof(Client_Info, product_id) == 80);
static_assert(offsetof(Client_Info, version) == 144);

struct Capture_Request {
    uint32_t thread_id;
    uint32_t reserved;
    uint64_t exception_pointers;  // the address of the signal's ucontext in the crashed program
};
static_assert(sizeof(Capture_Request) == 16);
static_assert(offsetof(Capture_Request, exception_pointers) == 8);

// The record the program sends first; a version that does not fit (or is empty) stays zero.
Client_Info make_client_info(uint32_t pid, uint64_t event, std::string_view version);

// A text field up to its first NUL, at most its full width.
std::string field_text(const char* field, size_t width);

// What the reporter learnt before the pipe told it to capture or to end.
struct Requests {
    std::string user_id;                    // the last USER_ID's text
    std::optional<Capture_Request> capture; // set only when CAPTURE arrived whole
};

// Reads whole requests from `fd` until CAPTURE, EXIT, an unknown code or a broken pipe.
Requests read_requests(int fd);

// Reads exactly `size` bytes; false on an error or an early end of the pipe.
bool read_exact(int fd, void* data, size_t size);

}  // namespace crash_handler
