#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "spanprof/spanprof.h"
#include "tessel/context.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"

namespace tessel_sdl {
namespace {

struct App {
    double clock = 100;
    int keep_awake_calls = 0;
    int awake_from_call = 1;  // keep_awake answers true from this call on
    int updates = 0, renders = 0;
    bool inner_step = true;
};

App* app_of(void* user_data) { return static_cast<App*>(user_data); }

// A platform on the "null" back end with a clock the test moves; the first-frame set-up
// (fonts, icons) is not what these tests are about.
struct Step : ::testing::Test {
    App app;
    Platform_State* state = nullptr;

    void SetUp() override {
        setenv("FUMO_UI_SCALE", "1", 1);
        Init_Options options;
        options.renderer_backend = "null";
        options.user_data = &app;
        options.update_proc = [](Platform_State*, void* user) { app_of(user)->updates++; };
        options.render_proc = [](Platform_State*, void* user) { app_of(user)->renders++; };
        options.keep_awake_proc = [](Platform_State*, void* user) {
            App* a = app_of(user);
            return ++a->keep_awake_calls >= a->awake_from_call;
        };
        state = init(options);
        ASSERT_NE(state, nullptr);
        state->first_frame = false;
        state->ctx->clock = {[](void* data) { return static_cast<App*>(data)->clock; }, &app};
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        fini(state);
        unsetenv("FUMO_UI_SCALE");
    }
};

TEST_F(Step, IdleThrottleWaitsUnlessKeptAwake) {
    const struct {
        double seconds_since_activity;
        int awake_from_call;
        int expected_calls;  // 1: the frame's own question; more: the slow poll asked again
    } cases[] = {
        {4.0, 1000, 1},  // not idle yet
        {6.0, 1, 1},     // kept awake: a frame every step
        {6.0, 4, 4},     // idle: polls until the application wants frames again
    };
    // The new window's own events (shown, exposed, focus) come in over the first frames.
    app.awake_from_call = 1;
    for (int i = 0; i < 3; ++i) step(state);
    for (const auto& c : cases) {
        state->last_activity_time = app.clock - c.seconds_since_activity;
        // Input one frame ago: so soon even a window without the focus keeps drawing.
        state->last_activity_frame = state->ctx->current_frame;
        app.keep_awake_calls = 0;
        app.awake_from_call = c.awake_from_call;
        EXPECT_TRUE(step(state));
        EXPECT_EQ(app.keep_awake_calls, c.expected_calls) << c.seconds_since_activity << " " << c.awake_from_call;
        if (c.expected_calls > 1 || c.awake_from_call == 1) {
            EXPECT_EQ(state->last_activity_time, app.clock);
        }
    }
}

TEST(Idle, WaitsForEventsWhenIdleOrSettledWithoutTheFocus) {
    const struct {
        Idle_Facts facts;
        bool waits;
    } cases[] = {
        {{4.9, 1000, true}, false},  // the focused window draws for five seconds
        {{5.1, 1000, true}, true},
        {{0.3, 3, false}, true},     // without the focus, the last input has settled
        {{0.3, 2, false}, false},    // its second frame still draws
        {{0.2, 100, false}, false},  // fast frames: a quarter second still draws
        {{5.1, 1, false}, true},     // idle: the focus makes no difference
    };
    for (const auto& c : cases)
        EXPECT_EQ(should_wait_for_events(c.facts), c.waits)
            << c.facts.seconds_since_activity << " s, " << c.facts.frames_since_activity << " frames, focused "
            << c.facts.focused;
}

// The step asks the window itself: a hidden one never has the keyboard focus, so a second
// after the last input it polls until the application wants frames again.
TEST_F(Step, AWindowWithoutTheFocusWaitsOnceInputHasSettled) {
    app.awake_from_call = 1;
    for (int i = 0; i < 3; ++i) step(state);
    ASSERT_EQ(SDL_GetWindowFlags(state->window) & SDL_WINDOW_INPUT_FOCUS, 0u);
    state->last_activity_time = app.clock - 1.0;
    state->last_activity_frame = state->ctx->current_frame - 5;
    app.keep_awake_calls = 0;
    app.awake_from_call = 4;
    EXPECT_TRUE(step(state));
    EXPECT_EQ(app.keep_awake_calls, 4);
    EXPECT_EQ(state->last_activity_frame, state->ctx->current_frame);
}

TEST_F(Step, RunsTheUpdateOnceAndLeavesRenderingToTheLoop) {
    const int64_t frame = state->ctx->current_frame;
    EXPECT_TRUE(step(state));
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.renders, 0);
    EXPECT_EQ(state->ctx->current_frame, frame + 1);
    EXPECT_EQ(state->ctx->current_time, app.clock);
}

TEST_F(Step, AfterQuitEveryStepIsRefused) {
    state->quit = true;
    EXPECT_FALSE(step(state));
    EXPECT_EQ(app.updates, 0);
    EXPECT_TRUE(state->quit);
}

TEST_F(Step, AReentrantStepIsRefusedAndAsksQuit) {
    static bool inner_result = true;
    state->update_proc = [](Platform_State* s, void* user) {
        app_of(user)->updates++;
        inner_result = step(s);
    };
    EXPECT_TRUE(step(state));
    EXPECT_FALSE(inner_result);
    EXPECT_EQ(app.updates, 1);
    EXPECT_TRUE(state->quit);
    EXPECT_FALSE(step(state));
}

TEST_F(Step, TheFrameBeginAndTheUpdateAreProfilingZones) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::init_global_state(p, spanprof::RECORDING);
    ASSERT_TRUE(step(state));
    spanprof::push_event(p, spanprof::Event_Kind::Frame_Marker, "Frame Marker");
    spanprof::fold_frame(p);
    const spanprof::Frame& f = p.frames[size_t(p.latest)];
    ASSERT_NE(f.roots, nullptr);
    std::vector<std::string_view> zones;
    for (const spanprof::Profile_Node* n = f.roots->top.first_child; n != nullptr; n = n->next_sibling)
        zones.push_back(n->event.name());
    EXPECT_EQ(zones, (std::vector<std::string_view>{"Begin Frame", "Main Loop"}));
    spanprof::fini_global_state(p);
}

}  // namespace
}  // namespace tessel_sdl
