/*
 * Draws the graph editor's pop-up menus each frame and carries out the entries that act directly
 * on the graph. popup_menus first lets go of stale menu targets. It then serves a link dropped on
 * empty canvas, picks on a right-click release which menu to open, and gives each menu its turn to
 * draw; a menu draws only while its window is open. The menus share their targets through
 * Graph_Editor_State (menu_pin, menu_group, the two dropped pins and the selection), which the
 * canvas code sets earlier in the frame. Command entries hand their work to the shortcut map
 * rather than doing it here.
 */
#include "tessel/graph/graph/menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/walks.h"
#include "tessel/clipboard.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/add_node_menu.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/link_rules.h"
#include "tessel/graph/graph/note.h"
#include "tessel/graph/graph/popups.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace tessel_graph_graph {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;

namespace {

// Every entry in these menus shows a hand cursor and square corners; command entries may add
// further flags, such as Disabled for paste.
constexpr uint64_t ENTRY_OPTIONS = tessel::Hand_Cursor | tessel::Square_Corners;

// A plain entry; true only in the frame it is submitted, so its action runs once per click.
bool entry(tessel::Context* ctx, std::string_view label, std::string_view icon = "") {
    return tessel::menu_item(ctx, label, "", icon, ENTRY_OPTIONS) & tessel::Submitted;
}

// An entry for a shortcut-map command, labelled from the command table; extra options are OR-ed
// onto the shared ones.
void command_entry(tessel::Context* ctx, std::string_view command, uint64_t options = 0) {
    tessel::shortcut_menu_item(ctx, command, tessel::get_command_label(ctx, command), "", ENTRY_OPTIONS | options);
}

// The same, with a label and icon the caller chooses, as the Select submenu uses.
void command_entry(tessel::Context* ctx, std::string_view command, std::string_view label, std::string_view icon) {
    tessel::shortcut_menu_item(ctx, command, label, icon, ENTRY_OPTIONS);
}

// True only when the pin's node is still one of the graph's nodes and the pin is still one of that
// node's inputs or outputs; a null pin gives false. The node is found in the graph before its pin
// lists are read.
bool pin_in_graph(const graph::Context* graph, const graph::Pin* pin) {
    if (pin == nullptr || std::find(graph->nodes.begin(), graph->nodes.end(), pin->parent) == graph->nodes.end())
        return false;
    const graph::Node* node = pin->parent;
    return std::find(node->inputs.begin(), node->inputs.end(), pin) != node->inputs.end() ||
           std::find(node->outputs.begin(), node->outputs.end(), pin) != node->outputs.end();
}

// Null never counts as present, so a cleared target stays cleared.
template <typename T>
bool in_list(const std::vector<T*>& list, const T* item) {
    return item != nullptr && std::find(list.begin(), list.end(), item) != list.end();
}

// Pointers the menus act on that no longer lead into the shown graph are let go.
void drop_stale_targets(Graph_Editor_State* state, const graph::Context* graph) {
    if (!pin_in_graph(graph, state->menu_pin)) state->menu_pin = nullptr;
    if (!pin_in_graph(graph, state->dropped_input)) state->dropped_input = nullptr;
    if (!pin_in_graph(graph, state->dropped_output)) state->dropped_output = nullptr;
    if (!in_list(graph->groups, state->menu_group)) state->menu_group = nullptr;
}

// One menu column at the style's menu width, or `width` pixels.
bool begin_menu(tessel::Context* ctx, std::string_view name, int32_t width = 0) {
    // False when this menu's window is not open; every caller then returns at once without calling
    // end_popup.
    if (!tessel::begin_context_menu(ctx, name)) return false;
    // Width 0 keeps the style's menu width; a positive width lays out one fixed column of that
    // many pixels.
    if (width > 0) {
        const tessel::Unit column[] = {tessel::Unit::px(width)};
        tessel::layout_row(ctx, column, {}, true);
    }
    return true;
}

// The node made for a dropped link takes it through its first pin on the other side that
// the rules allow, moved so that this pin sits at the drop point.
void link_new_node(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, graph::Node* node) {
    const graph::Registry* registry = graph->registry;
    // When an input was dropped, the new node's outputs are tried in order; otherwise its inputs
    // are. A drag is assumed, so a singleton pin may lose its old link.
    if (graph::Input_Pin* input = state->dropped_input) {
        for (graph::Output_Pin* output : node->outputs)
            if (validate_link(registry, output, input, true).ok) {
                // The node is aligned before linking, and only for the accepted pin, so it lands
                // with that pin at the drop point; when no pin passes, the node stays unlinked
                // where it was made.
                align_node_to_pin(ctx, state, graph, node, output);
                graph::link_pin(output, input);
                return;
            }
    } else if (graph::Output_Pin* output = state->dropped_output) {
        for (graph::Input_Pin* input : node->inputs)
            if (validate_link(registry, output, input, true).ok) {
                align_node_to_pin(ctx, state, graph, node, input);
                graph::link_pin(output, input);
                return;
            }
    }
}

void dropped_link_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                       std::array<int32_t, 2> origin) {
    // The input wins when both dropped pins are set; with neither there is no drop to serve.
    const bool input = state->dropped_input != nullptr;
    if (!input && state->dropped_output == nullptr) return;
    const std::string_view name = input ? "#dropped_input_pin_menu" : "#dropped_output_pin_menu";
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), tessel::No_Create);
    bool opened_now = false;
    // The menu opens only in the frame the left button is released, and only when it is not
    // already open.
    if ((w == nullptr || !w->open) && ctx->io.mouse_released.has(tessel::Mouse_Button::Left)) {
        w = open_menu_at_mouse(ctx, name);
        opened_now = true;
    }
    const graph::Any_Pin_Ptr pin = input ? graph::Any_Pin_Ptr(state->dropped_input)
                                         : graph::Any_Pin_Ptr(state->dropped_output);
    // The node types offering a pin compatible with the dropped one; with none the menu is closed
    // at once, and the drop is then cleared below.
    const std::vector<graph::Type_Id> types = graph::get_pins_compatible_types(*graph->registry, pin);
    if (w != nullptr && types.empty()) w->open = false;
    if (w != nullptr && w->open && begin_menu(ctx, name)) {
        for (graph::Type_Id type : types) {
            const graph::Node_Traits* traits = graph::find_node_traits(*graph->registry, type);
            if (traits == nullptr) continue;
            // A node is linked only when the item returns one, that is, when it made a node.
            if (graph::Node* node = add_node_menu_item(ctx, state, graph, origin, traits->info, {}, false))
                link_new_node(ctx, state, graph, node);
        }
        // The new node goes upstream: the list opens left of the drop point.
        if (opened_now && input) w->rect.x -= ctx->last_rect.w;
        tessel::end_popup(ctx);
    }
    // Once the menu is not open, for whatever reason, both dropped pins are cleared, so a later
    // left release cannot reopen the menu for the old drop.
    if (w == nullptr || !w->open) {
        state->dropped_input = nullptr;
        state->dropped_output = nullptr;
    }
}

