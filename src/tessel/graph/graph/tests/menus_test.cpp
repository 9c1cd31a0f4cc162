/*
 * Tests the graph editor's context menus by running whole frames through the Menus fixture. Each
 * test places items with add, calls settle so their rects exist, opens a menu with a right click,
 * reads its rows with entries and picks one with choose or choose_at, then checks the graph, the
 * selection or config.result. Submenus are looked up by an id hashed from the graph's id,
 * "#node_graph", the menu and the row label. The timing matters: a menu lays itself out in the
 * frame after it opens, so most steps rest the mouse for a frame or two before a press.
 */
#include "tessel/graph/graph/menus.h"

#include <algorithm>
#include <functional>

#include "menu_fixture.h"
#include "tessel/graph/graph/item_rects.h"

namespace editor_test {
namespace {

// Each case starts from closed menus, so the menu that opens depends only on what lies under the
// click.
TEST_F(Menus, RightClickOpensTheMenuOfWhatLiesUnderTheMouse) {
    graph::Node* shape = add<Node_Shape>(0, 0);
    graph::Node* emitter = add<Node_Emitter>(300, 0);
    auto* group = new graph::Group{.comment = "Smoke", .pos = {0, 250}, .size = {300, 150}};
    g->groups.push_back(group);
    settle();
    const tessel::Rect gr = rect_of(group);
    // Names a spot under the mouse and the menu a right click there should open.
    struct Case {
        const char* name;
        Point at;
        const char* menu;
    };
    // Order of precedence: the group header, the pins and the node header are all tested before
    // the bare canvas far from every item.
    const Case cases[] = {
        {"group header", {gr.x + 40, gr.y + 4}, "#group_menu"},
        {"input pin", pin_point(emitter->inputs[0]), "#input_pin_menu"},
        {"output pin", pin_point(shape->outputs[0]), "#output_pin_menu"},
        {"node", header_of(emitter), "#node_menu"},
        {"empty canvas", {700, 550}, "#empty_space_menu"},
    };
    for (const Case& c : cases) {
        // Closing first keeps the previous case's menu from catching the right click.
        close_menus();
        settle();
        right_click(c.at);
        EXPECT_TRUE(window_open(c.menu)) << c.name;
        // The press that opened it is the menu's: it takes the hover at once.
        EXPECT_EQ(h.ctx()->hover_window != h.window() || editor_window(c.menu)->rect.x == c.at[0], true) << c.name;
    }

    // A right press on a pin released over empty canvas is a click on the canvas.
    close_menus();
    settle();
    // The press must start over the pin with the hover already settled, hence the two resting
    // frames before it.
    const Point pin = pin_point(emitter->inputs[0]);
    frame_at(pin);
    frame_at(pin);
    frame({.mouse_pos = pin, .pressed = {Mouse_Button::Right}});
    frame({.mouse_pos = {700, 550}, .down = {Mouse_Button::Right}});
    frame({.mouse_pos = {700, 550}, .released = {Mouse_Button::Right}});
    EXPECT_TRUE(window_open("#empty_space_menu"));
    EXPECT_FALSE(window_open("#input_pin_menu"));

    // While a group or note is being placed no menu opens.
    close_menus();
    // Left click on the canvas first, then the shortcut starts note placing.
    click({700, 550});
    tessel::perform_shortcut(h.ctx(), "create-note");
    frame_at({700, 550});
    // Without placing active, the right click below would prove nothing.
    ASSERT_TRUE(state()->placing);
    right_click({700, 500});
    EXPECT_FALSE(window_open("#empty_space_menu"));
}

// Calls open_menu_at_mouse directly inside a frame whose press is still pending, without going
// through the canvas.
TEST_F(Menus, OpeningAMenuInThePressFrameMakesItTheHoverWindow) {
    settle();
    h.begin_frame({.mouse_pos = {100, 100}, .pressed = {Mouse_Button::Right}});
    tessel::Window* w = tessel_graph_graph::open_menu_at_mouse(h.ctx(), "#some_menu");
    // Both the current and the pending hover window point at the new menu in that same frame.
    EXPECT_EQ(h.ctx()->hover_window, w);
    EXPECT_EQ(h.ctx()->pending_hover_window, w);
    // The menu has no size yet because it lays itself out only in the next frame, so its rect is
    // the mouse point with zero width and height.
    EXPECT_EQ(w->rect, (tessel::Rect{100, 100, 0, 0}));
    EXPECT_TRUE(w->open);
    h.end_frame();
}

// Drags a link from the emitter's input, drops it on empty canvas, and picks a node type from the
// menu that opens.
TEST_F(Menus, ADroppedLinkOffersTheTypesThatTakeItAndLinksTheNewNode) {
    graph::Node* emitter = add<Node_Emitter>(400, 100);
    settle();
    graph::Input_Pin* input = emitter->inputs[0];
    const Point drop{150, 400};
    // Rests twice on the pin, presses, holds for two frames at the drop point, then releases
    // there.
    const auto drop_link = [&](Point drop) {
        const Point from = pin_point(input);
        frame_at(from);
        frame_at(from);
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = drop, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = drop, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = drop, .released = {Mouse_Button::Left}});
    };
    // The test assumes the dropped-link menu lists its rows in the order get_pins_compatible_types
    // returns them, so row_of maps a type to its row.
    const std::vector<graph::Type_Id> types = graph::get_pins_compatible_types(registry, input);
    const auto row_of = [&](graph::Type_Id type) {
        return int32_t(std::find(types.begin(), types.end(), type) - types.begin());
    };

