/*
 * Tests the enumerant names and the debug output on a live GL context. The GlDebug fixture gets a
 * context from testsupport::Gl_Test, enables the output and clears any errors left by setup. The
 * tests capture the log around driver calls and check four things: an error is logged as a single
 * line before the call returns, carrying its group name; notifications are dropped; object labels
 * honour their length; and the allocation check sees only errors raised after it starts.
 */
#include "gl_debug/gl_debug.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "testsupport/gl_context.h"
#include "testsupport/log_capture.h"

namespace gl_debug {
namespace {

TEST(GlDebugNames, EnumerantsMapToTheirTextsAndUnknownOnesToInvalid) {
    // Holds a name function, a value and the expected text, so that one loop covers all three
    // tables.
    struct Case {
        std::string_view (*text)(uint32_t);
        uint32_t value;
        std::string_view expected;
    };
    const Case cases[] = {
        {source_text, 0x8246, "GL_DEBUG_SOURCE_API"},
        {source_text, 0x824B, "GL_DEBUG_SOURCE_OTHER"},
        {source_text, 0x824C, "INVALID_SOURCE"},
        {type_text, 0x824C, "GL_DEBUG_TYPE_ERROR"},
        {type_text, 0x8251, "GL_DEBUG_TYPE_OTHER"},
        {type_text, 0x826A, "GL_DEBUG_TYPE_POP_GROUP"},
        {type_text, 0x8252, "INVALID_TYPE"},
        {severity_text, 0x9146, "GL_DEBUG_SEVERITY_HIGH"},
        {severity_text, 0x826B, "GL_DEBUG_SEVERITY_NOTIFICATION"},
        {severity_text, 0, "INVALID_SEVERITY"},
    };
    // On failure, the value is printed in hex.
    for (const Case& c : cases) EXPECT_EQ(c.text(c.value), c.expected) << std::hex << c.value;
}

class GlDebug : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // When the base setup skipped the test for lack of a context, there is nothing to enable.
        if (IsSkipped() || HasFatalFailure()) return;
        enable();
        // Clears errors left over from context creation, so glGetError in the tests sees only
        // their own calls.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

TEST_F(GlDebug, AnErrorIsOneErrorLineLoggedBeforeTheCallReturnsAndNamesItsBlock) {
    testsupport::Log_Capture log;
    // A length of -1 means the message is null-terminated. The callback records the push and uses
    // the message as the block name.
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 1, -1, "Sim: Test block");
    // An invalid target that GL rejects with GL_INVALID_ENUM, as the final check expects.
    glBindTexture(0x1234, 0);
    // Nothing between the failing call and this count could have delivered the message.
    size_t lines_on_return = log.lines.size();
    glPopDebugGroup();
    ASSERT_EQ(lines_on_return, 1u) << log.all();
    EXPECT_EQ(log.levels[0], runtime::Log_Level::Error);
    EXPECT_TRUE(log.lines[0].starts_with("source: GL_DEBUG_SOURCE_API, type: GL_DEBUG_TYPE_ERROR, id: ")) << log.all();
    EXPECT_TRUE(log.lines[0].ends_with(", block: \"Sim: Test block\"")) << log.all();
    // Popping the group adds no line; the callback only drops the name.
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    // Debug output does not clear the error flag, so the error is still pending.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_F(GlDebug, NotificationsAreSuppressedAndOtherMessagesLoggedAtDebug) {
    testsupport::Log_Capture log;
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 7, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                         "a notification");
    glDebugMessageInsert(GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PERFORMANCE, 42, GL_DEBUG_SEVERITY_HIGH, -1,
                         "slow path");
    // The notification was switched off by enable, so only the high-severity message is logged,
    // with block "none" because no group is open.
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(log.levels[0], runtime::Log_Level::Debug);
    EXPECT_EQ(log.lines[0],
              "source: GL_DEBUG_SOURCE_THIRD_PARTY, type: GL_DEBUG_TYPE_PERFORMANCE, id: 42, "
              "severity: GL_DEBUG_SEVERITY_HIGH, msg: slow path, block: \"none\"");
}

TEST_F(GlDebug, ObjectLabelsAreSetWithTheirLengthIncludingEmptyOnes) {
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    char read[64] = {};
    GLsizei length = -1;

    std::string label = "FMS Texture: \"Density\" 0 and more";
    // The 24-character view has no terminator after "0", so the stored label shows that the
    // length, not a terminator, bounds what GL reads.
    set_object_label(texture, std::string_view(label).substr(0, 24));
    glGetObjectLabel(GL_TEXTURE, texture, sizeof read, &length, read);
    EXPECT_EQ(std::string_view(read, size_t(length)), "FMS Texture: \"Density\" 0");

    set_object_label(texture, "");
    glGetObjectLabel(GL_TEXTURE, texture, sizeof read, &length, read);
    EXPECT_EQ(length, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(GlDebug, AllocationCheckReportsOnlyErrorsAfterItsStart) {
    // This error is raised before the check starts. begin_allocation_check drains it, so the first
    // check succeeds.
    glBindTexture(0x1234, 0);  // an earlier error, already reported by the callback
    begin_allocation_check();
    EXPECT_TRUE(allocation_succeeded("nothing"));

    testsupport::Log_Capture log;
    begin_allocation_check();
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // A negative size is rejected with GL_INVALID_VALUE.
    glNamedBufferStorage(buffer, -1, nullptr, 0);
    EXPECT_FALSE(allocation_succeeded("a buffer of -1 bytes"));
    EXPECT_TRUE(log.has(runtime::Log_Level::Error, "Could not allocate a buffer of -1 bytes: GL_INVALID_VALUE"))
        << log.all();
    // allocation_succeeded has drained what remained, so no error is left.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteBuffers(1, &buffer);
}

}  // namespace
}  // namespace gl_debug
