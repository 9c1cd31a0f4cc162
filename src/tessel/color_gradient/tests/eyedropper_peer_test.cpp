// The eyedropper through the real session and click capture: ImageMagick's `display` shows
// two flat colours, and xdotool drags the pointer across them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tessel/color_gradient/presets.h"
#include "tessel/color_gradient/tests/editor_frames.h"
#include "tessel/color_picker.h"
#include "tessel/session/click_capture.h"
#include "tessel/session/session.h"
#include "testsupport/command.h"

namespace tessel_color_gradient {
namespace {

using color_gradient::Color_Gradient;
using color_gradient::RGBA;

// Passed to x11_capture_click as its timeout, so the peer thread's drag has to land a full press
// and release within this many seconds.
constexpr double CAPTURE_TIMEOUT_SECONDS = 20;

// What the program's screen pick does: one press and release anywhere, through X.
void capture_on_x(void* udata) {
    // Stands in for the fake platform's capture and blocks the frame that calls it until X
    // delivers a press and release or the timeout passes.
    auto* platform = static_cast<Fake_Platform*>(udata);
    const tessel_session::Captured_Click click = tessel_session::x11_capture_click(CAPTURE_TIMEOUT_SECONDS);
    platform->io->global_mouse_click.pressed_pos = click.pressed_pos;
    platform->io->global_mouse_click.released_pos = click.released_pos;
    // _ready takes the capture's own completeness, so an unfinished capture brings no click;
    // Editor_Frames::frame then turns _ready into complete for the following frame only.
    platform->io->global_mouse_click._ready = click.complete;
}

// Editor_Frames on the live X11 session, so screen reads and the click capture go to the real
// display instead of the painted Fake_Screen.
class Eyedropper_Peer : public Editor_Frames {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
        Editor_Frames::SetUp();
        const tessel_session::Backend* tables[] = {&tessel_session::x11_backend};
        // Only the x11 backend is offered, chosen by its name.
        tessel_session::init(&ctx()->session_ctx, "x11", tables);
        ctx()->io.capture_global_click = capture_on_x;
        // The process id in the name keeps test processes that run at the same time from sharing
        // one image directory.
        dir = std::filesystem::temp_directory_path() / ("gradient_peer_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // display runs in the background from show, so it is killed here; the pid stays 0 when
        // show never started it.
        if (display_pid > 0) testsupport::run_command("kill " + std::to_string(display_pid));
        if (!dir.empty()) std::filesystem::remove_all(dir);
        // fini runs before the base TearDown, which clears session_ctx.
        tessel_session::fini(&ctx()->session_ctx);
        Editor_Frames::TearDown();
    }
    void run() override { color_gradient_with_presets(ctx(), "##editor", &gradient, &presets, &config); }

    // Shows the image at (x, y) and waits until its left colour is on the screen.
    void show(const std::filesystem::path& image, int32_t x, int32_t y) {
        // The shell puts display in the background and echoes its pid through $!, which is parsed
        // from the output below.
        const testsupport::Command_Result started = testsupport::run_command(
            "display -title gradient_peer -geometry +" + std::to_string(x) + "+" + std::to_string(y) + " " +
            image.string() + " >/dev/null 2>&1 & echo $!");
        display_pid = std::atoi(started.output.c_str());
        ASSERT_GT(display_pid, 0);
        // Polls at most 200 times, 50 ms apart, at (x+100, y+20), a point inside the image's left
        // half; the first colour channel at 1 with the third at 0 means red is showing.
        for (int i = 0; i < 200; ++i) {
            const auto rgb = tessel::read_screen_pixel(ctx(), {x + 100, y + 20});
            if (rgb && (*rgb)[0] == 1 && (*rgb)[2] == 0) return;
            usleep(50000);
        }
        FAIL() << "the image never reached the screen";
    }

    Color_Gradient gradient;
    std::vector<Color_Gradient> presets;
    tessel::Color_Picker_Config config;
    std::filesystem::path dir;
    int display_pid = 0;
};

TEST_F(Eyedropper_Peer, ADragAcrossTwoFlatColoursGivesTheEndsOfEachRun) {
    const std::filesystem::path image = dir / "two_colours.png";
    // convert's +append joins the red and the blue 200x40 block side by side into one 400x40
    // image.
    ASSERT_EQ(testsupport::run_command("convert -size 200x40 xc:'#ff0000' -size 200x40 xc:'#0000ff' +append " +
                                       image.string() + " 2>&1")
                  .status,
              0);
    const int32_t x = 300, y = 400;
    show(image, x, y);
    ASSERT_FALSE(HasFatalFailure());

    frame();
    const std::optional<Rect> button = find("color_picker");
    ASSERT_TRUE(button);
    // The capture blocks the frame that clicks the button; xdotool repeats its drag until the
    // capture has ended, since the first may come before the grab.
    std::atomic<bool> done = false;
    std::thread peer([&] {
        // The drag runs along row y+20 from x+10, in the red half, to x+390, in the blue half.
        const std::string drag = "xdotool mousemove " + std::to_string(x + 10) + " " + std::to_string(y + 20) +
                                 " mousedown 1 mousemove " + std::to_string(x + 390) + " " + std::to_string(y + 20) +
                                 " mouseup 1 2>&1; sleep 0.2";
        while (!done) testsupport::run_command(drag);
    });
    // The click on the eyedropper blocks inside capture_on_x while the peer thread drags.
    click(middle(*button));
    done = true;
    peer.join();
    frame();

    const RGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    ASSERT_EQ(gradient.keys.size(), 4u);
    const std::vector<RGBA> colors{red, red, blue, blue};
    // The last red key and the first blue key sit at the adjacent fractions 15/31 and 16/31 of the
    // dragged line, as on the fake screen in the presets test.
    const std::vector<double> positions{0, 15.0 / 31, 16.0 / 31, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gradient.keys[i].color, colors[i]) << i;
        EXPECT_EQ(gradient.keys[i].position, positions[i]) << i;
    }
}

}  // namespace
}  // namespace tessel_color_gradient
