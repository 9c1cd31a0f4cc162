/*
 * Tests for the debug window: which section-open flags it reads from the ".debug_ui" file, what it
 * writes back, where headers beyond the stored flags go, how the thread slider acts on the task
 * pool, and what text the UI, undo, project and graph rows hold. Config_Folder gives each test an
 * initialised file-system context whose config path points into a temporary folder. Debug_Frames
 * owns a harness and a Main_Ui and draws one full-window frame per call. Each test creates
 * Config_Folder before Debug_Frames and reads the flags file only after the Debug_Frames scope has
 * closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/project.h"
#include "fumorant2/ui/debug_rows.h"
#include "fumorant2/ui/debug_window.h"
#include "fumorant2/ui/tests/left_click.h"
#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "testsupport/temp_dir.h"
#include "vfsys/startup.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {
namespace {

using tessel::Unit;

// A file system whose configuration file, and so ".debug_ui", lives in a folder of the test.
struct Config_Folder {
    testsupport::Temp_Dir dir;
    vfsys::Context vfs;
    Config_Folder() {
        const vfsys::Init_Flags flags{vfsys::Init_Flag::DEV, vfsys::Init_Flag::MEM, vfsys::Init_Flag::EXE,
                                      vfsys::Init_Flag::CWD};
        EXPECT_TRUE(vfsys::init(&vfs, {"", flags, nullptr}));
        // Set on the context after init, so the override lives in this context's environment map
        // and not in the process environment.
        vfs.environment["FUMORANT_CONFIG"] = dir.file("config.ini");
    }
    // The Debug_Frames given this context's address must be destroyed first; every test scopes it
    // inside the folder's lifetime.
    ~Config_Folder() { vfsys::fini(&vfs); }
    std::string flags_file() const { return dir.file(".debug_ui"); }
};

// The debug window filling a harness window; the context goes with the object.
struct Debug_Frames {
    tessel_harness::Harness h;
    Main_Ui ui;
    explicit Debug_Frames(vfsys::Context* vfs) {
        h.ctx()->vfsys_ctx = vfs;
        // text_at searches lookup.items, which only holds entries while lookup is active.
        h.ctx()->lookup.active = true;
    }
    // The default pointer at (-10, -10) is outside the window, so nothing is hovered or clicked.
    void frame(const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        h.begin_frame(input);
        const Unit fill[] = {Unit::fill()};
        // One row with a single filling cell gives the debug window the whole harness window.
        tessel::layout_row(h.ctx(), fill, fill, true);
        ui_debug(h.ctx(), &ui);
        h.end_frame();
    }
    // The middle of the text drawn last frame, when there was one.
    std::optional<std::array<int32_t, 2>> text_at(std::string_view text) {
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && item.str == text)
                return std::array{item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
        return std::nullopt;
    }
    // The panel state is kept in the context, so tests can read or set it between frames.
    Debug_Panel_State& state() { return *debug_panel_state(h.ctx()); }
};

TEST(Debug_Window, SectionFlagsComeFromTheFileByPosition) {
    const struct {
        std::string_view name;
        std::optional<std::string> file;
        size_t open;  // the first `open` flags are set, the others not
    } cases[] = {
        {"no file", std::nullopt, 0},
        {"ten bytes", std::string(10, '\1'), 10},
        {"a longer file", std::string(100, '\1'), 64},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so a file written by an earlier case is never read.
        Config_Folder folder;
        if (c.file) {
            ASSERT_TRUE(testsupport::write_file(folder.flags_file(), *c.file));
        }
        Debug_Frames d(&folder.vfs);
        d.frame();
        const auto& open = d.state().sections.open;
        // Checks every flag: for "ten bytes", flags 0 to 9 must be set and all later ones clear.
        for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(open[i], i < c.open) << c.name << " flag " << i;
    }
}

TEST(Debug_Window, AToggledSectionIsOpenAfterTheContextIsMadeAgain) {
    Config_Folder folder;
    {
        Debug_Frames d(&folder.vfs);
        d.frame();
        const auto header = d.text_at("UI");
        ASSERT_TRUE(header);
        // left_click runs frames through the lambda to press and release at the header's centre.
        left_click([&](const tessel_harness::Frame_Input& in) { d.frame(in); }, *header);
        EXPECT_TRUE(d.state().sections.open[0]);
        EXPECT_TRUE(d.text_at("Current Frame")) << "the open section shows its rows";
    }
    // Read after the scope, once the context that held the flags has gone.
    const std::string stored = testsupport::read_file(folder.flags_file());
    // One byte per flag: only "UI" was opened, so byte 0 is 1 and the other 63 are zero.
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\0'), 63);

    // A new context over the same folder has to read the stored flag back.
    Debug_Frames again(&folder.vfs);
    again.frame();
    EXPECT_TRUE(again.state().sections.open[0]);
    EXPECT_TRUE(again.text_at("Current Frame"));
}

TEST(Debug_Window, HeadersPastTheStoredOnesAreKeptForTheRunOnly) {
    Config_Folder folder;
    {
        Debug_Frames d(&folder.vfs);
        d.h.begin_frame({.mouse_pos = {-10, -10}});
        Debug_Panel_State& state = d.state();
        // Resetting the index numbers the headers from the first flag; ui_debug is not called
        // here.
        state.sections.index = 0;
        for (int i = 0; i < 70; ++i) tessel_debug_panel::section(d.h.ctx(), &state.sections, fmt::format("S{}", i));
        d.h.end_frame();
        // 70 headers less the 64 stored flags leave 6 in overflow.
        EXPECT_EQ(state.sections.overflow.size(), 6u);
    }
    // The overflow headers never enlarge the file.
    EXPECT_EQ(testsupport::read_file(folder.flags_file()).size(), 64u);
}

TEST(Debug_Window, TheThreadSliderResizesTheJobSystemInTheSameFrame) {
    taskpool::Context pool;
    taskpool::init(&pool);
    // The pool starts with 2 threads, which the slider must pick up.
    ASSERT_TRUE(taskpool::resize(&pool, 2));
    Config_Folder folder;
    ASSERT_TRUE(testsupport::write_file(folder.flags_file(), std::string("\0\0\0\1", 4)));  // "Scheduler" open
    {
        Debug_Frames d(&folder.vfs);
        d.h.ctx()->taskpool_ctx = &pool;
        d.frame();
        EXPECT_EQ(*d.state().thread_count, 2) << "the slider starts at the job system's count";
        EXPECT_TRUE(d.text_at(" 1:"));
        // Setting the slider value directly; the next frame has to apply it to the pool.
        d.state().thread_count = 3;
        d.frame();
        EXPECT_EQ(pool.threads.size(), 3u);
    }
    // Finished only after the Debug_Frames using the pool is gone.
    taskpool::fini(&pool);
}

// Returns the first row with that label; when none matches, the text names the label, so the
// failing EXPECT_EQ shows it.
std::string value_of(const std::vector<Debug_Row>& rows, std::string_view label) {
    for (const Debug_Row& row : rows)
        if (row.label == label) return row.value;
    return "(no row " + std::string(label) + ")";
}

TEST(Debug_Window, RowsSayWhatTheirRecordsHold) {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    Project project;
    project.graph = graph.ctx;
    undo::context_init(project.undo, 3);
    auto* sim = graph.add<nodes::Node_Simulation>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    auto* collider = graph.add<nodes::Node_Collider>();
    // Output 0 of the emitter and of the collider go to the simulation's two inputs, giving the
    // "Link Count" of 2 checked below.
    test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
    test_nodes::link(collider, 0, graph::find_input_pin_by_label(sim, "Colliders"));

    // Two states, one undone, then an edit: the redo state goes.
    ASSERT_TRUE(undo::commit(project.undo, project.graph));
    graph.add<nodes::Node_Emitter>();
    ASSERT_TRUE(undo::commit(project.undo, project.graph));
    ASSERT_TRUE(undo::_undo(project.undo, &graph.ctx, -1));  // the fixture owns the graph read back
    project.undo.commit_counter -= 1;
    project.graph = graph.ctx;
    // Captured now, because the commit after the next edit drops the redo state.
    const std::string redo_after_undo = value_of(debug_undo_rows(project.undo), "Redo States");
    graph.add<nodes::Node_Collider>();
    ASSERT_TRUE(undo::commit(project.undo, project.graph));
    // Captured before saved_undo_counter is set, while the commit counter still differs from it.
    const std::string dirty_before_save = value_of(debug_project_rows(project), "Dirty:");
    project.saved_undo_counter = project.undo.commit_counter;  // what saving does

    // A previous frame 25 ms ago gives 1 / 0.025 = 40 fps.
    const double now = h.ctx()->current_time;
    const struct {
        std::vector<Debug_Row> rows;
        std::string_view label, value;
    } cases[] = {
        {debug_ui_rows(*h.ctx(), now - 0.025), "FPS", "40.0 fps (25.0 ms)"},
        {{{"Redo States", redo_after_undo}}, "Redo States", "1"},
        {debug_undo_rows(project.undo), "Redo States", "0"},
        {debug_undo_rows(project.undo), "Total States", "2"},
        {debug_undo_rows(project.undo), "Max States", "4"},
        {{{"Dirty:", dirty_before_save}}, "Dirty:", "true"},
        {debug_project_rows(project), "Dirty:", "false"},
        {debug_project_rows(project), "Clean State Index:", "1"},
        {debug_graph_rows(*project.graph), "Link Count", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_of(c.rows, c.label), c.value) << c.label;
    project.graph = nullptr;  // the fixture's
}

}  // namespace
}  // namespace fumorant2
