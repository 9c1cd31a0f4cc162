// The profiler in the running program: the real main window on the "gl" window under the
// test's X server, with the default project. Its frames hold the program's own zones, its
// UI's GPU block and the simulator's step timing resolve, and the zone panel draws a
// recorded frame in the program's UI context, where a bar can be found by its zone's name.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/startup/startup.h"
#include "spanprof/panel/zone_panel.h"
#include "tessel/context.h"
#include "tessel/sdl/platform.h"
#include "tessel/window.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

constexpr int CAPTURE_FRAME = 5;
constexpr int LAST_FRAME = 18;

struct Probe {
    int frames = 0;
    spanprof::Frame* frame = nullptr;  // the frame completed when CAPTURE_FRAME ran
    spanprof::Root* main_root = nullptr;
    spanprof::Profile_Node* main_loop = nullptr;
    spanprof::Profile_Node* ui_main = nullptr;
    spanprof::Profile_Node* render_ui = nullptr;
    int render_ui_resolved_at = -1;
    // Copied while the run lasts: the records go with the profiler when the program ends.
    std::vector<std::string> top_zones;
    uint64_t ui_main_id = 0;
    int64_t render_ui_gpu_duration = -1;
    spanprof::Zone_History_Map history;
    tessel::Rect ui_main_bar{};
    // What the viewport's statistics show as "Sim Time", in nanoseconds.
    int64_t step_ns = 0;
};
Probe* probe = nullptr;

spanprof::Profile_Node* find(spanprof::Profile_Node* n, std::string_view name) {
    for (; n != nullptr; n = n->next_sibling) {
        if (n->event.name() == name) return n;
        if (spanprof::Profile_Node* inside = find(n->first_child, name)) return inside;
    }
    return nullptr;
}

void capture(Probe& s) {
    spanprof::Profiler& p = spanprof::global();
    s.frame = &p.frames[size_t(p.latest)];
    const uint32_t main_thread = uint32_t(syscall(SYS_gettid));
    for (spanprof::Root* r = s.frame->roots; r != nullptr; r = r->next)
        if (r->thread->thread_id == main_thread) s.main_root = r;
    if (s.main_root == nullptr) return;
    for (spanprof::Profile_Node* n = s.main_root->top.first_child; n != nullptr; n = n->next_sibling)
        s.top_zones.emplace_back(n->event.name());
    s.main_loop = find(s.main_root->top.first_child, "Main Loop");
    if (s.main_loop != nullptr) s.ui_main = find(s.main_loop->first_child, "UI: Main");
    s.render_ui = find(s.main_root->top.first_child, "Render UI");
    if (s.ui_main != nullptr) s.ui_main_id = s.ui_main->instance_id;
}

// The zone panel over the captured frame, in a window of its own, as the profiler's window
// will draw it.
void draw_captured(App& app, Probe& s) {
    tessel::Context* ctx = app.platform_state->ctx;
    spanprof::update_zone_history(s.history, *s.frame);
    if (!tessel::begin_window(ctx, "Zone Panel Probe", {40, 200, 1000, 220}, tessel::No_Title_Bar)) return;
    ctx->lookup.active = true;
    ctx->lookup.items.clear();
    uint64_t clicked = 0;  // clicks on the panel are tested on the headless harness
    // From "Main Loop" down: the frame's span also holds the waits between frames.
    spanprof::draw_zone_tree(ctx, {s.main_loop, {60, 220, 900, 24}, 0}, {&s.history, false}, &clicked);
    for (const tessel::Lookup_Item& item : ctx->lookup.items)
        if (item.type == tessel::Lookup_Item_Type::Text && item.str == "UI: Main") s.ui_main_bar = item.rect;
    ctx->lookup.active = false;
    tessel::end_window(ctx);
}

bool probe_frame(App& app) {
    const bool playing = main_window_frame(app);
    Probe& s = *probe;
    s.frames += 1;
    if (s.frames == CAPTURE_FRAME) capture(s);
    if (s.render_ui != nullptr && s.render_ui_resolved_at < 0) {
        spanprof::resolve_node_gpu_times(spanprof::global(), s.render_ui);
        if (s.render_ui->gpu_begin == nullptr && s.render_ui->gpu_end == nullptr) {
            s.render_ui_resolved_at = s.frames;
            s.render_ui_gpu_duration = s.render_ui->gpu_duration;
        }
    }
    if (s.main_loop != nullptr) draw_captured(app, s);
    if (s.frames == LAST_FRAME) {
        s.step_ns = spanprof::average_delayed_gpu_query(spanprof::global(), "Simulator: Step");
        app.platform_state->quit = true;
    }
    return playing;
}

struct Profiler_Program : ::testing::Test {
    static void SetUpTestSuite() { init_package_globals(); }
    testsupport::Temp_Dir home;
    Probe s;
    App app;
    Profiler_Program() {
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
        setenv("FUMO_UI_SCALE", "1", 1);
        probe = &s;
        app.seams.ui_main.frame = probe_frame;
    }
    ~Profiler_Program() override { probe = nullptr; }
};

TEST_F(Profiler_Program, RecordsItsFramesAndTheZonePanelDrawsThem) {
    app.args = {"fumorant", "--nosplash"};
    ASSERT_EQ(run_program(app), 0);
    ASSERT_EQ(s.frames, LAST_FRAME);
    ASSERT_NE(s.main_root, nullptr) << "no zones of the main thread in frame " << CAPTURE_FRAME;
    EXPECT_NE(std::find(s.top_zones.begin(), s.top_zones.end(), "Begin Frame"), s.top_zones.end());
    EXPECT_NE(std::find(s.top_zones.begin(), s.top_zones.end(), "Main Loop"), s.top_zones.end());
    EXPECT_NE(s.ui_main_id, 0u) << "\"UI: Main\" not inside \"Main Loop\"";
    ASSERT_NE(s.render_ui, nullptr);
    EXPECT_GE(s.render_ui_resolved_at, CAPTURE_FRAME);
    EXPECT_LE(s.render_ui_resolved_at, CAPTURE_FRAME + 10);
    EXPECT_GE(s.render_ui_gpu_duration, 0);
    EXPECT_GT(s.ui_main_bar.w, 0) << "no bar labelled \"UI: Main\"";
    EXPECT_GT(s.step_ns, 0) << "the simulator's step keeps no GPU timing";
}

}  // namespace
}  // namespace fumorant2
