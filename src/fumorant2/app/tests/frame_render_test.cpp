// The per-frame render's decisions with fake simulator steps: which mode the setup and
// the step get, what a graph error or a suspended simulation skips, and the frame limiter.

#include "fumorant2/app/frame_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "testsupport/gl_context.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using M = fs::Draw_Mode;

// What the fakes saw and what they are told.
struct Fake_Frame {
    // calls records the named steps in the order they ran, and the mode lists record what setup
    // and step were given. now and sleeps stand in for the clock.
    std::vector<std::string> calls;
    std::vector<M> setup_modes;
    std::vector<M> step_modes;
    float scene = 1;  // the setup writes it into the records: a change of the scene
    bool graph_errors = false;
    bool export_running = false;
    double now = 100.0;
    std::vector<int64_t> sleeps;
};
// The procs and the clock are captureless lambdas, so they reach the current Fake_Frame through
// this pointer.
Fake_Frame* fake = nullptr;

const Frame_Render_Procs fake_procs = {
    .model_upload = [](App&, double) { fake->calls.push_back("model upload"); },
    .graph_has_errors = [](App&) { return fake->graph_errors; },
    .setup =
        [](App& app, M mode, double) {
            fake->setup_modes.push_back(mode);
            fs::Simulation_Context& sim = app.simulator_ctx->sim_ctx;
            // Writing the scene value into the timestep makes a change of scene a change in what
            // the frame hashes.
            sim.timestep = fake->scene;
            sim.frame_oddness ^= 1;  // alternating frames are no change
        },
    .step = [](App&, M mode, double) { fake->step_modes.push_back(mode); },
    .export_running = [](App&) { return fake->export_running; },
    .export_update = [](App&) { fake->calls.push_back("export update"); },
    .looping_swap_back = [](App&) { fake->calls.push_back("swap back"); },
    .render_viewport = [](App&, bool redraw) { fake->calls.push_back(redraw ? "render viewport" : "grid only"); },
};

const Limiter_Clock fake_clock = {
    [] { return fake->now; },
    [](int64_t ms) { fake->sleeps.push_back(ms); },
};

// The profiling zones are GL debug groups, so the frames run with a context.
class Frame_Render : public testsupport::Gl_Test {
protected:
    Fake_Frame frame;
    App app;
    Project project;

    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fake = &frame;
        current_project = &project;
        app.simulator_ctx = std::make_unique<fs::Context>();
        app.frame_render.procs = fake_procs;
        app.frame_render.clock = fake_clock;
        // A non-zero view id marks the viewport as drawn, and 0 marks it as not drawn.
        app.main_ui.viewport_view_id = 7;
    }
    void TearDown() override {
        current_project = nullptr;
        fake = nullptr;
    }
    // One frame of a changed scene, so the hash never holds the mode back.
    void changed_frame() {
        frame.scene += 1;
        frame_render(app);
    }
};

// The tab chooses the mode: Scene and unknown tabs get the raytracer, and the Export tab gets no
// render. A running export turns both calls into No_Render. An undrawn viewport keeps the setup's
// mode but skips rendering in the step.
TEST_F(Frame_Render, ModesFollowTheTabTheExportAndTheViewport) {
    struct Case {
        Viewport_Tab tab;
        bool export_running;
        bool viewport_drawn;
        M setup;
        M step;
    };
    const Case cases[] = {
        {Viewport_Tab::Scene, false, true, M::Raytracer, M::Raytracer},
        {Viewport_Tab::Render, false, true, M::Preview, M::Preview},
        {Viewport_Tab::Debug, false, true, M::Debug, M::Debug},
        {Viewport_Tab::Export, false, true, M::No_Render, M::No_Render},
        {Viewport_Tab::Scene, true, true, M::No_Render, M::No_Render},
        {Viewport_Tab::Render, true, true, M::No_Render, M::No_Render},
        {Viewport_Tab::Scene, false, false, M::Raytracer, M::No_Render},
        {Viewport_Tab::Debug, false, false, M::Debug, M::No_Render},
        {Viewport_Tab(7), false, true, M::Raytracer, M::Raytracer},
    };
    for (const Case& c : cases) {
        project.viewport_tab = c.tab;
        frame.export_running = c.export_running;
        app.main_ui.viewport_view_id = c.viewport_drawn ? 7 : 0;
        frame.setup_modes.clear();
        frame.step_modes.clear();
        changed_frame();
        const std::string where = "tab " + std::to_string(int(c.tab)) + " export " +
                                  std::to_string(c.export_running) + " drawn " + std::to_string(c.viewport_drawn);
        ASSERT_EQ(frame.step_modes.size(), 1u) << where;
        EXPECT_EQ(frame.setup_modes[0], c.setup) << where;
        EXPECT_EQ(frame.step_modes[0], c.step) << where;
    }
}

