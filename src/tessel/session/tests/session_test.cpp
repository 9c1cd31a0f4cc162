/*
 * Checks the session start-up fallback, the click capture state machine and, on a live X server,
 * the x11 back end. The fallback tests capture the log and verify the error and info lines, and
 * that the null back end answers every query with failure. The capture cases feed input sequences
 * to capture_step and read back whether it ended and whether the click completed. The X11 tests
 * change the root colour and the pointer with command-line tools and compare what the back end
 * reads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "runtime/context.h"
#include "tessel/session/click_capture.h"
#include "tessel/session/session.h"
#include "testsupport/command.h"
#include "testsupport/log_capture.h"

namespace tessel_session {
namespace {

bool failing_init(Context*, void**) { return false; }
// Borrows every procedure except init from the null back end, so only start-up fails.
const Backend failing_backend = {"broken", failing_init, null_backend.fini, null_backend.screenshot,
                                 null_backend.cursor_position, null_backend.dock};

TEST(Session, AFailingBackEndFallsBackToNull) {
    testsupport::Log_Capture log;
    const Backend* tables[] = {&failing_backend};
    Context ctx;
    init(&ctx, "broken", tables);
    // Exactly two lines are expected: the error, then the info naming the back end actually used.
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_EQ(log.levels[0], runtime::Log_Level::Error);
    EXPECT_EQ(log.lines[0], "Failed to initialize 'broken' session. Falling back to the null session...");
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Using 'null' session type")) << log.all();
    EXPECT_EQ(ctx.backend, &null_backend);

    // Seeded with bytes so the test sees a failing screenshot clear the buffer, not merely leave
    // it alone.
    std::vector<uint8_t> pixels{1, 2, 3};
    EXPECT_FALSE(ctx.backend->screenshot(ctx.instance, {0, 0}, {2, 1}, pixels));
    EXPECT_TRUE(pixels.empty());
    std::array<int64_t, 2> pointer{7, 8};
    EXPECT_FALSE(ctx.backend->cursor_position(ctx.instance, pointer));
    ctx.backend->dock(ctx.instance, 0);
    fini(&ctx);
    // fini clears the back-end pointer, so a second fini would call nothing.
    EXPECT_EQ(ctx.backend, nullptr);
}

TEST(Session, AnUnknownNameAlsoFallsBack) {
    testsupport::Log_Capture log;
    Context ctx;
    // An empty table list, so no name can match.
    init(&ctx, "win32", {});
    EXPECT_TRUE(log.has(runtime::Log_Level::Error,
                        "Failed to initialize 'win32' session. Falling back to the null session..."));
    EXPECT_EQ(ctx.backend, &null_backend);
}

TEST(Click_Capture, StepsEndTheCaptureAsAClickOrACancel) {
    struct Case {
        std::vector<Capture_Input> inputs;
        bool ended;
        bool complete;
    };
    const Case cases[] = {
        {{Capture_Input::Left_Press, Capture_Input::Other, Capture_Input::Left_Release}, true, true},
        {{Capture_Input::Left_Press, Capture_Input::Right_Press}, true, false},
        {{Capture_Input::Middle_Press}, true, false},
        {{Capture_Input::Key_Press}, true, false},
        {{Capture_Input::Left_Press, Capture_Input::Other}, false, false},
        // the release of a press from before the capture has no press point
        {{Capture_Input::Left_Release}, false, false},
    };
    for (const Case& c : cases) {
        Captured_Click click;
        bool ended = false;
        int32_t x = 0;
        for (Capture_Input input : c.inputs) {
            // Each input lands 10 pixels further along at (x, 2x). In the completed case the press
            // is the first input, at (10, 20), and the release the third, at (30, 60).
            x += 10;
            ended = capture_step(&click, input, {x, 2 * x});
        }
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(click.complete, c.complete);
        if (c.complete) {
            EXPECT_EQ(click.pressed_pos, (std::array<int32_t, 2>{10, 20}));
            EXPECT_EQ(click.released_pos, (std::array<int32_t, 2>{30, 60}));
        }
    }
}

// Tests on the X server of the test run (xvfb-run); they change its root window.
class X11_Session : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            // With CI set to "true", a missing display fails instead of skipping, so the X tests
            // cannot silently stop running there.
            if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true") FAIL() << "no X server";
            GTEST_SKIP() << "no X server";
        }
    }
};

TEST_F(X11_Session, ScreenshotOfTheRootIsBlueGreenRedZero) {
    const Backend* tables[] = {&x11_backend};
    Context ctx;
    init(&ctx, "x11", tables);
    ASSERT_EQ(ctx.backend, &x11_backend);
    // Only now: the server resets the root when its last client leaves, and the session's
    // connection is what keeps the colour.
    ASSERT_EQ(testsupport::run_command("xsetroot -solid '#102030' 2>&1").status, 0);

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ctx.backend->screenshot(ctx.instance, {3, 4}, {2, 1}, pixels));
    // Root colour #102030 reads back per pixel in blue, green, red order, then a zero byte.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0, 0x30, 0x20, 0x10, 0}));

    // Beyond the screen's edge reads as black; nonsense sizes fail.
    ASSERT_TRUE(ctx.backend->screenshot(ctx.instance, {-1, 0}, {2, 1}, pixels));
    // Position -1 puts the first pixel off the left edge, so it reads black and the second is the
    // root's pixel 0.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0x30, 0x20, 0x10, 0}));
    // A zero side and a side of 2^40, above the back end's side limit, both fail without producing
    // pixels.
    EXPECT_FALSE(ctx.backend->screenshot(ctx.instance, {0, 0}, {0, 1}, pixels));
    EXPECT_FALSE(ctx.backend->screenshot(ctx.instance, {0, 0}, {int64_t(1) << 40, 1}, pixels));
    // A pixel off every screen is no read at all.
    EXPECT_FALSE(ctx.backend->screenshot(ctx.instance, {-5, 3}, {1, 1}, pixels));
    EXPECT_FALSE(ctx.backend->screenshot(ctx.instance, {3, 1 << 13}, {1, 1}, pixels));
    ctx.backend->dock(ctx.instance, 0);
    fini(&ctx);
}

TEST_F(X11_Session, APixelOfTheRootAndThePointerFollowOtherPrograms) {
    const Backend* tables[] = {&x11_backend};
    Context ctx;
    init(&ctx, "x11", tables);
    ASSERT_EQ(ctx.backend, &x11_backend);
    ASSERT_EQ(testsupport::run_command("xsetroot -solid '#336699' 2>&1").status, 0);
    std::vector<uint8_t> pixel;
    ASSERT_TRUE(ctx.backend->screenshot(ctx.instance, {150, 90}, {1, 1}, pixel));
    // #336699 reads back as 0x99, 0x66, 0x33, 0, in blue, green, red order.
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0x99, 0x66, 0x33, 0}));

    // The two targets lie far apart, so a stale position from the first move cannot pass the
    // second check.
    for (const std::array<int64_t, 2> to : {std::array<int64_t, 2>{321, 123}, std::array<int64_t, 2>{5, 600}}) {
        const std::string move = "xdotool mousemove " + std::to_string(to[0]) + " " + std::to_string(to[1]) + " 2>&1";
        ASSERT_EQ(testsupport::run_command(move).status, 0);
        std::array<int64_t, 2> pointer{};
        ASSERT_TRUE(ctx.backend->cursor_position(ctx.instance, pointer));
        EXPECT_EQ(pointer, to);
    }
    fini(&ctx);
}

TEST_F(X11_Session, AnUnansweredCaptureEndsAtItsTimeout) {
    const auto start = std::chrono::steady_clock::now();
    Captured_Click click = x11_capture_click(0.2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(click.complete);
    // Under 0.15 s would mean the capture never waited, as happens when the display or the grab is
    // unavailable.
    EXPECT_GE(seconds, 0.15);
    EXPECT_LT(seconds, 5.0);
}

}  // namespace
}  // namespace tessel_session
