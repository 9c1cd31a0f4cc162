/*
 * Tests selection gestures, editing commands, group dragging, search and file drops in the graph
 * editor. Each is driven through whole frames, then read back from editor state and the graph. The
 * Selecting fixture offers gestures with different frame timing: band spreads a press, two held
 * frames and a release; quick_click delivers press and release in one frame; drag moves in a
 * single held frame; command queues a named shortcut and runs one frame. selected() turns the
 * selection into a set so order does not matter. Table-driven tests reset the selection and active
 * node before each case.
 */
#include "tessel/graph/graph/selection_commands.h"

#include <functional>
#include <set>

#include "editor_fixture.h"
#include "graph/graph.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/shortcuts.h"

namespace editor_test {
namespace {

using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel_graph_graph::Graph_Editor_Action;
using Point = std::array<int32_t, 2>;
using Mods = std::vector<Modifier_Key>;

struct Selecting : Editor {
    // The middle of a box's header: no pin and no toggle there.
    Point header_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        // Three pixels below the box's top at its horizontal centre hits the header; pins sit at
        // the sides and the enable toggle at the right end.
        return {r.x + r.w / 2, r.y + 3};
    }
    std::set<graph::Node*> selected() {
        const std::vector<graph::Node*> list = tessel_graph_graph::get_selected_nodes(state());
        // A set makes comparisons ignore selection order.
        return {list.begin(), list.end()};
    }
    void settle() {
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    // Modifiers are sent on every frame, so a held Ctrl applies from the first hover to the
    // release.
    void band(Point from, Point to, Mods mods = {}) {
        frame({.mouse_pos = from, .modifiers = mods});
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}, .modifiers = mods});
    }
    // Press and release reach the program in one frame.
    void quick_click(Point at, Mods mods = {}) {
        frame({.mouse_pos = at, .modifiers = mods});
        frame({.mouse_pos = at, .modifiers = mods});
        // Press and release share this frame, which exercises code that must notice a click
        // without any frame where the button is down.
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = at, .modifiers = mods});
    }
    void drag(Point from, Point by) {
        // by is a pixel offset, so the release point is from plus by; the move happens in one held
        // frame.
        const Point to{from[0] + by[0], from[1] + by[1]};
        frame_at(from);
        frame_at(from);
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }
    // A command from a key chord or a menu, seen by the editor's next frame.
    void command(std::string_view name) {
        // The shortcut is only queued; the following frame is where the editor acts on it.
        tessel::perform_shortcut(h.ctx(), name);
        frame_at({-10, -10});
    }
    // A click near the canvas corner, away from every box, gives the canvas panel focus for
    // editing commands; it also clears the selection.
    void focus_canvas() { click({2, 2}); }
};

