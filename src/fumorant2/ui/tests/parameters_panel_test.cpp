/*
 * Tests the docked parameters panel and the per-node parameter windows by driving harness frames
 * with synthetic mouse and key input. Widgets are located through the frame's lookup items (icon
 * names with their rects, and plain rects) and through glyph runs found by text. Results are
 * checked on the node, its uniforms, automation lanes, bounds and the ui's tab state. Each click
 * spans several frames: hover frames first, then a press, then a release. This is because hover
 * passes to a window only through pending_hover_window at the start of the following frame.
 * Shortcut commands queued in `commands` are performed at the start of the next frame, before the
 * panel draws.
 */
#include "fumorant2/ui/parameters_panel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/quick_lists.h"
#include "graph/automation.h"
#include "runtime/context.h"
#include "fumorant2/setup/emitter_uniforms.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "graph/graph.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"
#include "tessel/tests/glyph_text.h"
#include "graph/parameter.h"
#include "tessel/graph/parameters/param_row.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;

// SetUp adds one emitter and selects it, so every test starts with an active emitter on the Node
// Details tab unless it changes that.
struct Parameters_Panel : Main_Ui_Fixture {
    void SetUp() override {
        Main_Ui_Fixture::SetUp();
        emitter = graph.add<nodes::Node_Emitter>();
        graph::select_node(graph.ctx, emitter);
    }
    // One frame of the docked panel alone; `during` runs inside it, after the panel.
    void frame(const tessel_harness::Frame_Input& input, const std::function<void()>& during = {}) {
        h.ctx()->lookup.active = true;
        h.begin_frame(input);
        // The platform's frame step: the window that offered to take the hover last frame has it.
        if (h.ctx()->pending_hover_window != nullptr) h.ctx()->hover_window = h.ctx()->pending_hover_window;
        h.ctx()->pending_hover_window = nullptr;
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // Queued commands run before the panel draws, then are dropped, so each command is
        // performed in exactly one frame.
        for (const std::string& command : commands) tessel::perform_shortcut(h.ctx(), command);
        commands.clear();
        // Queues the full harness rect before the section draws.
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_parameters_section(h.ctx(), &ui, nullptr);
        icons.clear();
        // Icons are captured with their rects so tests can locate buttons to click.
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.push_back({std::string(item.str), item.rect});
        // `during` runs before end_frame, so it observes state as the panel left it within this
        // frame, as the same-frame uniform checks need.
        if (during) during();
        h.end_frame();
    }
    std::vector<tessel::Rect> icons_named(std::string_view name) const {
        std::vector<tessel::Rect> out;
        for (const auto& [n, rect] : icons)
            if (n == name) out.push_back(rect);
        // Sorted top to bottom, so front() is the topmost icon and index 1 is the second row.
        std::sort(out.begin(), out.end(), [](const tessel::Rect& a, const tessel::Rect& b) { return a.y < b.y; });
        return out;
    }
    // Integer centre of a rect; for example, {10, 20, 16, 16} gives {18, 28}.
    static std::array<int32_t, 2> centre(tessel::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    bool drew(std::string_view icon) const { return !icons_named(icon).empty(); }
    void click(std::array<int32_t, 2> at) {
        left_click([&](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
    // Opens "more" and chooses the item.
    void choose_more(std::string_view item) {
        frame({.mouse_pos = {-10, -10}});
        ASSERT_TRUE(drew("more"));
        const std::array<int32_t, 2> more = centre(icons_named("more").front());
        click(more);
        frame({.mouse_pos = more});  // the menu takes its size from the frame before
        frame({.mouse_pos = more});
        // The menu sits at the window's right edge, where longer labels are cut: the
        // items are placed by the first and third.
        const tessel_harness::Glyph_Run* first = reader->find("Reset Node");
        ASSERT_NE(first, nullptr);
        const int32_t y0 = int32_t(first->y);
        const tessel_harness::Glyph_Run* third = reader->find("Reset Tab");
        ASSERT_NE(third, nullptr);
        // Half the distance from item 0 to item 2 gives one item's pitch; with y0 = 100 and the
        // third item at 140, the pitch is 20, and "Randomize Tab" (index 3) is clicked at y 163.
        const int32_t pitch = (int32_t(third->y) - y0) / 2;
        const std::array<std::string_view, 4> items = {"Reset Node", "Randomize Node", "Reset Tab", "Randomize Tab"};
        const int32_t index = int32_t(std::find(items.begin(), items.end(), item) - items.begin());
        // The +3 offsets move the click inside the item's text.
        click({int32_t(first->x) + 3, y0 + index * pitch + 3});
    }
    // Sets the search text directly instead of typing it, and takes effect from the next frame.
    void type_search(std::string text) { ui.parameter_search_text = std::move(text); }

    nodes::Node_Emitter* emitter = nullptr;
    std::vector<std::pair<std::string, tessel::Rect>> icons;
    // Filled by tests and emptied by frame() once performed.
    std::vector<std::string> commands;  // performed at the start of the next frame
    std::unique_ptr<tessel_harness::Glyph_Reader> reader = std::make_unique<tessel_harness::Glyph_Reader>(h);
};

TEST_F(Parameters_Panel, EditsReachTheEmitterUniformsInTheSameFrame) {
    frame({.mouse_pos = {-10, -10}});
    // The checkbox icons show the current value; "checkbox_true" means the emitter starts active.
    const std::vector<tessel::Rect> boxes = icons_named("checkbox_true");
    ASSERT_FALSE(boxes.empty()) << "the Activity tab's first row is the emitter's activity";
    const std::array<int32_t, 2> box = centre(boxes.front());
    // Precondition: an active emitter's uniform reads 1.
    ASSERT_EQ(emitter_uniforms(*emitter).emit_active, 1.0f);
    frame({.mouse_pos = box});
    frame({.mouse_pos = box});
    // Two hover frames let the panel window take the hover before the press.
    frame({.mouse_pos = box, .pressed = {Mouse_Button::Left}});
    float active_in_frame = -1;
    frame({.mouse_pos = box, .released = {Mouse_Button::Left}},
          [&] { active_in_frame = emitter_uniforms(*emitter).emit_active; });
    EXPECT_EQ(active_in_frame, 0.0f);
    EXPECT_FALSE(emitter->active);

    // "Duration of burst" is the next row: its slider starts where the check box does.
    const std::vector<tessel::Rect> resets = icons_named("reset");
    ASSERT_GE(resets.size(), 2u);
    // Row pitch taken from the first two reset icons, one per row.
    const int32_t pitch = resets[1].y - resets[0].y;
    const std::array<int32_t, 2> slider{boxes.front().x + 60, box[1] + pitch};
    const float pulse = emitter_uniforms(*emitter).emit_pulse_active;
    frame({.mouse_pos = slider});
    frame({.mouse_pos = slider});
    frame({.mouse_pos = slider, .pressed = {Mouse_Button::Left}});
    // Dragging 150 px right with the button held raises the value.
    frame({.mouse_pos = {slider[0] + 150, slider[1]}, .down = {Mouse_Button::Left}});
    float pulse_in_frame = pulse;
    frame({.mouse_pos = {slider[0] + 150, slider[1]}, .released = {Mouse_Button::Left}},
          [&] { pulse_in_frame = emitter_uniforms(*emitter).emit_pulse_active; });
    // 0.5 is the burst duration's default, as ResetTabResetsOnlyTheTabInView checks.
    EXPECT_GT(emitter->burst_duration, 0.5);
    EXPECT_GT(pulse_in_frame, pulse);
}

// What a user does to "Duration of burst" with playback paused: the cycler puts it on the
// timeline, a drag of its slider sets a key at the project time, and "Set Bounds" from the
// label's menu takes a typed maximum.
TEST_F(Parameters_Panel, CyclerAutoKeyAndBoundsOnDurationOfBurst) {
    settings.general.timeline_autokey = true;
    project.time = 1.5;
    // This test tracks hover itself: the window found under the mouse in one frame becomes the
    // hover in the next.
    tessel::Window* hover = nullptr;
    h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    tessel_harness::Glyph_Reader reader(h);
    // With the frame end's rule for windows (the one under the mouse is next frame's hover)
    // and typed text.
    const auto frame_with = [&](const tessel_harness::Frame_Input& input, std::u32string typed) {
        h.ctx()->lookup.active = true;
        h.begin_frame(input);
        if (hover != nullptr) h.ctx()->hover_window = hover;
        h.ctx()->pending_hover_window = nullptr;
        // Typed text is injected for this one frame and cleared before end_frame, so it is seen
        // once.
        h.ctx()->io.text.assign(typed.begin(), typed.end());
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_parameters_section(h.ctx(), &ui, nullptr);
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.push_back({std::string(item.str), item.rect});
        // Read after the section drew, so the window under the mouse this frame is applied at the
        // start of the next.
        hover = h.ctx()->pending_hover_window;
        h.ctx()->io.text.clear();
        h.end_frame();
    };
    const auto go = [&](const tessel_harness::Frame_Input& input) { frame_with(input, {}); };
    // Two hover frames, a press, then a release, so the widget is hovered before the button goes
    // down.
    const auto click_at = [&](std::array<int32_t, 2> at, Mouse_Button button = Mouse_Button::Left) {
        go({.mouse_pos = at});
        go({.mouse_pos = at});
        go({.mouse_pos = at, .pressed = {button}});
        go({.mouse_pos = at, .released = {button}});
    };
    const int64_t id = emitter->info->parameter_name_map.at("burst_duration");

    go({.mouse_pos = {-10, -10}});
    // Sorted by y: cyclers[0] is the activity row and cyclers[1] is the duration of burst row.
    const std::vector<tessel::Rect> cyclers = icons_named("circle");
    ASSERT_GE(cyclers.size(), 2u) << "rows 0 and 1 of the Activity tab: activity, duration of burst";
    const tessel::Rect cycler = cyclers[1];
    click_at(centre(cycler));
    // One click on the cycler switches the override to automation.
    ASSERT_EQ(graph::get_parameter_override(emitter, id), graph::Parameter_Override::Automation);

    // A point inside the same row's slider, measured from the cycler.
    const std::array<int32_t, 2> slider{cycler.x + 22 + 184 + 60, cycler.y + cycler.h / 2};
    go({.mouse_pos = slider});
    go({.mouse_pos = slider, .pressed = {Mouse_Button::Left}});
    go({.mouse_pos = {slider[0] + 100, slider[1]}, .down = {Mouse_Button::Left}});
    go({.mouse_pos = {slider[0] + 100, slider[1]}, .released = {Mouse_Button::Left}});
    const graph::Lane& lane = emitter->parameter_automation.at(id).lanes[0];
    // Dragging with autokey on and playback paused leaves one key on lane 0, placed at the project
    // time of 1.5.
    ASSERT_EQ(lane.keys.size(), 1u);
    EXPECT_DOUBLE_EQ(lane.keys[0]->position, 1.5);
    EXPECT_NE(emitter->burst_duration, 0.5);
    // The key stores a normalized value: denormalizing it against the current bounds gives the
    // parameter's value.
    EXPECT_NEAR(graph::denormalize_parameter_value(emitter, id, lane.keys[0]->value), emitter->burst_duration, 1e-9);

    const std::array<int32_t, 2> label{cycler.x + 22 + 20, slider[1]};
    // A right click on the label opens its context menu; the next two frames let it lay out before
    // "Set Bounds" is looked up.
    click_at(label, Mouse_Button::Right);
    for (int i = 0; i < 2; ++i) go({.mouse_pos = label});
    const tessel_harness::Glyph_Run* set_bounds = reader.find("Set Bounds");
    ASSERT_NE(set_bounds, nullptr);
    const std::array<int32_t, 2> entry{int32_t(set_bounds->x) + 3, int32_t(set_bounds->y) + 3};
    click_at(entry);
    // Three more frames let the bounds window open and lay out its fields.
    for (int i = 0; i < 3; ++i) go({.mouse_pos = entry});
    // The window's fields are its two 110 x 22 widgets: the minimum, then the maximum.
    std::vector<tessel::Rect> fields;
    for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
        if (item.type == tessel::Lookup_Item_Type::Rect && item.zindex > 0 && item.rect.w == 110 && item.rect.h == 22)
            fields.push_back(item.rect);
    ASSERT_EQ(fields.size(), 2u);
    // fields[1] is the maximum field, as the comment above states.
    const std::array<int32_t, 2> upper = centre(fields[1]);
    go({.mouse_pos = upper});
    // Press and release in one frame to focus the field.
    go({.mouse_pos = upper, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
    // Ctrl+A selects the existing text so the typed "20" replaces it; Return then commits.
    go({.mouse_pos = upper, .keys_pressed = {tessel::Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
    frame_with({.mouse_pos = upper}, U"20");
    go({.mouse_pos = upper, .keys_pressed = {tessel::Key::Return}});
    go({.mouse_pos = upper});
    // Only the maximum changed; the minimum stays 0.
    EXPECT_EQ(graph::get_parameter_bounds(emitter, id), (graph::Min_Max_Float{0, 20}));
    EXPECT_NEAR(graph::denormalize_parameter_value(emitter, id, lane.keys[0]->value), emitter->burst_duration, 1e-9)
        << "the key keeps its value through the new bounds";
}

TEST_F(Parameters_Panel, TwoSelectedEmittersAreEditedTogether) {
    auto* other = graph.add<nodes::Node_Emitter>();
    // Setting selected_node_ids directly puts two nodes under the panel's multi-node editor.
    ui.selected_node_ids = {emitter->id, other->id};  // what the graph editor leaves each frame
    tessel_harness::Glyph_Reader reader(h);
    frame({.mouse_pos = {-10, -10}});
    // The header announces the count of nodes being edited.
    EXPECT_NE(reader.find("(Editing 2 Nodes)"), nullptr);
    const std::vector<tessel::Rect> boxes = icons_named("checkbox_true");
    ASSERT_FALSE(boxes.empty()) << "both emitters are active: one check box for them";
    const std::array<int32_t, 2> box = centre(boxes.front());
    frame({.mouse_pos = box});
    frame({.mouse_pos = box});
    frame({.mouse_pos = box, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = box, .released = {Mouse_Button::Left}});
    // One click on the shared checkbox deactivates both emitters.
    EXPECT_FALSE(emitter->active);
    EXPECT_FALSE(other->active);
}

TEST_F(Parameters_Panel, NothingWithoutAnActiveNode) {
    graph::select_node(graph.ctx, nullptr);
    frame({.mouse_pos = {-10, -10}});
    // With no active node no parameter rows are drawn, so no reset icons appear.
    EXPECT_TRUE(icons_named("reset").empty());
}

TEST_F(Parameters_Panel, AutoKeyFollowsPlayAndRecording) {
    struct Case {
        bool playing, recording, autokey, expected;
    };
    // Paused with autokey gives true, playing without recording gives false even with autokey,
    // recording while playing gives true even without autokey, and all off gives false.
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, true, false},
                          Case{true, true, false, true}, Case{false, false, false, false}}) {
        project.playing = c.playing;
        project.recording = c.recording;
        settings.general.timeline_autokey = c.autokey;
        // auto_key is derived from project and settings each time a host is built, so no frame is
        // needed.
        EXPECT_EQ(parameters_host(&ui).auto_key, c.expected) << c.playing << c.recording << c.autokey;
    }
}

TEST_F(Parameters_Panel, EditParametersOpensTheNodesWindowWhichTakesShortcutsOnAPress) {
    // What the graph editor's "edit-parameters" leaves for the main window to open.
    const std::string title =
        std::string(tessel_graph_graph::node_display_label(emitter)) + "###parameters:" + std::to_string(emitter->id);
    tessel::Window* window = nullptr;
    h.begin_frame({});
    // The window id is the hash of the whole title, built the way the graph editor would build it.
    window = tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, title), 0);
    window->open = true;
    // An empty rect, so the next windows frame gives the window its size.
    window->rect = {};
    h.end_frame();
    bool drawn = false;
    const auto windows_frame = [&](const tessel_harness::Frame_Input& input) {
        h.ctx()->lookup.active = true;
        h.begin_frame(input);
        // The platform's frame step: the window that offered to take the hover last frame has it.
        if (h.ctx()->pending_hover_window != nullptr) h.ctx()->hover_window = h.ctx()->pending_hover_window;
        h.ctx()->pending_hover_window = nullptr;
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        ui_node_parameter_windows(h.ctx(), &ui);
        drawn = false;
        // Any "reset" lookup item means the window drew parameter rows.
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items) drawn |= item.str == "reset";
        h.end_frame();
    };
    windows_frame({});
    EXPECT_TRUE(drawn);
    ASSERT_GT(window->rect.w, 0);

    // A press beside the window leaves the shortcuts where they were; one inside gives them
    // to the window's panel.
    const tessel::Rect r = window->rect;
    // Cleared first, so the later checks show who set active_panel.
    h.ctx()->io.shortcuts.active_panel = nullptr;
    // A click 20 px beyond the window's bottom-right corner.
    left_click(windows_frame, {r.x + r.w + 20, r.y + r.h + 20});
    EXPECT_EQ(h.ctx()->io.shortcuts.active_panel, nullptr);
    // A click inside, 4 px above its bottom edge.
    left_click(windows_frame, {r.x + r.w / 2, r.y + r.h - 4});
    EXPECT_EQ(h.ctx()->io.shortcuts.active_panel, &window->panel);

    // The title's part after "###" names the window: a new label keeps it where it is.
    window->rect.x += 30;
    const tessel::Rect moved = window->rect;
    // Renaming changes only the visible part of the title, before "###".
    emitter->label = "Renamed emitter";
    windows_frame({});
    EXPECT_TRUE(drawn);
    EXPECT_EQ(window->rect.x, moved.x);
    EXPECT_EQ(window->rect.y, moved.y);
}

TEST_F(Parameters_Panel, ANewActiveNodeBringsNodeDetailsAndNoneKeepsTheTab) {
    auto* other = graph.add<nodes::Node_Emitter>();
    frame({.mouse_pos = {-10, -10}});
    // "switch-tab-to-favorites" selects tab 1, and it takes effect in the next frame().
    commands = {"switch-tab-to-favorites"};
    frame({.mouse_pos = {-10, -10}});
    EXPECT_EQ(ui.parameters_tab, 1);
    graph::select_node(graph.ctx, nullptr);
    frame({.mouse_pos = {-10, -10}});
    // Deselecting is not a new active node, so the tab stays.
    EXPECT_EQ(ui.parameters_tab, 1) << "no active node keeps the tab";
    graph::select_node(graph.ctx, other);
    frame({.mouse_pos = {-10, -10}});
    // Selecting a different node sends the panel back to tab 0.
    EXPECT_EQ(ui.parameters_tab, 0);
    commands = {"switch-tab-to-favorites"};
    frame({.mouse_pos = {-10, -10}});
    ASSERT_EQ(ui.parameters_tab, 1);
    commands = {"switch-tab-to-parameters"};
    frame({.mouse_pos = {-10, -10}});
    // "switch-tab-to-parameters" selects tab 0.
    EXPECT_EQ(ui.parameters_tab, 0);
}

TEST_F(Parameters_Panel, HeaderButtonsFollowTheTabAndTheActiveNode) {
    struct Case {
        int64_t tab;
        bool active;
        std::vector<std::string_view> icons;  // left to right
    };
    const Case cases[] = {
        {0, true, {"keyframe_outline", "more", "enter_fullscreen"}},
        {0, false, {"keyframe_outline", "enter_fullscreen"}},
        {1, true, {"enter_fullscreen"}},
        {1, false, {"enter_fullscreen"}},
    };
    // The alternate icons (solid keyframe, exit fullscreen) are included so that a wrong state
    // shows up as a name mismatch.
    const std::array<std::string_view, 5> header_icons = {"keyframe_outline", "keyframe_solid", "more",
                                                          "enter_fullscreen", "exit_fullscreen"};
    for (const Case& c : cases) {
        graph::select_node(graph.ctx, c.active ? emitter : nullptr);
        frame({.mouse_pos = {-10, -10}});  // takes the new active node's Node Details
        if (c.tab == 1) commands = {"switch-tab-to-favorites"};
        frame({.mouse_pos = {-10, -10}});
        frame({.mouse_pos = {-10, -10}});  // the buttons follow the tab of the frame before
        std::vector<std::pair<int32_t, std::string_view>> shown;
        for (std::string_view name : header_icons)
            for (const tessel::Rect& r : icons_named(name))
                if (r.y < 40) shown.push_back({r.x, name});
        // Pairs sort by x first, so the names come out left to right.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string_view> names;
        for (const auto& [x, name] : shown) names.push_back(name);
        EXPECT_EQ(names, c.icons) << c.tab << c.active;
        // Each case's last button toggles fullscreen.
        ASSERT_FALSE(shown.empty());
        ui.fullscreen_panel = 0;
        // Clicks 4 px into the rightmost button; fullscreen_panel becomes 2.
        click({shown.back().first + 4, icons_named(shown.back().second).front().y + 4});
        EXPECT_EQ(ui.fullscreen_panel, 2) << c.tab << c.active;
        ui.fullscreen_panel = 0;
    }
}

TEST_F(Parameters_Panel, SearchDrawsOnlyTheHeadersOfTabsWithMatches) {
    type_search("velocity transfer");
    frame({.mouse_pos = {-10, -10}});
    // Only the tab that has a match shows its header.
    EXPECT_NE(reader->find("Forces"), nullptr);
    for (std::string_view tab : {"Activity", "Transform", "Emission", "Pressure", "Visuals"})
        EXPECT_EQ(reader->find(tab), nullptr) << tab;
    // One reset icon means exactly one matching row is drawn.
    EXPECT_EQ(icons_named("reset").size(), 1u);

    type_search("no such words");
    frame({.mouse_pos = {-10, -10}});
    EXPECT_TRUE(drew("no_search_results"));
}

TEST_F(Parameters_Panel, TimelineOnlyFilterShowsTheAutomatedParametersOrItsNotice) {
    ui.parameters_timeline_only = true;
    frame({.mouse_pos = {-10, -10}});
    // With nothing automated, the filter shows the empty-timeline notice, and its header button
    // draws solid.
    EXPECT_TRUE(drew("empty_keyframes"));
    EXPECT_TRUE(drew("keyframe_solid"));
    type_search("duration");
    frame({.mouse_pos = {-10, -10}});
    EXPECT_FALSE(drew("empty_keyframes"));
    // With a search running, the no-results notice replaces the empty-timeline notice.
    EXPECT_TRUE(drew("no_search_results"));

    const int64_t id = emitter->info->parameter_name_map.at("burst_duration");
    // Cycling the override puts burst_duration on the timeline, so the filter then shows the
    // Activity tab and its one row.
    graph::cycle_parameter_override(emitter, id, false);
    ASSERT_TRUE(emitter->parameter_automation.contains(id));
    frame({.mouse_pos = {-10, -10}});
    EXPECT_NE(reader->find("Activity"), nullptr);
    EXPECT_EQ(icons_named("reset").size(), 1u);
}

TEST_F(Parameters_Panel, MoreMenuResetsAndRandomizesTheActiveNode) {
    auto* simulation = graph.add<nodes::Node_Simulation>();
    graph::select_node(graph.ctx, simulation);
    // A fixed seed makes the randomized values repeat from run to run.
    runtime::context().random.seed(83);
    choose_more("Randomize Node");
    int64_t changed = 0, ranges = 0;
    for (int64_t id = 0; id < int64_t(simulation->info->parameters.size()); ++id) {
        changed += !graph::is_parameter_default(simulation, id);
        const graph::Parameter_Ref ref = *graph::resolve_parameter(simulation, id);
        if (ref.info->type != &graph::kind_min_max_float && ref.info->type != &graph::kind_min_max_int) continue;
        // Range parameters hold two doubles, min then max; randomizing must keep them ordered.
        const double* pair = static_cast<const double*>(graph::parameter_value(ref));
        EXPECT_LE(pair[0], pair[1]) << ref.info->name;
        ++ranges;
    }
    // More than half of the parameters must move off their defaults; a few may land on them.
    EXPECT_GT(changed, int64_t(simulation->info->parameters.size()) / 2);
    // At least two range parameters must exist, so the ordering check above is actually exercised.
    EXPECT_GE(ranges, 2);

    // With a search the multi-node editor does not run: the tab's items have no entries.
    type_search("range");
    choose_more("Reset Tab");
    EXPECT_GT(std::count_if(simulation->info->parameters.begin(), simulation->info->parameters.end(),
                            [&, id = int64_t(0)](const auto&) mutable {
                                return !graph::is_parameter_default(simulation, id++);
                            }),
              0);
    choose_more("Reset Node");
    for (int64_t id = 0; id < int64_t(simulation->info->parameters.size()); ++id)
        EXPECT_TRUE(graph::is_parameter_default(simulation, id)) << simulation->info->parameters[size_t(id)].name;
}

TEST_F(Parameters_Panel, ResetTabResetsOnlyTheTabInView) {
    emitter->burst_duration = 3;  // Activity, the tab in view
    const int64_t rate = emitter->info->parameter_name_map.at("divergence_rate");
    // divergence_rate is put off its default on purpose; it must not be reset because it is not on
    // the tab in view.
    tessel_graph_parameters::randomize_parameter_value(emitter, rate);
    ASSERT_FALSE(graph::is_parameter_default(emitter, rate));
    choose_more("Reset Tab");
    // burst_duration returns to its default of 0.5.
    EXPECT_EQ(emitter->burst_duration, 0.5);
    EXPECT_FALSE(graph::is_parameter_default(emitter, rate));
}

TEST_F(Parameters_Panel, RandomizedListsAComponentRowPerComponent) {
    const auto show_randomized = [&] {
        frame({.mouse_pos = {-10, -10}});
        const tessel_harness::Glyph_Run* tab = reader->find("Randomized");
        ASSERT_NE(tab, nullptr);
        click({int32_t(tab->x) + 3, int32_t(tab->y) + 3});
        frame({.mouse_pos = {-10, -10}});
        // Tab 3 is Randomized.
        ASSERT_EQ(ui.parameters_tab, 3);
    };
    show_randomized();
    EXPECT_TRUE(drew("empty_random"));
    EXPECT_FALSE(drew("param_update")) << "no \"Randomize All\" without randomized parameters";

    const int64_t color = emitter->info->parameter_name_map.at("emitter_albedo");
    const int64_t scalar = emitter->info->parameter_name_map.at("burst_duration");
    // A color parameter lists one component row per channel.
    emitter->parameter_randomization[color] = graph::full_windows;
    frame({.mouse_pos = {-10, -10}});
    EXPECT_EQ(icons_named("param_update").size(), 3u) << "R, G and B";
    for (std::string_view component : {"R", "G", "B"}) EXPECT_NE(reader->find(component), nullptr) << component;
    // The three component rows share a single cycler.
    EXPECT_EQ(icons_named("param_random").size(), 1u) << "one cycler";
    // The label is cut to fit its place, so it is found by its shortened text.
    const tessel_harness::Glyph_Run* all = reader->find("Randomi...");  // "Randomize All", cut to its place
    ASSERT_NE(all, nullptr);
    const std::array<int32_t, 2> randomize_all{int32_t(all->x) + 3, int32_t(all->y) + 3};

    emitter->parameter_randomization.erase(color);
    emitter->parameter_randomization[scalar] = graph::full_windows;
    frame({.mouse_pos = {-10, -10}});
    EXPECT_EQ(icons_named("param_update").size(), 1u);
    // A scalar parameter has no component rows, so no "R" label appears.
    EXPECT_EQ(reader->find("R"), nullptr);

    bool asked = false;
    left_click([&](const tessel_harness::Frame_Input& input) {
        // The shortcut is checked inside each frame, because it is performed only in the frame of
        // the click.
        frame(input, [&] { asked |= tessel::shortcut_performed(h.ctx(), "randomize-parameters"); });
    }, randomize_all);
    EXPECT_TRUE(asked);
}

TEST_F(Parameters_Panel, TimelineClearAllAlsoClearsRowsTheSearchHides) {
    auto* other = graph.add<nodes::Node_Emitter>();
    for (graph::Node* node : {static_cast<graph::Node*>(emitter), static_cast<graph::Node*>(other)})
        for (std::string_view name : {"burst_duration", "burst_interval"})
            graph::cycle_parameter_override(node, node->info->parameter_name_map.at(name), false);
    frame({.mouse_pos = {-10, -10}});
    const tessel_harness::Glyph_Run* tab = reader->find("Timeline");
    ASSERT_NE(tab, nullptr);
    click({int32_t(tab->x) + 3, int32_t(tab->y) + 3});
    type_search("duration");
    frame({.mouse_pos = {-10, -10}});
    // Tab 2 is Timeline.
    ASSERT_EQ(ui.parameters_tab, 2);
    EXPECT_EQ(icons_named("reset").size(), 2u) << "one row of each node";
    const tessel_harness::Glyph_Run* clear = reader->find("Cl...");  // cut to the button
    ASSERT_NE(clear, nullptr);
    click({int32_t(clear->x) + 3, int32_t(clear->y) + 3});
    // Clear All also empties burst_interval, whose rows the search hides.
    EXPECT_TRUE(emitter->parameter_automation.empty());
    EXPECT_TRUE(other->parameter_automation.empty());
    frame({.mouse_pos = {-10, -10}});
    // With nothing left on the timeline, the clear button is gone.
    EXPECT_EQ(reader->find("Cl..."), nullptr);
}

TEST_F(Parameters_Panel, QuickListsGatherOnlyTheRootGraphsNodes) {
    graph::Context* inner = graph::new_context(&graph.registry);
    auto* nested = static_cast<nodes::Node_Emitter*>(graph::new_node(&graph.registry, graph::type_id_of<nodes::Node_Emitter>));
    // The nested emitter lives in a separate context, outside the root graph.
    graph::add_node_without_selecting(inner, nested);
    nested->parameter_favorites[1] = true;
    auto* plain = graph.add<nodes::Node_Emitter>();
    auto* starred = graph.add<nodes::Node_Emitter>();
    emitter->parameter_favorites[2] = true;
    starred->parameter_favorites[1] = true;
    const std::vector<tessel_graph_parameters::Parameters_List_Entry> entries = favorite_entries(graph.ctx);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].node, emitter);
    // Entries follow the root graph's add order, and the node without favorites (plain) is not
    // listed.
    EXPECT_EQ(entries[1].node, starred);
    EXPECT_NE(plain, nullptr);
    // The inner context is deleted so the nested node does not outlive the test.
    graph::delete_context(inner, true);
}

}  // namespace
}  // namespace fumorant2
