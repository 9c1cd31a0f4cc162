// The program's start-up and shutdown order as the seams see it, on the "gl" window
// under the test's X server, with a temporary HOME and configuration file.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/startup/startup.h"
#include "fumorant2/ui/panel_layout.h"
#include "tessel/context.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/renderer/backend.h"
#include "tessel/sdl/platform.h"
#include "tessel/state.h"
#include "tessel/window.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

// Points at the current test's record list so the seam lambdas can append to it without captures.
// The Program constructor sets it and the destructor clears it, so record() may only run while a
// Program fixture is alive.
std::vector<std::string>* calls = nullptr;

void record(const char* what) { calls->push_back(what); }

// Builds seams that only record their names, returning values that let start-up go on: the crash
// reporter starts, the GPU check passes and the update check returns false. Each test runs on a
// copy and replaces single members where it needs other behaviour.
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
        // A display of 1920x1080 records "viewport init" because its width reaches 1920, while
        // 1280x720 records "viewport init, too small". The expected order therefore also pins a
        // display size of at least 1920 on one side.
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
        // Counts every "frame" recorded so far, so the second frame sets quit. This works only
        // while the list starts empty for each run; with earlier entries the count would pass 2
        // without ever equalling it.
        if (std::count(calls->begin(), calls->end(), "frame") == 2) app.platform_state->quit = true;
        return false;
    };
    s.frame.render = [](App& app) {
        // Records whether the simulator context and its framebuffer already exist when the frame
        // renders.
        const bool simulator_ready = app.simulator_ctx != nullptr && app.simulator_ctx->framebuffer != 0;
        record(simulator_ready ? "render" : "render, no simulator");
    };
    return s;
}

struct Program : ::testing::Test {
    // Runs once for the whole suite, before the first test's fixture is built.
    static void SetUpTestSuite() { init_package_globals(); }
    // Declared before app, so the temporary directory is made first and outlives the App.
    testsupport::Temp_Dir home;
    std::vector<std::string> recorded;
    App app;
    Program() {
        // Each test gets a fresh HOME, and FUMORANT_CONFIG names the same file that config_path()
        // returns. This is how the tests control and read back the configuration.
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
        setenv("FUMO_UI_SCALE", "1", 1);
        // Seams are set after the environment, on the fixture's own app; the tests that build
        // their own App give it fresh seams too.
        calls = &recorded;
        app.seams = recording_seams();
    }
    ~Program() override { calls = nullptr; }

    // Runs `a` with `text` as its configuration file (none when empty): the exit code, or
    // -1 when the file could not be written.
    int run_with_config(App& a, const std::string& text) {
        // Removes any file left by an earlier case, so an empty text really means running with no
        // configuration file; removing a file that is absent does nothing here.
        std::remove(config_path().c_str());
        if (!text.empty() && !testsupport::write_file(config_path(), text)) return -1;
        // Only the program name, so these runs take the ordinary start-up path without extra
        // flags.
        a.args = {"fumorant"};
        return run_program(a);
    }
    std::string config_path() const { return home.file("config.ini"); }
};

TEST_F(Program, SeamsInStartUpAndShutdownOrder) {
    // The expected list below still has "splash start" and "splash stop", so those seams are
    // called even with this flag.
    app.args = {"fumorant", "--nosplash"};
    ASSERT_EQ(run_program(app), 0);
    // "ui init" rather than "ui init, no nodes" shows the node registry is filled before the UI
    // starts. Shutdown calls overlay fini first, then viewport fini and thumbnails fini, and the
    // crash exit is sent last. Two frame and render pairs follow from the frame seam quitting on
    // the second frame.
    const std::vector<std::string> expected = {
        "crash start",   "variation init", "gpu check",     "gpu monitor",     "ui init",
        "update check",  "splash start",   "splash stop",   "viewport init",   "overlay init",
        "thumbnails init", "frame",        "render",        "frame",           "render",
        "overlay fini",  "viewport fini",  "thumbnails fini", "variation fini", "crash exit"};
    EXPECT_EQ(recorded, expected);
    // After run_program returns, the platform state, the simulator context and the services are
    // all torn down again.
    EXPECT_EQ(app.platform_state, nullptr);
    EXPECT_EQ(app.simulator_ctx, nullptr);
    EXPECT_EQ(app.services.made, 0);
}

// The default layout with its two columns swapped: a layout no start-up makes on its own.
std::string swapped_columns_layout() {
    tessel_panel_tree::Tree tree;
    create_default_layout(&tree);
    Panel_Blob blob = panel_blob_of(tree);
    // The index is worked out from the blob's first entry, so a blob[0] of 2 gives 1 + 10 = 11.
    // The entries at root and root+1 are then swapped and written back into the tree before it is
    // encoded.
    const size_t root = 1 + 5 * size_t(blob[0]);
    std::swap(blob[root], blob[root + 1]);
    set_panel_blob(&tree, blob);
    return encode_panel_layout(tree);
}

