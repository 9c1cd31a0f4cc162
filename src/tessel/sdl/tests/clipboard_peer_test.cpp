/*
 * Checks the X clipboard against xclip acting as an outside program. Text the toolkit sets reads
 * back out, and text xclip sets reads in. A typed non-text payload reaches other programs behind
 * the toolkit's marker, and the colour picker's copy button exports a hex code. The tests need
 * video; without it they skip, except under CI, where they fail.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <cstdlib>

#include "tessel/clipboard.h"
#include "tessel/color_picker.h"
#include "tessel/context.h"
#include "tessel/popup.h"
#include "tessel/sdl/events.h"
#include "tessel/tests/window_frames.h"
#include "tessel/sdl/tests/pumped_command.h"
#include "testsupport/command.h"
#include "testsupport/eventually.h"

namespace tessel_sdl {
namespace {

using tessel_sdl_test::run_while_pumping;

// The X server's clipboard, read and written by xclip while SDL owns or asks for it.
struct Clipboard_Peer : ::testing::Test {
    tessel::Context ctx;
    Platform_State state;

    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            const std::string why = SDL_GetError();
            // FAIL returns from SetUp, so the skip below is reached only outside CI.
            if (const char* ci = std::getenv("CI"); ci && std::string_view(ci) == "true")
                FAIL() << "no video: " << why;
            GTEST_SKIP() << "no video: " << why;
        }
        state.ctx = &ctx;
        install_clipboard(&state);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

};

TEST_F(Clipboard_Peer, OtherProgramsReadOurTextAndWeReadTheirs) {
    tessel::set_clipboard_text(&ctx, "abc \xC3\xA9");
    // xclip's read is served from this process, so the command runs while events are pumped. The
    // timeout bounds a hang.
    const testsupport::Command_Result read = run_while_pumping("timeout 10 xclip -selection clipboard -o");
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.output, "abc \xC3\xA9");

    // xclip returns at once and takes the clipboard from a background process, which serves
    // its text until someone else takes the clipboard.
    ASSERT_EQ(std::system("printf 'from xclip' | timeout 20 xclip -selection clipboard -i"), 0);
    tessel::Clipboard_Value value;
    // The background xclip takes ownership some time after the shell returns, so the read is
    // retried until its text appears.
    EXPECT_TRUE(testsupport::eventually([&] {
        value = tessel::get_clipboard(&ctx);
        return value.bytes == "from xclip";
    })) << value.bytes;
    EXPECT_EQ(value.type_id, tessel::CLIPBOARD_TEXT_TYPE);

    const uint8_t payload[] = {9, 8, 7, 6};
    tessel::set_clipboard(&ctx, tessel::clipboard_type_id("test-payload"), payload);
    // Only the length and the marker prefix are checked, not the encoded bytes.
    const testsupport::Command_Result typed = run_while_pumping("timeout 10 xclip -selection clipboard -o");
    EXPECT_EQ(typed.output.size(), 32u);
    EXPECT_TRUE(typed.output.starts_with(tessel::CLIPBOARD_MARKER));
}

TEST_F(Clipboard_Peer, ThePickersCopyButtonHandsItsHexCodeToOtherPrograms) {
    tessel::Window_Frames f;
    // The state is switched to the frames' context, and the clipboard is installed on it again.
    state.ctx = f.ctx();
    install_clipboard(&state);
    std::array<double, 3> color{2.0, 1.0, 0.5};
    std::optional<tessel::Rect> copy;
    auto frame = [&](std::array<int32_t, 2> mouse, std::vector<tessel::Mouse_Button> pressed, bool open) {
        f.begin({.mouse_pos = mouse, .pressed = pressed});
        // Set each frame before drawing, so the picker's item rects are recorded and the copy
        // button can be found by name.
        f.ctx()->lookup.active = true;
        if (open) tessel::open_popup(f.ctx(), "Color Picker");
        tessel::color_picker_window_alpha(f.ctx(), "Color Picker", color, nullptr, nullptr);
        for (const tessel::Lookup_Item& item : f.ctx()->lookup.items)
            if (item.str == "home_screen_copy") copy = item.rect;
        f.end();
    };
    // Frame sequence: one with nothing open, one opening the popup, and two more for its layout to
    // settle. Then two frames hover the button's centre, one presses and one releases, which
    // copies.
    frame({0, 0}, {}, false);
    frame({100, 100}, {}, true);
    for (int i = 0; i < 2; ++i) frame({100, 100}, {}, false);
    ASSERT_TRUE(copy);
    const std::array<int32_t, 2> at{copy->x + copy->w / 2, copy->y + copy->h / 2};
    for (int i = 0; i < 2; ++i) frame(at, {}, false);
    frame(at, {tessel::Mouse_Button::Left}, false);
    // The release frame is built by hand because the helper passes only pressed buttons.
    f.begin({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
    tessel::color_picker_window_alpha(f.ctx(), "Color Picker", color, nullptr, nullptr);
    f.end();

    const testsupport::Command_Result read = run_while_pumping("timeout 10 xclip -selection clipboard -o");
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.output, "#FF8040");
}

}  // namespace
}  // namespace tessel_sdl