TEST_F(Frame_Render, AStaticSceneStopsRenderingOnItsThirdFrame) {
    // Per frame: whether the scene changes, and the step's mode.
    const struct {
        bool change;
        M step;
    } frames[] = {
        {true, M::Raytracer}, {false, M::Raytracer}, {false, M::No_Render}, {false, M::No_Render},
        {true, M::Raytracer}, {false, M::Raytracer}, {false, M::No_Render},
    };
    // A change restarts the count: the frame with it and the one after are rendered, and later
    // still frames are not.
    for (const auto& f : frames) {
        if (f.change) frame.scene += 1;
        frame_render(app);
    }
    ASSERT_EQ(frame.step_modes.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i) EXPECT_EQ(frame.step_modes[i], frames[i].step) << "frame " << i;
}

// The force-field preview's grid is filled after the overlay is drawn: a frame whose view
// changed shows the grid of the view before, so a still view is drawn once more.
TEST_F(Frame_Render, AShownGridIsDrawnOnceMoreAfterTheViewChanges) {
    project.viewport_tab = Viewport_Tab::Scene;
    // Four frames are enough for a still view to stop redrawing. The calls are cleared afterwards,
    // so only the frames after the view change are counted.
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) frame_render(app);
        frame.calls.clear();
    };
    const auto redraws = [&] {
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            frame_render(app);
            n += int(std::count(frame.calls.begin(), frame.calls.end(), "render viewport"));
            frame.calls.clear();
        }
        return n;
    };
    for (const bool shown : {false, true}) {
        app.simulator_ctx->sim_ctx.vector_grid_do = shown;
        settle();
        // A wider viewport rect is a new view. Without the grid it is drawn once; with the grid it
        // is drawn twice.
        app.main_ui.viewport_rect.w += 10;  // a new view
        EXPECT_EQ(redraws(), shown ? 2 : 1) << "grid shown " << shown;
    }
}

TEST_F(Frame_Render, APlayingProjectRendersEveryFrame) {
    for (int i = 0; i < 4; ++i) {
        // Advancing project time keeps every frame rendering even though the fake scene value
        // never changes.
        project.time += 1.0 / 60;
        frame_render(app);
    }
    EXPECT_EQ(frame.step_modes, std::vector<M>(4, M::Raytracer));
}

TEST_F(Frame_Render, AGraphErrorOrASuspendedSimulationLeavesOnlyTheLimiter) {
    for (const bool suspended : {false, true}) {
        frame = Fake_Frame{};
        // A graph error still uploads the model. A suspended simulation skips even that. Both
        // leave setup, step and the hashes alone.
        frame.graph_errors = !suspended;
        app.main.simulation_suspended = suspended;
        // next_frame_time equals now, so the limiter sleeps a whole period: 1/60 s = 16.67 ms,
        // truncated to 16.
        app.frame_render.limiter.next_frame_time = frame.now;
        app.simulator_ctx->hashes = {11, 22};
        frame_render(app);
        EXPECT_TRUE(frame.setup_modes.empty() && frame.step_modes.empty()) << "suspended " << suspended;
        EXPECT_EQ(frame.calls, suspended ? std::vector<std::string>{} : std::vector<std::string>{"model upload"});
        EXPECT_EQ(app.simulator_ctx->hashes, (std::array<uint64_t, 2>{11, 22}));
        EXPECT_EQ(frame.sleeps, std::vector<int64_t>{16}) << "suspended " << suspended;
    }
}

TEST_F(Frame_Render, AFrameRunsItsStepsInOrder) {
    changed_frame();
    // Model upload comes first, then the export update, the looping swap-back, and last the
    // viewport render.
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"model upload", "export update", "swap back", "render viewport"}));
}

TEST(Frame_Limiter, SleepsTheRestOfThePeriodOnAFixedGrid) {
    Fake_Frame clock_state;
    fake = &clock_state;
    struct Case {
        double frame_limit;
        double next_frame_time;
        double now;
        std::vector<int64_t> sleeps;
        double next_after;
    };
    // With a period of 16.67 ms, a 5 ms frame sleeps 11.67 → 11 ms, and 16.5 ms leaves 0.17 → 0
    // ms, still a call to sleep. On time, the grid moves one period past the old next time, not
    // past now. A limit of 0 or less never sleeps and leaves the next time alone.
    const double start = 100.0, period = 1.0 / 60;
    const Case cases[] = {
        {60, start, start + 0.005, {11}, start + period},  // a 5 ms frame
        {60, start, start + 0.0165, {0}, start + period},  // under 1 ms left: 0 ms
        {60, start, start + 0.05, {}, start + 0.05},        // late: the grid restarts now
        {60, start + 10, start, {16}, start + 10 + period},  // never more than one period
        {0, start, start + 0.005, {}, start},
        {-5, start, start + 0.005, {}, start},
    };
    for (const Case& c : cases) {
        clock_state.sleeps.clear();
        clock_state.now = c.now;
        Frame_Limiter limiter{c.next_frame_time};
        limit_frame_rate(limiter, c.frame_limit, fake_clock);
        EXPECT_EQ(clock_state.sleeps, c.sleeps) << "limit " << c.frame_limit << " now " << c.now;
        EXPECT_DOUBLE_EQ(limiter.next_frame_time, c.next_after) << "limit " << c.frame_limit << " now " << c.now;
    }
    // The pointer is set by hand in this test, which uses no fixture, so it is cleared here.
    fake = nullptr;
}

}  // namespace
}  // namespace fumorant2