TEST_F(Program, TheMainWindowShowsTheConfiguredLayoutAndStoresItOnQuit) {
    tessel_panel_tree::Tree default_tree;
    create_default_layout(&default_tree);
    const std::string default_layout = encode_panel_layout(default_tree);
    const std::string swapped = swapped_columns_layout();
    // Three cases: no file shows the default layout and stores it as layout0. Index 1 with a
    // layout1 shows and stores that layout. Index 2 with no layout2 shows the default and stores
    // it under layout2.
    const struct {
        std::string config;
        std::string shown;
        std::string stored_line;
    } cases[] = {
        {"", default_layout, "layout0 = " + default_layout},
        {"[UI]\nlayout_index = 1\nlayout1 = " + swapped + "\n", swapped, "layout1 = " + swapped},
        {"[UI]\nlayout_index = 2\n", default_layout, "layout2 = " + default_layout},
    };
    for (const auto& c : cases) {
        // A fresh App for each case, so no layout or settings carry over from the previous run.
        App a;
        a.seams = recording_seams();
        // The program's own main window, for two frames.
        a.seams.ui_main.frame = [](App& app) {
            // The real main window draws first, and its playing result becomes the frame seam's
            // return value.
            const bool playing = main_window_frame(app);
            record("frame");
            if (std::count(calls->begin(), calls->end(), "frame") == 2) app.platform_state->quit = true;
            return playing;
        };
        ASSERT_EQ(run_with_config(a, c.config), 0) << c.config;
        EXPECT_EQ(encode_panel_layout(a.main_ui.panel_tree), c.shown) << c.config;
        // Appending "\n" makes the search match the whole stored line, not a longer one.
        EXPECT_NE(testsupport::read_file(config_path()).find(c.stored_line + "\n"), std::string::npos) << c.config;
        // Without this, the next run's frame count would start at 2 and the quit check would never
        // match.
        recorded.clear();
    }
}

// The release notes open on the first frame after another version's configuration, or one
// that names none; the start-up window, when the configuration shows it, takes their place.
TEST_F(Program, TheFirstFrameOpensTheReleaseNotesOfANewVersion) {
    // Cases: an older version or no version opens the release notes. The current version opens
    // nothing. No file at all shows the start-up window instead. Every case stores the current
    // version afterwards.
    const std::string current(program_version);
    const struct {
        std::string config;
        std::string opened;  // the window open after the first frame, if any
    } cases[] = {
        {"[General]\nversion = 1.0.0\nshow_startup = false\n", "Release Notes"},
        {"[General]\nshow_startup = false\n", "Release Notes"},
        {"[General]\nversion = " + current + "\nshow_startup = false\n", ""},
        {"", "#startup"},
    };
    for (const auto& c : cases) {
        recorded.clear();
        App a;
        a.seams = recording_seams();
        a.seams.ui_main.frame = [](App& app) {
            const bool playing = main_window_frame(app);
            tessel::Context* ctx = app.platform_state->ctx;
            // Looks each window up by its label hashed from the FNV offset basis. No_Create keeps
            // the lookup from making a window that was never opened.
            for (const char* name : {"Release Notes", "#startup"}) {
                const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, name);
                const tessel::Window* w = tessel::get_window_by_id(ctx, id, tessel::No_Create);
                if (w != nullptr && w->open) record(name);
            }
            // Quits after the first frame, so only what that frame opened is recorded.
            app.platform_state->quit = true;
            return playing;
        };
        ASSERT_EQ(run_with_config(a, c.config), 0) << c.config;
        const auto opened = [&](const char* name) {
            return std::find(recorded.begin(), recorded.end(), name) != recorded.end();
        };
        EXPECT_EQ(opened("Release Notes"), c.opened == "Release Notes") << c.config;
        EXPECT_EQ(opened("#startup"), c.opened == "#startup") << c.config;
        EXPECT_NE(testsupport::read_file(config_path()).find("version = " + current + "\n"), std::string::npos)
            << c.config;
    }
}

// Cases: "--crash-handler" right after the program name runs only the child and exits 0. The same
// flag later in the arguments starts normally. A reporter that fails to start ends with exit code
// 1 before anything else runs.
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
        {{"fumorant"}, false, 1, {"crash start"}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        App a;
        a.seams = recording_seams();
        if (!c.reporter_starts) a.seams.crash_reporter.start = [](App&) { record("crash start"); return false; };
        a.args = c.args;
        EXPECT_EQ(run_program(a), c.exit_code);
        ASSERT_GE(recorded.size(), c.first_calls.size());
        // Compares only the first calls, since a normal start records many more.
        EXPECT_EQ(std::vector(recorded.begin(), recorded.begin() + ptrdiff_t(c.first_calls.size())), c.first_calls);
        // One expected call means nothing else may run after it.
        if (c.first_calls.size() == 1) {
            EXPECT_EQ(recorded.size(), 1u);
        }
    }
}