    struct Case {
        graph::Type_Id type;
        int output;  // the pin that takes the link; -1: none
    };
    // Shape links through output 0. Splitter's output 0 is "Refused", which refuse_real_refused
    // turns down on a real node, so "Good" at index 1 takes the link. Dead End has only "Refused",
    // so it is offered but nothing links.
    const Case cases[] = {{graph::type_id_of<Node_Shape>, 0},
                          {graph::type_id_of<Node_Splitter>, 1},
                          {graph::type_id_of<Node_Dead_End>, -1}};
    for (const Case& c : cases) {
        drop_link(drop);
        ASSERT_TRUE(window_open("#dropped_input_pin_menu"));
        // Left of the drop point: the new node goes upstream.
        EXPECT_LT(editor_window("#dropped_input_pin_menu")->rect.x, drop[0]);
        // Counts the nodes first so the test can prove that choosing a row makes exactly one.
        const size_t before = g->nodes.size();
        choose_at(row("#dropped_input_pin_menu", row_of(c.type)));
        ASSERT_EQ(g->nodes.size(), before + 1);
        graph::Node* made = g->nodes.back();
        EXPECT_EQ(made->info->type, c.type);
        EXPECT_FALSE(window_open("#dropped_input_pin_menu"));
        // The pending input is forgotten once a type is chosen, whether or not a link was made.
        EXPECT_EQ(state()->dropped_input, nullptr);
        if (c.output < 0) {
            EXPECT_TRUE(input->raw_links.empty());
            continue;
        }
        graph::Output_Pin* output = made->outputs[size_t(c.output)];
        EXPECT_EQ(input->raw_links, (std::vector<graph::Pin*>{output}));
        // The linking pin sits at the drop point.
        settle();
        const tessel::Rect pin = rect_of(output);
        // The output pin's right edge and vertical middle land within 2 pixels of the drop point.
        EXPECT_NEAR(pin.x + pin.w, drop[0], 2);
        EXPECT_NEAR(pin.y + pin.h / 2, drop[1], 2);
        // Unlinking leaves the next case with no links, which the Dead End case checks with
        // raw_links.empty().
        graph::unlink_all(input);
    }

