/*
 * Checks the byte layout of Client_Info and how read_requests parses a stream of request codes
 * from a pipe. Client_Info is copied to raw bytes and read back by offset, with each text field 64
 * bytes long and zero padded. The Read_Requests cases write through Pipe's helpers, each sending a
 * 4-byte code and then its fixed-size payload, before reading from the other end.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "crash_handler/crash_folder.h"
#include "crash_handler/protocol.h"

namespace crash_handler {
namespace {

template <class T>
T read_at(const std::vector<uint8_t>& bytes, size_t offset) {
    // memcpy avoids unaligned or type-punned reads from the byte buffer.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(Client_Info, ByteLayout) {
    const Client_Info info = make_client_info(0x01020304, 3, "1.2.9");
    std::vector<uint8_t> bytes(sizeof info);
    std::memcpy(bytes.data(), &info, sizeof info);
    struct Field {
        size_t offset;
        std::string text;
    };
    EXPECT_EQ(read_at<uint32_t>(bytes, 0), 0x01020304u);
    // Bytes 4 to 7 must be zero, between the first 32-bit field and the 64-bit field at offset 8.
    EXPECT_EQ(read_at<uint32_t>(bytes, 4), 0u);
    EXPECT_EQ(read_at<uint64_t>(bytes, 8), 3u);
    // The three text fields sit at 16, 80 and 144. Every byte after each text, up to the end of
    // its 64-byte field, must be zero.
    for (const Field& field : {Field{16, "Fumorant"}, Field{80, "fumorant"}, Field{144, "1.2.9"}}) {
        SCOPED_TRACE(field.text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + field.offset)), field.text);
        for (size_t i = field.offset + field.text.size(); i < field.offset + 64; ++i) ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(Client_Info, VersionThatDoesNotFitStaysZeroAndEmptiesTheFileNamesMiddle) {
    // An empty version and a 65-character one (one byte too many) both leave the field empty. The
    // file name then has nothing between its two underscores.
    for (const std::string& version : {std::string(), std::string(65, '9')}) {
        const Client_Info info = make_client_info(1, 3, version);
        EXPECT_EQ(field_text(info.version, sizeof info.version), "");
        EXPECT_EQ(dump_file_name(field_text(info.product_id, 64), field_text(info.version, 64), "ID"),
                  "fumorant__ID.dmp");
    }
    const Client_Info full = make_client_info(1, 3, std::string(64, 'v'));
    // A 64-character version fills the field with no terminator, so field_text must stop at the
    // size rather than at a NUL.
    EXPECT_EQ(field_text(full.version, sizeof full.version), std::string(64, 'v'));  // no NUL: all 64
}

struct Pipe {
    int fds[2];
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        // close_writer sets fds[1] to -1, so the writer is not closed twice.
        if (fds[1] >= 0) close(fds[1]);
    }
    void send(uint32_t code) { ASSERT_EQ(write(fds[1], &code, 4), 4); }
    void send_user_id(const std::string& id) {
        send(uint32_t(Request_Code::USER_ID));
        // The user id always goes out as user_id_size bytes, zero padded after the text.
        char text[user_id_size] = {};
        std::memcpy(text, id.data(), id.size());
        ASSERT_EQ(write(fds[1], text, sizeof text), ssize_t(sizeof text));
    }
    void send_capture(const Capture_Request& request) {
        send(uint32_t(Request_Code::CAPTURE));
        ASSERT_EQ(write(fds[1], &request, sizeof request), ssize_t(sizeof request));
    }
    void close_writer() {
        close(fds[1]);
        fds[1] = -1;
    }
};

TEST(Read_Requests, Sequences) {
    struct Case {
        const char* name;
        void (*feed)(Pipe&);
        std::string user_id;
        bool captured;
    };
    // An unknown code stops reading just as EXIT does, so the capture sent after it is never seen.
    // A pipe closed mid-stream keeps the user id already read, and a CAPTURE without its payload
    // gives no capture.
    const Case cases[] = {
        {"exit", [](Pipe& p) { p.send(uint32_t(Request_Code::EXIT)); }, "", false},
        {"two user ids then capture",
         [](Pipe& p) {
             p.send_user_id("first");
             // The later user id replaces the earlier one, and all 128 characters must come back.
             p.send_user_id(std::string(128, 'u'));
             p.send_capture({7, 0, 0x1234});
         },
         std::string(128, 'u'), true},
        {"unknown code as exit", [](Pipe& p) { p.send(999); p.send_capture({7, 0, 1}); }, "", false},
        {"closed pipe", [](Pipe& p) { p.send_user_id("me"); p.close_writer(); }, "me", false},
        {"capture cut short", [](Pipe& p) { p.send(uint32_t(Request_Code::CAPTURE)); p.close_writer(); }, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        c.feed(pipe);
        // In cases where the writer end stays open, no end of file arrives. read_requests must
        // therefore stop on its own at EXIT, an unknown code or a capture.
        const Requests requests = read_requests(pipe.fds[0]);
        EXPECT_EQ(requests.user_id, c.user_id);
        ASSERT_EQ(requests.capture.has_value(), c.captured);
        if (c.captured) {
            EXPECT_EQ(requests.capture->thread_id, 7u);
            EXPECT_EQ(requests.capture->exception_pointers, 0x1234u);
        }
    }
}

}  // namespace
}  // namespace crash_handler