TEST_F(Selecting, ClicksAndBands) {
    graph::Node *a = add<Node_Shape>(0, 0), *b = add<Node_Shape>(200, 0), *c = add<Node_Shape>(400, 0);
    settle();
    // Empty canvas below the boxes, and points left of, between and right of them.
    const int32_t below = rect_of(a).y + rect_of(a).h + 40;
    // a_b is 5 pixels left of b, so a_b + 10 reaches 5 pixels into b. The bands below therefore
    // only partly cover b, and b still counts as touched.
    const int32_t left = rect_of(a).x - 20, a_b = rect_of(b).x - 5, right = rect_of(c).x + rect_of(c).w + 20;
    const int32_t above = rect_of(a).y - 20;
    struct Case {
        const char* name;
        std::function<void(Selecting&)> before, gesture;
        std::set<graph::Node*> expected;
    };
    const Case cases[] = {
        {"a click selects one", [](Selecting&) {}, [&](Selecting& t) { t.click(t.header_of(a)); }, {a}},
        {"a click replaces", [&](Selecting& t) { t.click(t.header_of(b)); },
         [&](Selecting& t) { t.click(t.header_of(a)); }, {a}},
        {"Ctrl-click adds", [&](Selecting& t) { t.click(t.header_of(b)); },
         [&](Selecting& t) { t.click(t.header_of(a), {Modifier_Key::Ctrl}); }, {a, b}},
        {"Ctrl-click removes", [&](Selecting& t) {
             t.click(t.header_of(a));
             t.click(t.header_of(b), {Modifier_Key::Ctrl});
         },
         [&](Selecting& t) { t.click(t.header_of(a), {Modifier_Key::Ctrl}); }, {b}},
        {"a click inside a multi-selection keeps it", [&](Selecting& t) {
             t.click(t.header_of(a));
             t.click(t.header_of(b), {Modifier_Key::Ctrl});
         },
         [&](Selecting& t) { t.click(t.header_of(a)); }, {a, b}},
        {"a plain band replaces", [&](Selecting& t) { t.click(t.header_of(c)); },
         [&](Selecting& t) { t.band({left, below}, {a_b + 10, above}); }, {a, b}},
        {"a Ctrl band toggles against the selection before it", [&](Selecting& t) {
             t.click(t.header_of(a));
             t.click(t.header_of(b), {Modifier_Key::Ctrl});
         },
         [&](Selecting& t) { t.band({right, below}, {a_b + 10, above}, {Modifier_Key::Ctrl}); }, {a, c}},
        {"a click on empty canvas clears", [&](Selecting& t) { t.click(t.header_of(a)); },
         [&](Selecting& t) { t.click({left, below}); }, {}},
        {"a quick click on empty canvas clears", [&](Selecting& t) { t.click(t.header_of(a)); },
         [&](Selecting& t) { t.quick_click({left, below}); }, {}},
        {"a quick Ctrl-click on empty canvas keeps", [&](Selecting& t) { t.click(t.header_of(a)); },
         [&](Selecting& t) { t.quick_click({left, below}, {Modifier_Key::Ctrl}); }, {a}},
        {"a quick click on a box selects it alone", [&](Selecting& t) { t.click(t.header_of(b)); },
         [&](Selecting& t) { t.quick_click(t.header_of(a)); }, {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection and active node are cleared directly rather than through a gesture, so
        // each case starts from nothing selected.
        state()->selection.selected.clear();
        g->active_node_id = 0;
        settle();
        c.before(*this);
        c.gesture(*this);
        EXPECT_EQ(selected(), c.expected);
    }
}

TEST_F(Selecting, ActiveNodeFollowsASingleSelection) {
    graph::Node *a = add<Node_Shape>(0, 0), *b = add<Node_Shape>(200, 0);
    // b starts at the top z index, so raising a has to lift it above b.
    b->z_index = 7;
    g->top_z_index = 7;
    settle();
    click(header_of(a));
    EXPECT_EQ(g->active_node_id, a->id);
    // Clicking a makes it active and gives it the graph's top z index.
    EXPECT_EQ(a->z_index, g->top_z_index);
    EXPECT_EQ(selected_ids, std::vector<uint64_t>{a->id});
    click(header_of(b), {Modifier_Key::Ctrl});
    // A second selected node leaves no single active node, so the id falls back to 0.
    EXPECT_EQ(g->active_node_id, 0u);
    EXPECT_EQ(selected_ids.size(), 2u);

    // The program making a node active selects it in the editor.
    graph::select_node(g, a);
    settle();
    EXPECT_EQ(selected(), std::set<graph::Node*>{a});
    EXPECT_EQ(g->active_node_id, a->id);
}

TEST_F(Selecting, DeletedItemLeavesTheSelection) {
    graph::Node *a = add<Node_Shape>(0, 0), *b = add<Node_Shape>(200, 0), *c = add<Node_Shape>(400, 0);
    settle();
    click(header_of(a));
    click(header_of(b), {Modifier_Key::Ctrl});
    click(header_of(c), {Modifier_Key::Ctrl});
    // The node is first taken off the graph's list and then deleted; the next frames must drop its
    // stale selection entry.
    g->nodes.erase(g->nodes.begin());
    graph::delete_node(a);
    settle();
    EXPECT_EQ(state()->selection.selected.size(), 2u);
    EXPECT_EQ(selected(), (std::set<graph::Node*>{b, c}));
}

TEST_F(Selecting, GroupDragMovesWhatItHoldsOnce) {
    graph::Node *inside = add<Node_Shape>(20, 60), *inner = add<Node_Shape>(320, 60), *outside = add<Node_Shape>(900, 60);
    // The outer group, from 0 to 700 by 0 to 300, holds inside, inner, the note and the inner
    // group; inner also lies inside the inner group; outside at x 900 lies beyond both groups.
    auto* outer_group = new graph::Group{.pos = {0, 0}, .size = {700, 300}};
    auto* inner_group = new graph::Group{.pos = {300, 20}, .size = {300, 200}};
    auto* note = new graph::Note{.pos = {40, 200}, .size = {100, 50}};
    g->groups = {outer_group, inner_group};
    g->notes = {note};
    settle();
    // The group and a node inside it selected: the node moves once all the same.
    click(header_of(inside));
    // The group is added to a selection that already holds inside, so inside is both selected
    // itself and held by a selected group.
    selection::select(&state()->selection, graph::Entity_Ptr(outer_group));
    const double scale = state()->scale;
    drag(header_of(inside), {30, 20});
    // Screen pixels are divided by the view scale to get graph units, so with scale 2 the offset
    // is 15 by 10. Every held item moves by that amount exactly once.
    const double dx = 30 / scale, dy = 20 / scale;
    EXPECT_DOUBLE_EQ(inside->pos[0], 20 + dx);
    EXPECT_DOUBLE_EQ(inside->pos[1], 60 + dy);
    EXPECT_DOUBLE_EQ(inner->pos[0], 320 + dx);
    EXPECT_DOUBLE_EQ(inner_group->pos[0], 300 + dx);
    EXPECT_DOUBLE_EQ(outer_group->pos[1], 0 + dy);
    EXPECT_DOUBLE_EQ(note->pos[0], 40 + dx);
    EXPECT_DOUBLE_EQ(outside->pos[0], 900);
}

// The drag protection holds the box while the pointer starts off, and the button may go
// up in a frame that also moved: the box still ends where the pointer let go.
TEST_F(Selecting, DraggedBoxEndsUnderThePointer) {
    graph::Node* node = add<Node_Shape>(20, 60);
    settle();
    const Point from = header_of(node);
    const auto at = [&](int32_t dx, int32_t dy) { return Point{from[0] + dx, from[1] + dy}; };
    frame_at(from);
    frame_at(from);
    tessel::Io& io = h.ctx()->io;
    // Drag protection is on only for the first small move of (3, 2), which must not shift the box
    // on its own.
    io.mouse_drag_protection = true;
    frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = at(3, 2), .down = {Mouse_Button::Left}});
    io.mouse_drag_protection = false;
    frame({.mouse_pos = at(20, 10), .down = {Mouse_Button::Left}});
    // The release frame also moves the pointer to (30, 20); the final position must include that
    // last move.
    frame({.mouse_pos = at(30, 20), .released = {Mouse_Button::Left}});
    const double scale = state()->scale;
    EXPECT_DOUBLE_EQ(node->pos[0], 20 + 30 / scale);
    EXPECT_DOUBLE_EQ(node->pos[1], 60 + 20 / scale);
}

