/*
 * Checks how the clipboard layer stores plain text and typed byte payloads in the system
 * clipboard, which the fixture's io callbacks keep in one std::string. Plain text passes through
 * unchanged. A typed value becomes the marker followed by base64 of an eight-byte type id and the
 * bytes. Reading decodes it back, or returns the text as plain text when it is not a well-formed
 * payload. The base64 helpers and clipboard_type_id are pinned to fixed values.
 */
#include <gtest/gtest.h>

#include "runtime/base64.h"
#include "tessel/clipboard.h"
#include "tessel/context.h"

namespace tessel {
namespace {

// A context whose system clipboard is one string.
struct Clipboard_Fixture : ::testing::Test {
    Context ctx;
    std::string system;
    // Both callbacks reach `system` through udata, so a test can inspect or overwrite what the
    // context sees as the system clipboard.
    Clipboard_Fixture() {
        ctx.io.udata = &system;
        ctx.io.set_clipboard = [](void* udata, std::string_view text) { *static_cast<std::string*>(udata) = text; };
        ctx.io.get_clipboard = [](void* udata) { return *static_cast<std::string*>(udata); };
    }
};

constexpr uint64_t NODES = clipboard_type_id("nodes");

TEST_F(Clipboard_Fixture, TextGoesToTheSystemUnchanged) {
    set_clipboard_text(&ctx, "abc");
    EXPECT_EQ(system, "abc");
    const Clipboard_Value value = get_clipboard(&ctx);
    EXPECT_EQ(value.bytes, "abc");
    EXPECT_EQ(value.type_id, CLIPBOARD_TEXT_TYPE);
    // An empty system clipboard reads back as empty text of the text type, not as a failure.
    system.clear();
    EXPECT_EQ(get_clipboard(&ctx).bytes, "");
    EXPECT_EQ(get_clipboard_type(&ctx), CLIPBOARD_TEXT_TYPE);
}

TEST_F(Clipboard_Fixture, TypedValuesRoundTrip) {
    const uint8_t four[] = {1, 2, 0xFE, 0xFF};
    set_clipboard(&ctx, NODES, four);
    // Worked size: 8 type bytes plus 4 payload bytes make 12, which base64 turns into 16
    // characters; with the marker the total is 32, consistent with a 16-character marker.
    EXPECT_EQ(system.size(), 32u);
    EXPECT_TRUE(system.starts_with(CLIPBOARD_MARKER));
    EXPECT_EQ(get_clipboard_type(&ctx), NODES);
    Clipboard_Value value = get_clipboard(&ctx);
    EXPECT_EQ(value.type_id, NODES);
    EXPECT_EQ(value.bytes, std::string("\x01\x02\xFE\xFF", 4));

    set_clipboard(&ctx, NODES, {});
    // With no payload the 8 type bytes alone encode to 12 characters, the last group padded, after
    // the same 16-character marker.
    EXPECT_EQ(system.size(), 16u + 12u);
    value = get_clipboard(&ctx);
    EXPECT_EQ(value.type_id, NODES);
    EXPECT_TRUE(value.bytes.empty());

    // Sizes that need padding survive too.
    for (size_t n = 0; n < 7; ++n) {
        // Lengths 0 to 6 cover every remainder modulo 3, so each base64 padding case is
        // round-tripped.
        std::vector<uint8_t> bytes(n, uint8_t(0xA0 + n));
        set_clipboard(&ctx, NODES, bytes);
        EXPECT_EQ(get_clipboard(&ctx).bytes, std::string(bytes.begin(), bytes.end())) << n;
    }
}

TEST_F(Clipboard_Fixture, MarkedTextThatIsNoPayloadIsText) {
    std::vector<uint8_t> text_type(8);
    // The type id is laid out low byte first and followed by one byte of content, giving a payload
    // that names the text type itself.
    for (size_t i = 0; i < 8; ++i) text_type[i] = uint8_t(CLIPBOARD_TEXT_TYPE >> (8 * i));
    text_type.push_back('x');
    const std::string claims_text = std::string(CLIPBOARD_MARKER) + runtime::base64_encode(text_type);
    // None of these is taken as a typed value. The bare marker has nothing after it, "QUJD" is
    // four base64 characters and so at most three bytes, too few for an eight-byte id, the third
    // text has no marker, and the last names the text type. Each reads back as text equal to the
    // whole clipboard string.
    for (std::string text : {std::string(CLIPBOARD_MARKER), std::string(CLIPBOARD_MARKER) + "QUJD", std::string("NVK681"),
                             claims_text}) {
        system = text;
        EXPECT_EQ(get_clipboard_type(&ctx), CLIPBOARD_TEXT_TYPE) << text;
        const Clipboard_Value value = get_clipboard(&ctx);
        EXPECT_EQ(value.type_id, CLIPBOARD_TEXT_TYPE) << text;
        EXPECT_EQ(value.bytes, text);
    }
}

TEST(Clipboard, Base64MatchesTheStandardAlphabet) {
    const std::string_view foobar = "foobar";
    const std::string_view expected[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    // Each prefix of "foobar", from empty to all six letters, must encode to the listed string and
    // decode back from it.
    for (size_t n = 0; n <= foobar.size(); ++n) {
        const auto bytes = std::span(reinterpret_cast<const uint8_t*>(foobar.data()), n);
        EXPECT_EQ(runtime::base64_encode(bytes), expected[n]);
        EXPECT_EQ(base64_decode(expected[n]), foobar.substr(0, n));
    }
    // These two values pin the type-id hash: the empty name gives the first and "a" the second.
    EXPECT_EQ(clipboard_type_id(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(clipboard_type_id("a"), 0xaf63dc4c8601ec8cull);
}

}  // namespace
}  // namespace tessel
