/*
 * Tests message_box with FUMO_NO_MESSAGE_BOX set. No dialog appears: the title and the message go
 * to stderr, each followed by a newline. The unattended answer the caller passes is returned, for
 * OK-only boxes and yes/no boxes alike.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tessel/sdl/message_box.h"

namespace tessel_sdl {
namespace {

TEST(Message_Box, UnattendedPrintsAndGivesTheCallersAnswer) {
    setenv("FUMO_NO_MESSAGE_BOX", "1", 1);
    const struct {
        bool ok_only;
        Message_Box_Button unattended;
    } cases[] = {{true, Message_Box_Button::Ok}, {false, Message_Box_Button::Yes}, {false, Message_Box_Button::No}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(message_box("Fatal Error", "the disk\nis full", c.ok_only, true, c.unattended), c.unattended);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error\nthe disk\nis full\n");
    }
    unsetenv("FUMO_NO_MESSAGE_BOX");
}

}  // namespace
}  // namespace tessel_sdl