void right_click_dispatch(tessel::Context* ctx, Graph_Editor_State* state, Rect canvas_clip) {
    const tessel::Io& io = ctx->io;
    // Acts only when the right button, and no other, was released this frame, no node is being
    // placed and the mouse is over the canvas clip.
    if (io.mouse_released != tessel::set_of(tessel::Mouse_Button::Right) || state->placing ||
        !tessel::mouse_over_rect(ctx, canvas_clip))
        return;
    // The first match wins: a pressed group header, then an input pin, an output pin, any hovered
    // widget, and empty canvas last.
    if (state->pressed_group != nullptr) {
        open_menu_at_mouse(ctx, "#group_menu");
    } else if (state->input_pin_menu) {
        open_menu_at_mouse(ctx, "#input_pin_menu");
    } else if (state->output_pin_menu) {
        open_menu_at_mouse(ctx, "#output_pin_menu");
    } else if (ctx->hover_id != 0) {
        open_menu_at_mouse(ctx, "#node_menu");
    } else {
        open_menu_at_mouse(ctx, "#empty_space_menu");
        // Opening on empty canvas resets the add-node list's state, so each opening starts afresh.
        reset_add_node_menu_state(state);
    }
}

// Ten colour cells in four columns, so three rows. At scale 1 the gap is 6 and the cell 20: index
// 5 lies in column 1, row 1, at region.x + 6 + 26 and region.y + 6 + 26. The 85-pixel height holds
// three rows, since 6 + 3 × 26 = 84.
void color_swatches(tessel::Context* ctx, Graph_Editor_State* state) {
    const tessel::Style& style = ctx->style;
    const double s = style.scale;
    const int32_t gap = scaled_length(6, s), cell = scaled_length(20, s);
    const tessel::Unit width[] = {tessel::Unit::px(scaled_length(110, s))};
    const tessel::Unit height[] = {tessel::Unit::px(scaled_length(85, s))};
    tessel::layout_row(ctx, width, height, true);
    const Rect region = tessel::layout_next(ctx);
    for (int64_t index = 0; index < 10; ++index) {
        const Rect r{region.x + gap + int32_t(index % 4) * (cell + gap), region.y + gap + int32_t(index / 4) * (cell + gap),
                     cell, cell};
        // Each cell gets its own id under its index, since every cell uses the same
        // "#color_selector" name.
        tessel::push_id_int(ctx, index);
        const uint64_t id = tessel::get_id(ctx, "#color_selector");
        const uint32_t flags = tessel::update_control(ctx, id, r, ENTRY_OPTIONS);
        tessel::draw_rect_rounded(ctx, r, group_color(ctx, index), style.size(Size_Id::Corner_Radius),
                                  tessel_renderer::ALL_CORNERS);
        tessel::draw_control_highlight(ctx, id, r, 0);
        tessel::draw_rect_rounded_outline(ctx, r, style.color(Color_Id::Dimmer), style.size(Size_Id::Corner_Radius),
                                          tessel_renderer::ALL_CORNERS);
        if (ctx->hover_id == id)
            tessel::draw_rect_rounded_outline(ctx, r, style.color(Color_Id::Text_Dim),
                                              style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
        // The check marks the current colour of the group the menu was opened on.
        if (state->menu_group != nullptr && state->menu_group->color_idx == index)
            tessel::draw_icon(ctx, id, r, "check_button", 0);
        tessel::pop_id(ctx);
        // A click closes the menus first, then recolours every selected group, not just the one
        // the menu was opened on.
        if (!(flags & tessel::Clicked)) continue;
        tessel::close_popups(ctx);
        for (graph::Group* group : get_selected_groups(state)) group->color_idx = index;
    }
}

void group_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    if (!begin_menu(ctx, "#group_menu")) return;
    // The group entries appear only while the target group still exists; the two command entries
    // below are always offered.
    if (graph::Group* group = state->menu_group) {
        if (entry(ctx, "Set Comment Text")) state->open_comment_editor = true;
        if (entry(ctx, "Select Content")) {
            Entity_Selection& s = state->selection;
            // Select Content replaces the selection with the group's nodes, inner groups and
            // notes, then adds the group itself.
            s.selected.clear();
            for (graph::Node* n : get_nodes_in_group(graph, state, group)) selection::select(&s, graph::Entity_Ptr(n));
            for (graph::Group* g : get_groups_in_group(graph, state, group))
                selection::select(&s, graph::Entity_Ptr(g));
            for (graph::Note* n : get_notes_in_group(graph, state, group)) selection::select(&s, graph::Entity_Ptr(n));
            selection::select(&s, graph::Entity_Ptr(group));
        }
        if (tessel::begin_submenu(ctx, "Set Color", "")) {
            color_swatches(ctx, state);
            tessel::end_popup(ctx);
        }
    }
    command_entry(ctx, "auto-arrange");
    command_entry(ctx, "delete");
    tessel::end_popup(ctx);
}