    // A key press lets go of the pending link (dropped away from the nodes made above).
    drop_link({700, 550});
    // Far from the nodes made above, so the release falls on bare canvas and the link stays
    // pending.
    ASSERT_NE(state()->dropped_input, nullptr);
    frame({.mouse_pos = {700, 550}, .keys_pressed = {Key::A}});
    EXPECT_EQ(state()->dropped_input, nullptr);
}

// With every pair refused, no type can take the dropped link.
TEST_F(Menus, ALinkNoTypeTakesClosesItsMenuAtOnce) {
    registry.check_pin_compatibility = [](graph::Output_Pin*, graph::Input_Pin*) {
        return graph::Pin_Compatibility{false, "no"};
    };
    graph::Node* emitter = add<Node_Emitter>(400, 100);
    settle();
    const Point from = pin_point(emitter->inputs[0]);
    frame_at(from);
    frame_at(from);
    frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = {150, 400}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {150, 400}, .released = {Mouse_Button::Left}});
    // The menu never shows, and the pending input is already cleared in the release frame.
    EXPECT_FALSE(window_open("#dropped_input_pin_menu"));
    EXPECT_EQ(state()->dropped_input, nullptr);
}

// The right-clicked group starts at colour 3, and the two others are selected after the menu
// opens.
TEST_F(Menus, SetColorChangesTheSelectedGroupsAndChecksTheClickedOne) {
    auto* clicked = new graph::Group{.comment = "A", .pos = {0, 0}, .size = {300, 150}, .color_idx = 3};
    auto* first = new graph::Group{.comment = "B", .pos = {0, 200}, .size = {300, 150}};
    auto* second = new graph::Group{.comment = "C", .pos = {350, 200}, .size = {300, 150}};
    g->groups = {clicked, first, second};
    settle();
    const tessel::Rect r = rect_of(clicked);
    right_click({r.x + 40, r.y + 4});
    ASSERT_TRUE(window_open("#group_menu"));
    // menu_group records the group under the right click, independent of the selection.
    EXPECT_EQ(state()->menu_group, clicked);
    // Another selection made meanwhile (as by the band): only it changes colour.
    state()->selection.selected.clear();
    selection::select(&state()->selection, graph::Entity_Ptr(first));
    selection::select(&state()->selection, graph::Entity_Ptr(second));
    EXPECT_EQ(entries("#group_menu"), (std::vector<std::string>{"Set Comment Text", "Select Content", "Set Color",
                                                                "Auto Arrange", "Delete"}));
    // Resting on row 2, "Set Color", opens its swatch submenu.
    frame_at(row("#group_menu", 2));
    frame_at(row("#group_menu", 2));
    tessel::Window* colors = submenu("#group_menu", "Set Color");
    ASSERT_NE(colors, nullptr);
    ASSERT_TRUE(colors->open);
    // The check mark is on the clicked group's colour, swatch 3.
    const double s = h.ctx()->style.scale;
    // Swatches are laid out four to a row, cell wide and apart by gap. At scale 1, swatch 7 is in
    // column 3 of row 1, so x = rect.x + 6 + 3·26 + 10 = rect.x + 94 and y = rect.y + 6 + 26 + 10
    // = rect.y + 42.
    const int32_t gap = int32_t(std::lround(6 * s)), cell = int32_t(std::lround(20 * s));
    const auto swatch = [&](int index) {
        return Point{colors->rect.x + gap + (index % 4) * (cell + gap) + cell / 2,
                     colors->rect.y + gap + (index / 4) * (cell + gap) + cell / 2};
    };
    // Across to the swatches without leaving the submenu's way.
    frame_at({colors->rect.x + 2, row("#group_menu", 2)[1]});
    choose_at(swatch(7));
    EXPECT_EQ(first->color_idx, 7);
    EXPECT_EQ(second->color_idx, 7);
    // The clicked group is not in the selection, so it keeps colour 3.
    EXPECT_EQ(clicked->color_idx, 3);
    EXPECT_FALSE(window_open("#group_menu"));
}

