// A variation run in the running program, on the "gl" window under the test's X server:
// the export project of make_export_project ("variations"), whose Export: VDB node numbers
// its files by variation and whose emitter's smoke rate has a randomization range. A run
// of three with project copies ends by itself and leaves the live graph as it was; a
// second run asks before overwriting, starts on "Overwrite" and ends at once when the
// progress window's Cancel is clicked during its second variation.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/app/variation_runs.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/startup/startup.h"
#include "graph/parameter.h"
#include "graph/walks.h"
#include "tessel/context.h"
#include "tessel/sdl/platform.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"
#include "variation_exporter/variation_exporter.h"

namespace fumorant2 {
namespace {

namespace ve = variation_exporter;

// Both runs take a few seconds; a run that never ends fails the test instead of hanging it.
constexpr auto time_limit = std::chrono::seconds(120);

enum class Phase { Waiting, First_Run, Second_Start, Overwrite, Second_Run, Cancel, Cancelled, Done };

// A left click on the progress window's Cancel, as the user makes it: the pointer moves
// there, then the button goes down and, two frames later, up.
struct Click {
    int step = 0;
    int frame = 0;
    tessel::Rect rect{};
};

struct Watch {
    std::string copies;
    Phase phase = Phase::Waiting;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool timed_out = false;
    int frames = 0;
    double original = -1;  // the smoke rate as loaded
    bool first_started = false;
    std::string first_dialog;  // what a start that failed showed
    bool first_ended = false;
    double after_first = -1;        // the smoke rate once the first run ended
    bool prompt_ended_run = false;  // the overwrite prompt ended the second run's first start
    bool overwrite_started = false;
    bool cancel_clicked = false;
    // In the frame the Cancel ended the export: whether the run still went on, and its index.
    bool running_after_cancel = true;
    int64_t index_after_cancel = -1;
    double after_cancel = -1;
    Click click;
};
Watch* watch = nullptr;

nodes::Node_Emitter* emitter_of(graph::Context* ctx) {
    return graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
}

double smoke_rate() {
    nodes::Node_Emitter* e = current_project != nullptr ? emitter_of(current_project->graph) : nullptr;
    return e != nullptr ? e->simple_smoke_rate : -1;
}

void push_mouse(App& app, uint32_t type, tessel::Rect rect) {
    SDL_Event e{};
    e.type = type;
    const Uint32 window = SDL_GetWindowID(app.platform_state->window);
    const int x = int(rect.x + rect.w / 2);
    const int y = int(rect.y + rect.h / 2);
    if (type == SDL_MOUSEMOTION) {
        e.motion = {.type = type, .windowID = window, .x = x, .y = y};
    } else {
        e.button = {.type = type, .windowID = window, .button = SDL_BUTTON_LEFT,
                    .state = Uint8(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), .clicks = 1, .x = x,
                    .y = y};
    }
    SDL_PushEvent(&e);
}

// The progress window's buttons are the only ones 110 wide in its row of 24: Cancel is
// the left one, Pause the right.
std::optional<tessel::Rect> cancel_button(tessel::Context* ctx) {
    std::optional<tessel::Rect> found;
    for (const tessel::Lookup_Item& item : ctx->lookup.items)
        if (item.type == tessel::Lookup_Item_Type::Rect && item.rect.w == 110 && item.rect.h == 24 &&
            (!found || item.rect.x < found->x))
            found = item.rect;
    return found;
}

// One frame of the click; true once the button went up.
bool step_click(App& app, Watch& w) {
    Click& c = w.click;
    if (c.step == 0) {
        if (const std::optional<tessel::Rect> rect = cancel_button(app.platform_state->ctx)) {
            c.rect = *rect;
            push_mouse(app, SDL_MOUSEMOTION, c.rect);
            c.step = 1;
            c.frame = w.frames;
        }
    } else if (c.step == 1 && w.frames == c.frame + 1) {
        push_mouse(app, SDL_MOUSEBUTTONDOWN, c.rect);
        c.step = 2;
    } else if (c.step == 2 && w.frames == c.frame + 3) {
        push_mouse(app, SDL_MOUSEBUTTONUP, c.rect);
        c.step = 3;
    }
    return c.step == 3;
}

// Return answers the prompt with its first button.
void push_return(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.state = Uint8(type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED);
    SDL_PushEvent(&e);
}

void start_first_run(App& app, Watch& w) {
    ve::Config& c = ve::config;
    c.total_variations = 3;
    c.randomize_first = false;
    c.save_project_copies = true;
    c.project_copy_directory = w.copies;
    c.project_copy_filename = "copy_$(variation##)";
    // The scene's Render node has no folder: left out, as the user would.
    for (graph::Node* node : current_project->graph->nodes)
        if (node->info->exporter && !typed_node<nodes::Node_Export_VDB>(node)) c.excluded_nodes.insert(node->id);
    w.original = smoke_rate();
    w.first_started = app.seams.variation_exporter.start(app);
    w.first_dialog = app.main_ui.dialog.heading + " " + app.main_ui.dialog.message;
    w.phase = Phase::First_Run;
}

bool watch_frame(App& app) {
    const bool playing = main_window_frame(app);
    Watch& w = *watch;
    tessel::Context* ctx = app.platform_state->ctx;
    w.frames += 1;
    const bool running = ve::config.variation_running;
    switch (w.phase) {
    case Phase::Waiting:
        if (current_project != nullptr && app.simulator_ctx != nullptr && w.frames >= 5) start_first_run(app, w);
        break;
    case Phase::First_Run:
        if (!running) w.phase = Phase::Second_Start;
        break;
    case Phase::Second_Start:
        // A frame later: a restore held back by a nested frame has happened by now. The
        // files of the first run exist: the start raises the overwrite prompt, which ends
        // the run.
        w.first_ended = true;
        w.after_first = smoke_rate();
        ve::config.save_project_copies = false;
        w.prompt_ended_run = !app.seams.variation_exporter.start(app) && !ve::config.variation_running &&
                             app.main_ui.dialog.heading == "Export will result in files being overwritten.";
        ctx->lookup.active = true;
        w.phase = Phase::Overwrite;
        break;
    case Phase::Overwrite:
        // "Overwrite" is the prompt's first button; the prompt opens in the next frames.
        if (w.click.step == 3) push_return(SDL_KEYDOWN);
        if (w.click.step == 5) push_return(SDL_KEYUP);
        w.click.step += 1;
        if (running) {
            w.overwrite_started = app.main.overwrite_confirmed;
            w.click = {};
            w.phase = Phase::Second_Run;
        } else if (w.click.step > 60) {
            w.phase = Phase::Done;
        }
        break;
    case Phase::Second_Run:
        if (!running) w.phase = Phase::Done;
        if (ve::config.variation_index == 1 && app.exports.state.running) {
            // Held, as the window's Pause does, so that its one frame cannot end before the click.
            current_project->playing = false;
            w.phase = Phase::Cancel;
        }
        break;
    case Phase::Cancel:
        w.cancel_clicked = step_click(app, w);
        if (!app.exports.state.running) {
            w.running_after_cancel = running;
            w.index_after_cancel = ve::config.variation_index;
            w.phase = Phase::Cancelled;
        }
        break;
    case Phase::Cancelled:
        ctx->lookup.active = false;
        w.after_cancel = smoke_rate();
        w.phase = Phase::Done;
        break;
    case Phase::Done: break;
    }
    w.timed_out = std::chrono::steady_clock::now() - w.started > time_limit;
    if (w.phase == Phase::Done || w.timed_out) app.platform_state->quit = true;
    // Frames go on while the test waits on the program with nothing else happening.
    SDL_Event tick{};
    tick.type = SDL_USEREVENT;
    SDL_PushEvent(&tick);
    return playing;
}

struct Variation_Program : ::testing::Test {
    static void SetUpTestSuite() { init_package_globals(); }
    testsupport::Temp_Dir home;
    Watch w;
    App app;
    Variation_Program() {
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
        setenv("FUMO_UI_SCALE", "1", 1);
        watch = &w;
        // One left by an earlier run would open the recovery prompt instead of the project.
        std::filesystem::remove(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "recovery.fumo-recover");
        w.copies = home.file("copies");
        install_variation_exporter(app);
        app.seams.ui_main.frame = watch_frame;
    }
    ~Variation_Program() override { watch = nullptr; }
};

// The smoke rate of a saved copy, read with the project loader; its slider position.
struct Copy {
    bool loaded = false;
    double rate = -1;
    double position = -1;
};
Copy read_copy(test_nodes::Project& nodes, const std::string& path) {
    General_Settings general;
    const std::string bytes = testsupport::read_file(path);
    const Project_Load load = load_project_from_bytes(
        {nullptr, &nodes.registry, &general, {}},
        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, nullptr);
    Copy copy;
    if (load.project == nullptr) return copy;
    if (nodes::Node_Emitter* e = emitter_of(load.project->graph)) {
        copy.loaded = true;
        copy.rate = e->simple_smoke_rate;
        copy.position = graph::normalize_parameter_value(e, e->info->parameter_name_map.at("simple_smoke_rate"),
                                                         e->simple_smoke_rate);
    }
    delete_project(load.project);
    return copy;
}

TEST_F(Variation_Program, ARunExportsEachVariationAndPutsTheGraphBack) {
    const std::string project = home.file("variations.fumo");
    ASSERT_EQ(testsupport::run_command(std::string(FUMO_MAKE_EXPORT_PROJECT) + " " + project + " variations 2>&1").status, 0);
    app.args = {"fumorant", "--nosplash", project};
    ASSERT_EQ(run_program(app), 0);
    ASSERT_FALSE(w.timed_out) << "the runs did not end; phase " << int(w.phase);

    EXPECT_TRUE(w.first_started) << w.first_dialog;
    EXPECT_TRUE(w.first_ended);
    EXPECT_EQ(w.after_first, w.original) << "the live project keeps a drawn value";
    for (const char* variation : {"01", "02", "03"})
        for (const char* frame : {"0000"}) {
            const std::string file = home.file(std::string("vols/vol_") + variation + "_" + frame + ".vdb");
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }

    EXPECT_TRUE(w.prompt_ended_run) << "the second run did not stop at the overwrite prompt";
    EXPECT_TRUE(w.overwrite_started) << "\"Overwrite\" did not start the run again";
    EXPECT_TRUE(w.cancel_clicked) << "the export ended before Cancel was clicked";
    EXPECT_FALSE(w.running_after_cancel) << "the run went on after Cancel";
    EXPECT_EQ(w.index_after_cancel, 0);
    EXPECT_EQ(w.after_cancel, w.original);

    test_nodes::Project nodes;
    const Copy first = read_copy(nodes, w.copies + "/copy_01.fumo");
    ASSERT_TRUE(first.loaded);
    EXPECT_EQ(first.rate, w.original);
    double previous = first.rate;
    for (const char* name : {"/copy_02.fumo", "/copy_03.fumo"}) {
        const Copy copy = read_copy(nodes, w.copies + name);
        ASSERT_TRUE(copy.loaded) << name;
        EXPECT_NE(copy.rate, previous) << name;
        EXPECT_GE(copy.position, 0.2) << name;
        EXPECT_LT(copy.position, 0.8) << name;
        previous = copy.rate;
    }
}

}  // namespace
}  // namespace fumorant2