// The refused GPU check still ends with the crash reporter's exit as the last call.
TEST_F(Program, AGpuCheckThatRefusesEndsWithExitCode1WithoutTheLoop) {
    app.seams.gpu_check.close_if_invalid = [](App&) { record("gpu check"); return false; };
    app.args = {"fumorant"};
    EXPECT_EQ(run_program(app), 1);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "frame"), 0);
    EXPECT_EQ(recorded.back(), "crash exit");
}

TEST_F(Program, AFileSystemThatCannotStartEndsWithExitCode1AndAnOrdinaryExit) {
    // Without HOME, the file system cannot start. The run must print exactly one stderr line and
    // call only the crash reporter's start and exit seams.
    unsetenv("HOME");
    app.args = {"fumorant"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(app), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(recorded, (std::vector<std::string>{"crash start", "crash exit"}));
}

// The icons the main window draws, as the first frame baked them: the atlas region of
// each, or nothing for an icon the registry does not know.
struct Baked_Icon {
    std::string name;
    tessel::Icon icon;
    std::vector<uint8_t> pixels;  // RGBA rows of the icon's rectangle in the icon texture
};
// Set only while the icon test runs, like calls.
std::vector<Baked_Icon>* baked = nullptr;

// Copies the icon's rectangle row by row out of a tightly packed RGBA atlas. With an atlas width
// of 256 and an offset of (16, 2), row 2 starts at byte (2*256+16)*4 = 2112 and takes size[0]*4
// bytes.
std::vector<uint8_t> icon_pixels(const std::vector<uint8_t>& atlas, int32_t atlas_width, const tessel::Icon& icon) {
    std::vector<uint8_t> pixels;
    for (int32_t y = icon.offset[1]; y < icon.offset[1] + icon.size[1]; ++y) {
        const auto row = atlas.begin() + (ptrdiff_t(y) * atlas_width + icon.offset[0]) * 4;
        pixels.insert(pixels.end(), row, row + ptrdiff_t(icon.size[0]) * 4);
    }
    return pixels;
}

// Reads the whole first mip level of the icon texture back from the GL object behind the
// renderer's handle. It then cuts out each listed icon. The placeholder comes first because the
// test compares the others against it.
void read_baked_icons(App& app) {
    tessel::Context* ctx = app.platform_state->ctx;
    tessel_renderer::Renderer& r = ctx->renderer;
    const GLuint texture = GLuint(r.backend->texture_handle(r.ctx, app.platform_state->icons_texture));
    GLint width = 0, height = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> atlas(size_t(width) * size_t(height) * 4);
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(atlas.size()), atlas.data());
    for (const char* name : {"tessel_placeholder", "logo", "home", "minimize", "maximize", "close"}) {
        const tessel::Icon icon = tessel::find_icon(ctx, name);
        baked->push_back({name, icon, icon_pixels(atlas, width, icon)});
    }
}

TEST_F(Program, TheFirstFrameBakesTheBuiltInIconsIntoTheIconTexture) {
    std::vector<Baked_Icon> icons;
    baked = &icons;
    app.seams.ui_main.frame = [](App& app) {
        record("frame");
        // Reads the atlas on the first frame only, then quits.
        if (baked->empty()) read_baked_icons(app);
        app.platform_state->quit = true;
        return false;
    };
    app.args = {"fumorant"};
    ASSERT_EQ(run_program(app), 0);
    // Cleared before the asserts, so an early return leaves no pointer to the local vector.
    baked = nullptr;
    ASSERT_EQ(icons.size(), 6u);
    const Baked_Icon& placeholder = icons[0];
    // Every other icon must have its own id, a nonzero area, some nonzero byte and pixels unlike
    // the placeholder's. In other words, none fell back to the placeholder.
    ASSERT_EQ(placeholder.icon.id, "tessel_placeholder");
    for (size_t i = 1; i < icons.size(); ++i) {
        const Baked_Icon& b = icons[i];
        EXPECT_EQ(b.icon.id, b.name);
        EXPECT_GT(b.icon.size[0] * b.icon.size[1], 0) << b.name;
        EXPECT_TRUE(std::any_of(b.pixels.begin(), b.pixels.end(), [](uint8_t v) { return v != 0; })) << b.name;
        EXPECT_NE(b.pixels, placeholder.pixels) << b.name;
    }
}

}  // namespace
}  // namespace fumorant2