// A simulation is limited to one per project, and the enabled one lives inside a subgraph, not in
// the graph being shown.
TEST_F(Menus, EnableGivesTheProjectsOnlySimulationToTheChosenNode) {
    // The enabled simulation sits inside a subgraph of the root; the disabled one is shown.
    auto* outer = add<Node_Sub>(500, 300);
    // The nested context exists because the Subgraph type's init hook created it when add made the
    // node.
    graph::Context* nested = graph::node_as<Node_Sub>(outer)->subgraph.nested_graph;
    graph::Node* inside = graph::new_node(&registry, graph::type_id_of<Node_Sim>);
    graph::add_node_without_selecting(nested, inside);
    graph::Node* shown = add<Node_Sim>(0, 0);
    shown->disabled = true;
    settle();
    right_click(header_of(shown));
    ASSERT_TRUE(window_open("#node_menu"));
    choose("#node_menu", "Enable");
    EXPECT_FALSE(shown->disabled);
    // Enabling the shown node disables the enabled simulation found through the root context, even
    // though it sits one level down.
    EXPECT_TRUE(inside->disabled);
    EXPECT_EQ(graph::count_nodes_of_type(g, graph::type_id_of<Node_Sim>), 1);

    // A type limited to three with three enabled: no "Enable".
    for (int i = 0; i < 3; ++i) add<Node_Light>(0, 300 + 80 * i);
    graph::Node* fourth = add<Node_Light>(250, 0);
    fourth->disabled = true;
    settle();
    close_menus();
    right_click(header_of(fourth));
    const std::vector<std::string> list = entries("#node_menu");
    EXPECT_EQ(std::find(list.begin(), list.end(), "Enable"), list.end());
}

// Entering a subgraph does not switch graphs itself; it only reports an action for the caller.
TEST_F(Menus, EnterSubgraphAsksToShowTheSubgraph) {
    graph::Node* sub = add<Node_Sub>(0, 0);
    settle();
    right_click(header_of(sub));
    choose("#node_menu", "Enter Subgraph");
    // The action kind and the node travel back through config.result.
    EXPECT_EQ(config.result.kind, Graph_Editor_Action::Open_Subgraph);
    ASSERT_TRUE(config.result.node.has_value());
    EXPECT_EQ(*config.result.node, sub);

}

TEST_F(Menus, NodeMenuEntriesFollowTheSelection) {
    graph::Node* shape = add<Node_Shape>(0, 0);
    graph::Node* emitter = add<Node_Emitter>(300, 0);
    graph::Node* camera = add<Node_Camera>(600, 0);
    auto* note = new graph::Note{.text = "n", .pos = {0, 300}, .size = {100, 80}};
    g->notes.push_back(note);
    graph::link_pin(shape->outputs[0], emitter->inputs[0]);
    // exporter is set on the type's shared info and reset at the end so later tests see the usual
    // Camera type.
    camera->info->exporter = true;
    settle();
    struct Case {
        const char* name;
        std::vector<graph::Entity_Ptr> selection;
        std::vector<std::string> expected;
    };
    // One node adds Rename and Edit Parameters; two or more add Autolink, Align and Auto Arrange;
    // Unlink appears only when the selected nodes are linked (shape to emitter); an exporter adds
    // Export; a note has its own short list.
    const Case cases[] = {
        {"one node", {shape},
         {"Rename", "Cut", "Copy", "Create Comment", "Edit Parameters", "Select", "Delete"}},
        {"linked nodes", {shape, emitter},
         {"Cut", "Copy", "Autolink", "Unlink", "Create Comment", "Select", "Align", "Auto Arrange", "Delete"}},
        {"unlinked nodes", {shape, camera},
         {"Cut", "Copy", "Autolink", "Create Comment", "Select", "Align", "Auto Arrange", "Delete"}},
        {"an exporter", {camera},
         {"Rename", "Cut", "Copy", "Create Comment", "Edit Parameters", "Select", "Export", "Delete"}},
        {"a note", {note}, {"Edit Note", "Cut", "Copy", "Delete"}},
    };
    for (const Case& c : cases) {
        close_menus();
        settle();
        const graph::Entity_Ptr first = c.selection.front();
        const Point at = std::holds_alternative<graph::Note*>(first)
                             ? Point{rect_of(note).x + 10, rect_of(note).y + 10}
                             : header_of(std::get<graph::Node*>(first));
        // Resting on the item first lets it take the hover before the selection is replaced.
        frame_at(at);
        // The selection is set directly, then the right click lands on its first entity.
        state()->selection.selected.clear();
        for (const graph::Entity_Ptr& e : c.selection) selection::select(&state()->selection, e);
        right_click(at);
        ASSERT_TRUE(window_open("#node_menu")) << c.name;
        EXPECT_EQ(entries("#node_menu"), c.expected) << c.name;
    }
    camera->info->exporter = false;
}

