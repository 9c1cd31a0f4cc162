/*
 * Drives screen_pick with real input injected by xdotool and checks the Global_Mouse_Click it
 * leaves in the context. One click gives equal press and release points, a drag gives two points,
 * and Escape leaves the click not ready. Each pick also checks that reset_input carries the
 * click's readiness into complete.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fumorant2/app/screen_pick.h"
#include "tessel/context.h"
#include "tessel/input.h"
#include "testsupport/command.h"

namespace fumorant2 {
namespace {

// Runs a pick while xdotool repeats `action` until the pick returns: the first repeat may
// come before the pick holds the pointer and keyboard.
tessel::Global_Mouse_Click pick_while(const std::string& action) {
    tessel::Context ctx;
    tessel_sdl::Platform_State state;
    state.ctx = &ctx;
    std::atomic<bool> done = false;
    std::thread peer([&] {
        while (!done) testsupport::run_command("xdotool " + action + " 2>&1; sleep 0.1");
    });
    // screen_pick returns only when a pick ends, so done is set after it returns and the peer can
    // still be repeating the action.
    screen_pick(&state);
    done = true;
    peer.join();
    // Copied before reset_input so that the returned click is the one the pick left in the
    // context.
    const tessel::Global_Mouse_Click picked = ctx.io.global_mouse_click;
    tessel::reset_input(&ctx, false);
    // After the reset, complete must equal the readiness the pick reported.
    EXPECT_EQ(ctx.io.global_mouse_click.complete, picked._ready);
    return picked;
}

TEST(Screen_Pick, ClicksArePickedWhereTheyHappen) {
    const tessel::Global_Mouse_Click click = pick_while("mousemove 123 234 click 1");
    EXPECT_TRUE(click._ready);
    EXPECT_EQ(click.pressed_pos, (std::array<int32_t, 2>{123, 234}));
    EXPECT_EQ(click.released_pos, (std::array<int32_t, 2>{123, 234}));
}

TEST(Screen_Pick, APressAndAReleaseElsewhereAreTwoPoints) {
    const tessel::Global_Mouse_Click click = pick_while("mousemove 40 50 mousedown 1 mousemove 300 400 mouseup 1");
    EXPECT_TRUE(click._ready);
    EXPECT_EQ(click.pressed_pos, (std::array<int32_t, 2>{40, 50}));
    EXPECT_EQ(click.released_pos, (std::array<int32_t, 2>{300, 400}));
}

TEST(Screen_Pick, EscapeCancels) {
    const tessel::Global_Mouse_Click click = pick_while("key Escape");
    // After a cancel only readiness is checked, never the positions.
    EXPECT_FALSE(click._ready);
}

}  // namespace
}  // namespace fumorant2