// Tells the sides apart by membership in the parent's inputs; any other pin counts as an output.
bool is_input_pin(const graph::Pin* pin) {
    const std::vector<graph::Input_Pin*>& inputs = pin->parent->inputs;
    return std::find(inputs.begin(), inputs.end(), pin) != inputs.end();
}

void pin_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, bool input) {
    if (!begin_menu(ctx, input ? "#input_pin_menu" : "#output_pin_menu")) return;
    // A later click may have aimed `menu_pin` at a pin of the other side.
    graph::Pin* pin = state->menu_pin != nullptr && is_input_pin(state->menu_pin) == input ? state->menu_pin : nullptr;
    if (pin != nullptr) {
        // The cast follows the side just checked, so the Any_Pin_Ptr holds the right kind of pin.
        const graph::Any_Pin_Ptr any = input ? graph::Any_Pin_Ptr(static_cast<graph::Input_Pin*>(pin))
                                             : graph::Any_Pin_Ptr(static_cast<graph::Output_Pin*>(pin));
        if (entry(ctx, "Link Selected")) link_selected(graph->registry, any, get_selected_nodes(state));
        if (entry(ctx, "Unlink All")) graph::unlink_all(pin);
        // Remove Pin is offered only when this input is one of its node's parameter pins; the loop
        // stops at the first match, so at most one such entry appears.
        if (input)
            for (const auto& [parameter, parameter_pin] : pin->parent->parameter_pins) {
                if (parameter_pin != pin) continue;
                if (entry(ctx, "Remove Pin")) graph::remove_parameter_pin(pin->parent, parameter);
                break;
            }
    }
    tessel::end_popup(ctx);
}