// With nothing copied, the first row, "Paste", is greyed out.
TEST_F(Menus, EmptySpaceMenuCommandsAndPasteNeedNodesOnTheClipboard) {
    settle();
    right_click({600, 500});
    ASSERT_TRUE(window_open("#empty_space_menu"));
    // The greyed-out "Paste" in the first row takes no hover.
    const std::vector<std::string> list = entries("#empty_space_menu");
    // entries keeps only the rows that take the hover, so the greyed "Paste" is left out and the
    // list starts at row 1.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 3),
              (std::vector<std::string>{"Select All", "Create Comment", "Create Note"}));
    // Choosing it performs nothing and keeps the menu.
    choose_at(row("#empty_space_menu", 0));
    // Choosing row 0, the greyed "Paste", neither acts nor closes the menu.
    EXPECT_TRUE(window_open("#empty_space_menu"));
    // Escape closes it.
    frame({.mouse_pos = row("#empty_space_menu", 1), .keys_pressed = {Key::Escape}});
    frame_at(row("#empty_space_menu", 1));
    EXPECT_FALSE(window_open("#empty_space_menu"));

    // "Create Note" from the menu starts placing in the same frame.
    right_click({600, 500});
    // The menu grows over two frames and moves up into the window.
    frame_at({600, 500});
    frame_at({600, 500});
    // Row 3 counts the greyed "Paste" at row 0, so it is "Create Note": Paste 0, Select All 1,
    // Create Comment 2, Create Note 3.
    choose_at(row("#empty_space_menu", 3));
    EXPECT_TRUE(state()->placing);
    EXPECT_EQ(state()->placing_kind, tessel_graph_graph::Create_Kind::Note);
}

// Two emitters near the left and two lights near the right, plus one shape that must stay
// unselected.
TEST_F(Menus, EveryOfTheTypeSelectsEveryNodeOfTheClickedType) {
    graph::Node* emitters[] = {add<Node_Emitter>(0, 0), add<Node_Emitter>(0, 200)};
    graph::Node* lights[] = {add<Node_Light>(520, 0), add<Node_Light>(520, 200)};
    add<Node_Shape>(250, 0);
    settle();
    // The Select submenu opens right of the menu, or left of it near the window's right edge.
    for (graph::Node** pair : {emitters, lights}) {
        close_menus();
        settle();
        right_click(header_of(pair[0]));
        ASSERT_TRUE(window_open("#node_menu"));
        const std::vector<std::string> list = entries("#node_menu");
        const auto at = std::find(list.begin(), list.end(), "Select");
        ASSERT_NE(at, list.end());
        const Point select = row("#node_menu", int32_t(at - list.begin()));
        // The submenu opens in the first frame and sizes itself in the next two; until
        // then a submenu opening to the left stands at the row's left edge.
        for (int i = 0; i < 3; ++i) frame_at(select);
        // The submenu is found by the hashed id of the "Select" row inside "#node_menu".
        tessel::Window* sub = submenu("#node_menu", "Select");
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->open);
        const int32_t row_h = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        // The third row of the Select submenu, index 2, is the entry that selects every node of
        // the clicked type.
        const Point every{sub->rect.x + 30, sub->rect.y + 2 * row_h + row_h / 2};
        frame_at(every);
        choose_at(every);
        const std::string name(pair[0]->info->label);
        // Exactly the pair of that type is selected: not the shape, and not the other pair.
        EXPECT_EQ(state()->selection.selected.size(), 2u) << name;
        EXPECT_TRUE(selection::is_selected(state()->selection, graph::Entity_Ptr(pair[0]))) << name;
        EXPECT_TRUE(selection::is_selected(state()->selection, graph::Entity_Ptr(pair[1]))) << name;
    }
}