TEST_F(Selecting, SearchSelectsMatchesAndCentresOne) {
    graph::Node* emitter = add<Node_Emitter>(600, 400);
    graph::Node* shape = add<Node_Shape>(0, 0);
    settle();
    click(header_of(shape));
    // Setting the fixture's search fields replaces the earlier shape selection with the node whose
    // name matches.
    search_active = true;
    search = "emit";
    settle();
    EXPECT_EQ(selected(), std::set<graph::Node*>{emitter});
    const tessel::Rect r = rect_of(emitter);
    // The matched node is centred in the canvas to within one pixel.
    EXPECT_NEAR(r.x + r.w / 2, canvas.w / 2, 1);
    EXPECT_NEAR(r.y + r.h / 2, canvas.h / 2, 1);
    search = "";
    settle();
    // Clearing the search empties the selection rather than restoring the shape.
    EXPECT_TRUE(selected().empty());
}

TEST_F(Selecting, Commands) {
    graph::Node *e1 = add<Node_Emitter>(0, 0), *e2 = add<Node_Emitter>(300, 0), *shape = add<Node_Shape>(0, 200);
    settle();
    focus_canvas();

    // Editing commands wait for the canvas focus; toggling runs anyway.
    h.ctx()->io.shortcuts.active_panel = nullptr;
    command("select-all");
    EXPECT_TRUE(selected().empty());
    h.ctx()->io.shortcuts.performed.clear();  // before it could reach the canvas after all
    click(header_of(e1));
    click(header_of(e2), {Modifier_Key::Ctrl});
    h.ctx()->io.shortcuts.active_panel = nullptr;
    // Toggling works without focus and flips every selected node; running it twice turns them back
    // on.
    command("toggle-selected-nodes");
    EXPECT_FALSE(e1->on);
    EXPECT_FALSE(e2->on);
    command("toggle-selected-nodes");
    EXPECT_TRUE(e1->on && e2->on);

    // "rename" needs exactly one selected node.
    focus_canvas();
    click(header_of(e1));
    click(header_of(e2), {Modifier_Key::Ctrl});
    // With two nodes selected, rename starts no label edit.
    command("rename");
    EXPECT_EQ(state()->label_edit_node, nullptr);
    focus_canvas();
    click(header_of(e2));
    command("rename");
    EXPECT_EQ(state()->label_edit_node, e2);

    command("edit-parameters");
    // The parameters window title joins the node type's name, a ### separator and the node id.
    EXPECT_EQ(parameters_window, "Emitter###parameters:" + std::to_string(e2->id));

    click(header_of(shape));
    command("select-all");
    EXPECT_EQ(selected(), (std::set<graph::Node*>{e1, e2, shape}));
    // delete after select-all removes all three nodes.
    command("delete");
    EXPECT_TRUE(g->nodes.empty());
}

