// The program's start-up and shutdown order as the seams see it, on the "gl" window
// under the test's X server, with a temporary HOME and configuration file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/startup/startup.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

std::vector<std::string>* calls = nullptr;

void record(const char* what) { calls->push_back(what); }

Seams recording_seams() {
    Seams s;
    s.crash_reporter.run_child = [](App&) { record("crash child"); };
    s.crash_reporter.start = [](App&) { record("crash start"); return true; };
    s.crash_reporter.send_exit = [](App&) { record("crash exit"); };
    s.splash_screen.start = [](App&) { record("splash start"); };
    s.splash_screen.stop = [](App&) { record("splash stop"); };
    s.update_check.run = [](App&) { record("update check"); return false; };
    s.gpu_check.close_if_invalid = [](App&) { record("gpu check"); return true; };
    s.gpu_check.init_monitor = [](App&) { record("gpu monitor"); };
    s.variation_exporter.init = [](App&) { record("variation init"); };
    s.variation_exporter.fini = [](App&) { record("variation fini"); };
    s.viewport_render_state.init = [](App&, Display_Size size) {
        record(size.width >= 1920 || size.height >= 1920 ? "viewport init" : "viewport init, too small");
    };
    s.viewport_render_state.fini = [](App&) { record("viewport fini"); };
    s.overlay_state.init = [](App&, Display_Size) { record("overlay init"); };
    s.overlay_state.fini = [](App&) { record("overlay fini"); };
    s.thumbnail_cache.init = [](App&) { record("thumbnails init"); };
    s.thumbnail_cache.fini = [](App&) { record("thumbnails fini"); };
    s.ui_main.init = [](App& app) { record(app.node_registry.node_traits.empty() ? "ui init, no nodes" : "ui init"); };
    // Two frames, then the same way out as Ctrl+Q.
    s.ui_main.frame = [](App& app) {
        record("frame");
        if (std::count(calls->begin(), calls->end(), "frame") == 2) app.platform_state->quit = true;
    };
    s.frame.render = [](App& app) {
        const bool simulator_ready = app.simulator_ctx != nullptr && app.simulator_ctx->framebuffer != 0;
        record(simulator_ready ? "render" : "render, no simulator");
    };
    return s;
}

struct Program : ::testing::Test {
    static void SetUpTestSuite() { init_package_globals(); }
    testsupport::Temp_Dir home;
    std::vector<std::string> recorded;
    App app;
    Program() {
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
        setenv("FUMO_UI_SCALE", "1", 1);
        calls = &recorded;
        app.seams = recording_seams();
    }
    ~Program() override { calls = nullptr; }
};

TEST_F(Program, SeamsInStartUpAndShutdownOrder) {
    app.args = {"fumorant", "--nosplash"};
    ASSERT_EQ(run_program(app), 0);
    const std::vector<std::string> expected = {
        "crash start",   "variation init", "gpu check",     "gpu monitor",     "ui init",
        "update check",  "splash start",   "splash stop",   "viewport init",   "overlay init",
        "thumbnails init", "frame",        "render",        "frame",           "render",
        "overlay fini",  "viewport fini",  "thumbnails fini", "variation fini", "crash exit"};
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(app.platform_state, nullptr);
    EXPECT_EQ(app.simulator_ctx, nullptr);
    EXPECT_EQ(app.services.made, 0);
}

TEST_F(Program, TheCrashReporterDecidesBeforeAnythingElse) {
    struct Case {
        std::vector<std::string> args;
        bool reporter_starts;
        int exit_code;
        std::vector<std::string> first_calls;
    };
    const Case cases[] = {
        {{"fumorant", "--crash-handler"}, true, 0, {"crash child"}},
        {{"fumorant", "x", "--crash-handler"}, true, 0, {"crash start", "variation init"}},
        {{"fumorant"}, false, 0, {"crash start"}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        App a;
        a.seams = recording_seams();
        if (!c.reporter_starts) a.seams.crash_reporter.start = [](App&) { record("crash start"); return false; };
        a.args = c.args;
        EXPECT_EQ(run_program(a), c.exit_code);
        ASSERT_GE(recorded.size(), c.first_calls.size());
        EXPECT_EQ(std::vector(recorded.begin(), recorded.begin() + ptrdiff_t(c.first_calls.size())), c.first_calls);
        if (c.first_calls.size() == 1) {
            EXPECT_EQ(recorded.size(), 1u);
        }
    }
}

TEST_F(Program, AGpuCheckThatRefusesEndsWithExitCode1WithoutTheLoop) {
    app.seams.gpu_check.close_if_invalid = [](App&) { record("gpu check"); return false; };
    app.args = {"fumorant"};
    EXPECT_EQ(run_program(app), 1);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "frame"), 0);
    EXPECT_EQ(recorded.back(), "crash exit");
}

TEST_F(Program, AFileSystemThatCannotStartEndsWithExitCode1AndAnOrdinaryExit) {
    unsetenv("HOME");
    app.args = {"fumorant"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(app), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(recorded, (std::vector<std::string>{"crash start", "crash exit"}));
}

}  // namespace
}  // namespace fumorant2