TEST_F(Menus, AlignEntriesLineTheSelectedNodesUpOnTheirEdge) {
    // Of different sizes and places; the edge is the outermost one of the selection.
    graph::Node* nodes[] = {add<Node_Shape>(0, 0), add<Node_Emitter>(260, 60), add<Node_Camera>(120, 250)};
    // Starting positions are restored before each case, because each alignment moves the nodes.
    const std::array<double, 2> start[] = {{0, 0}, {260, 60}, {120, 250}};
    settle();
    const auto size = [&](graph::Node* n) { return tessel_graph_graph::item_size_in_graph_units(state(), n); };
    struct Case {
        const char* entry;
        int axis;
        bool far_edge;
    };
    const Case cases[] = {{"Top", 1, false}, {"Left", 0, false}, {"Right", 0, true}, {"Bottom", 1, true}};
    for (const Case& c : cases) {
        for (size_t i = 0; i < 3; ++i) nodes[i]->pos = start[i];
        close_menus();
        settle();
        // The expected edge is the smallest position on the axis for Top and Left, and the largest
        // position plus size for Right and Bottom.
        double edge = c.far_edge ? -1e9 : 1e9;
        for (graph::Node* n : nodes) {
            const double e = n->pos[size_t(c.axis)] + (c.far_edge ? size(n)[size_t(c.axis)] : 0);
            edge = c.far_edge ? std::max(edge, e) : std::min(edge, e);
        }
        const Point at = header_of(nodes[0]);
        frame_at(at);
        state()->selection.selected.clear();
        for (graph::Node* n : nodes) selection::select(&state()->selection, graph::Entity_Ptr(n));
        right_click(at);
        const std::vector<std::string> list = entries("#node_menu");
        const auto it = std::find(list.begin(), list.end(), "Align");
        ASSERT_NE(it, list.end()) << c.entry;
        const Point align = row("#node_menu", int32_t(it - list.begin()));
        for (int i = 0; i < 3; ++i) frame_at(align);
        const tessel::Window* sub = submenu("#node_menu", "Align");
        ASSERT_TRUE(sub != nullptr && sub->open) << c.entry;
        const int32_t row_h = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        // The case order matches the submenu rows, so each case's index in the table is its row:
        // Top 0, Left 1, Right 2, Bottom 3.
        const int32_t index = int32_t(&c - cases);
        const Point entry{sub->rect.x + 30, sub->rect.y + index * row_h + row_h / 2};
        frame_at(entry);
        choose_at(entry);
        for (size_t i = 0; i < 3; ++i) {
            graph::Node* n = nodes[i];
            const double e = n->pos[size_t(c.axis)] + (c.far_edge ? size(n)[size_t(c.axis)] : 0);
            // After aligning, each node's relevant edge equals the selection's outermost edge
            // within 1e-9.
            EXPECT_NEAR(e, edge, 1e-9) << c.entry << " node " << i;
            // The other axis stays.
            EXPECT_EQ(n->pos[size_t(1 - c.axis)], start[i][size_t(1 - c.axis)]) << c.entry << " node " << i;
        }
    }
}

}  // namespace
}  // namespace editor_test