TEST_F(Selecting, CtrlOnTheEnableToggleReachesSelectedToggleableNodesOnly) {
    graph::Node *e1 = add<Node_Emitter>(0, 0), *e2 = add<Node_Emitter>(300, 0), *e3 = add<Node_Emitter>(0, 300);
    graph::Node* shape = add<Node_Shape>(300, 300);
    settle();
    click(header_of(e1));
    click(header_of(e2), {Modifier_Key::Ctrl});
    click(header_of(shape), {Modifier_Key::Ctrl});
    const tessel::Rect r = rect_of(e1);
    // The header height is Spacing_Y plus Height. The click hits the centre of a header-sized
    // square at the box's right end, where the enable toggle sits.
    const int32_t header = h.ctx()->style.size(tessel::Size_Id::Spacing_Y) + h.ctx()->style.size(tessel::Size_Id::Height);
    click({r.x + r.w - header / 2, r.y + header / 2}, {Modifier_Key::Ctrl});
    EXPECT_FALSE(e1->on);
    EXPECT_FALSE(e2->on);
    // e3 is not selected, and shape, though selected, is still on, so Ctrl on the toggle reaches
    // only selected emitters.
    EXPECT_TRUE(e3->on);
    EXPECT_TRUE(shape->on);
}

TEST_F(Selecting, DroppedFiles) {
    emitter.import_file_ext = {"obj"};
    // The emitter takes obj with a limit of one instance, so the target already uses that limit;
    // the camera takes obj and png.
    emitter.max_instances = 1;
    camera.import_file_ext = {"obj", "png"};
    graph::Node* target = add<Node_Emitter>(0, 0);
    settle();
    const Point empty{rect_of(target).x + rect_of(target).w + 60, rect_of(target).y + 30};
    struct Case {
        const char* name;
        std::string path;
        bool over_node;
        bool imports, new_node;
    };
    const Case cases[] = {
        {"into the node under the mouse", "mesh.obj", true, true, false},
        {"a node that refuses it", "photo.png", true, false, false},
        {"on empty canvas", "mesh.OBJ", false, true, true},
        {"an extension no type takes", "notes.txt", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = g->nodes.size();
        const Point at = c.over_node ? header_of(target) : empty;
        frame_at(at);
        frame_at(at);
        // first.png is dropped alongside every path, yet the expected results depend only on the
        // case's path, the last entry. Otherwise the png would import in the notes.txt case.
        h.ctx()->io.dropped_files = {"first.png", c.path};
        frame_at(at);
        h.ctx()->io.dropped_files.clear();
        const tessel_graph_graph::Graph_Editor_Result result = config.result;
        // result is the editor's report for this frame: an import names the receiving node, and
        // refusal or no taker gives None.
        EXPECT_EQ(result.kind, c.imports ? Graph_Editor_Action::Import_File : Graph_Editor_Action::None);
        ASSERT_EQ(g->nodes.size(), before + (c.new_node ? 1 : 0));
        if (!c.new_node) {
            if (c.imports) EXPECT_EQ(result.node_id, target->id);
            continue;
        }
        // The first type that takes the file, at the mouse, over its type's limit.
        graph::Node* made = g->nodes.back();
        // The uppercase .OBJ still matches; the emitter is chosen over the camera, which also
        // takes obj.
        EXPECT_EQ(made->info, &emitter);
        // The new node exceeds the emitter's limit of one, so it is created disabled, yet it still
        // becomes active.
        EXPECT_TRUE(made->disabled);
        EXPECT_EQ(result.node_id, made->id);
        EXPECT_EQ(g->active_node_id, made->id);
        settle();
        // After settling, the new box's top-left corner sits at the drop point to within one
        // pixel.
        EXPECT_NEAR(rect_of(made).x, empty[0], 1);
        EXPECT_NEAR(rect_of(made).y, empty[1], 1);
        EXPECT_EQ(g->active_node_id, made->id);
    }
}

}  // namespace
}  // namespace editor_test