// "Enable" on a node of a type that allows one: the enabled one, wherever it is in the
// project, gives way, so that the limit holds.
void enable_node(graph::Context* graph, graph::Node* node) {
    // Every node of the type in the whole project is disabled, found from the root graph, and this
    // node may be among them; clearing its flag afterwards is what leaves it the one enabled.
    if (node->info->max_instances == 1) {
        std::vector<graph::Node*> enabled;
        graph::get_all_nodes_of_type(graph::root_graph_of(graph), node->info->type, &enabled);
        for (graph::Node* other : enabled) other->disabled = true;
    }
    node->disabled = false;
}

void select_every_of_type(Graph_Editor_State* state, graph::Context* graph, graph::Type_Id type) {
    // The old selection is cleared, and only this graph's nodes are searched.
    state->selection.selected.clear();
    for (graph::Node* n : graph->nodes)
        if (n->info->type == type) selection::select(&state->selection, graph::Entity_Ptr(n));
}

// One entry of the Align submenu: its label, its icon and the mode handed to align_nodes.
struct Align_Entry {
    std::string_view label, icon;
    Align_Mode mode;
};
constexpr Align_Entry ALIGN_ENTRIES[] = {{"Top", "align_top", Align_Mode::Top},
                                         {"Left", "align_left", Align_Mode::Left},
                                         {"Right", "align_right", Align_Mode::Right},
                                         {"Bottom", "align_bottom", Align_Mode::Bottom}};

void node_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    // The scaled 180-pixel width is reused for the Select submenu's column.
    const int32_t width = scaled_length(180, ctx->style.scale);
    if (!begin_menu(ctx, "#node_menu", width)) return;
    const std::vector<graph::Node*> nodes = get_selected_nodes(state);
    const std::vector<graph::Group*> groups = get_selected_groups(state);
    const std::vector<graph::Note*> notes = get_selected_notes(state);
    // The single selected node; the entries that act on one node appear only when there is one.
    graph::Node* one = nodes.size() == 1 ? nodes[0] : nullptr;

    // The result is reset before it is filled, so no field of an earlier action remains; the
    // action goes out through config->result.
    if (one != nullptr && one->info->parameter_name_map.contains("subgraph_sentinel") && entry(ctx, "Enter Subgraph")) {
        Graph_Editor_Result& result = state->config->result;
        result = {};
        result.kind = Graph_Editor_Action::Open_Subgraph;
        result.node = one;
    }
    // Enable appears for a single disabled node, and only when node_can_be_enabled allows it.
    if (one != nullptr && one->disabled && node_can_be_enabled(graph, one) && entry(ctx, "Enable"))
        enable_node(graph, one);
    // Edit Note needs the selection to be exactly one note and nothing else.
    if (notes.size() == 1 && state->selection.selected.size() == 1 && entry(ctx, "Edit Note")) {
        state->edited_note = notes[0];
        state->open_note_editor = true;
    }
    if (one != nullptr) command_entry(ctx, "rename");
    command_entry(ctx, "cut");
    command_entry(ctx, "copy");
    // Autolink and unlink need two or more nodes; unlink also needs a direct link between some of
    // them.
    if (nodes.size() > 1) {
        command_entry(ctx, "autolink");
        if (are_any_nodes_directly_linked(nodes)) command_entry(ctx, "unlink");
    }
    // Create-comment needs at least one node, or two or more groups.
    if (!nodes.empty() || groups.size() > 1) command_entry(ctx, "create-comment");
    if (one != nullptr) command_entry(ctx, "edit-parameters");
    if (!nodes.empty() && tessel::begin_submenu(ctx, "Select", "")) {
        const tessel::Unit column[] = {tessel::Unit::px(width)};
        tessel::layout_row(ctx, column, {}, true);
        command_entry(ctx, "select-upstream", "Upstream", "select_upstream");
        command_entry(ctx, "select-downstream", "Downstream", "select_downstream");
        if (one != nullptr && entry(ctx, fmt::format("Every {}", one->info->label), "select_multiple"))
            select_every_of_type(state, graph, one->info->type);
        tessel::end_popup(ctx);
    }
    // Align and auto-arrange appear when more than one entity of any kind is selected.
    if (state->selection.selected.size() > 1) {
        if (tessel::begin_submenu(ctx, "Align", "")) {
            for (const Align_Entry& align : ALIGN_ENTRIES)
                if (entry(ctx, align.label, align.icon)) align_nodes(state, nodes, align.mode);
            tessel::end_popup(ctx);
        }
        command_entry(ctx, "auto-arrange");
    }
    // all_of is true for an empty list, which is why the check below also needs some nodes. With
    // one node the entry reads Export.
    const bool all_exporters =
        std::all_of(nodes.begin(), nodes.end(), [](const graph::Node* n) { return n->info->exporter; });
    if (!nodes.empty() && all_exporters)
        command_entry(ctx, "export-selected", nodes.size() == 1 ? "Export" : "Export Selected", "");
    command_entry(ctx, "delete");
    tessel::end_popup(ctx);
}

void empty_space_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                      std::array<int32_t, 2> origin) {
    if (!begin_menu(ctx, "#empty_space_menu")) return;
    // Escape closes the window on top of the window stack while this menu is drawn.
    if (ctx->io.key_pressed.has(tessel::Key::Escape)) ctx->window_stack.back()->open = false;
    // Paste is offered but disabled unless the clipboard holds copied nodes and groups.
    const bool can_paste = tessel::get_clipboard_type(ctx) == tessel::clipboard_type_id("Copied_Nodes_And_Groups");
    command_entry(ctx, "paste", can_paste ? 0u : uint64_t(tessel::Disabled));
    command_entry(ctx, "select-all");
    command_entry(ctx, "create-comment");
    command_entry(ctx, "create-note");
    add_node_menu(ctx, state, graph, origin);
    tessel::end_popup(ctx);
}

}  // namespace

void popup_menus(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, std::array<int32_t, 2> origin,
                 Rect panel) {
    // Stale targets are dropped first, so no menu below acts on a pin or group that has left the
    // graph.
    drop_stale_targets(state, graph);
    // The clip on top of the stack at entry is taken as the canvas area for the right-click test.
    const Rect canvas_clip = ctx->clip_stack.back();
    // Order matters: the dropped-link menu may clear the drop before the right-click test, and a
    // menu the dispatch opens can draw later in this same call.
    dropped_link_menu(ctx, state, graph, origin);
    right_click_dispatch(ctx, state, canvas_clip);
    group_menu(ctx, state, graph);
    group_comment_editor(ctx, state, graph, panel);
    pin_menu(ctx, state, graph, true);
    pin_menu(ctx, state, graph, false);
    node_menu(ctx, state, graph);
    group_comment_window(ctx, state, panel);
    note_editor(ctx, state, graph);
    empty_space_menu(ctx, state, graph, origin);
}

}  // namespace tessel_graph_graph
