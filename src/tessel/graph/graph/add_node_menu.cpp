/*
 * Builds the add-node popup: a search box over the registry's node types that switches between the
 * application's category lists and a ranked list of matches, plus the entry that draws one type
 * and makes a node of it. add_node_menu draws the box, then either categories or search_results,
 * and both end in add_node_menu_item, which draws the cell, shows a tooltip and calls create_node
 * when the entry is clicked or chosen with Return. Graph_Editor_State carries the search text, the
 * highlighted index and the focus request across frames, and reset_add_node_menu_state primes them
 * before the menu opens.
 */
#include "tessel/graph/graph/add_node_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/registry.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/search.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace tessel_graph_graph {

using tessel::Color_Id;
using tessel::Rect;

namespace {

// At most this many matches are drawn as entries.
constexpr size_t LISTED_RESULTS = 10;

// One matching type: its info, its match score (higher sorts first) and the label ranges to
// highlight.
struct Search_Hit {
    const graph::Node_Info_Base* info = nullptr;
    int64_t score = 0;
    std::vector<tessel::Match_Range> ranges;
};

// The types matching the search that have room for one more node, best first; equal
// scores keep the registration order.
std::vector<Search_Hit> search_types(const graph::Context* graph, std::string_view search) {
    std::vector<Search_Hit> hits;
    for (graph::Type_Id type : graph->registry->registration_order) {
        const graph::Node_Traits* traits = graph::find_node_traits(*graph->registry, type);
        // Types that have no traits in the registry are skipped.
        if (traits == nullptr) continue;
        tessel::Search_Result match = tessel::search_match(traits->info->label, search);
        // A type is listed only when its label matches and can_add_node_of_type allows one more
        // right now.
        if (!match.matched || !graph::can_add_node_of_type(graph, type).ok) continue;
        hits.push_back({traits->info, match.score, std::move(match.ranges)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Search_Hit& a, const Search_Hit& b) { return a.score > b.score; });
    return hits;
}

graph::Node* create_node(Graph_Editor_State* state, graph::Context* graph, std::array<int32_t, 2> origin,
                         graph::Type_Id type) {
    graph::Node* node = graph::new_node(graph->registry, type);
    // When new_node cannot build the type, it yields nullptr and nothing is added to the graph.
    if (node == nullptr) return nullptr;
    graph::add_node_without_selecting(graph, node);
    graph::select_node(graph, node);
    // The click is turned from screen to graph units: last_click (300, 200), origin (100, 50) and
    // scale 2 give pos (100, 75).
    node->pos = {(state->last_click[0] - origin[0]) / state->scale, (state->last_click[1] - origin[1]) / state->scale};
    state->selection.selected.clear();
    selection::select(&state->selection, graph::Entity_Ptr(node));
    return node;
}

void search_results(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                    std::array<int32_t, 2> origin, bool entered) {
    // The search runs afresh every frame, so the list follows the text as it is typed.
    const std::vector<Search_Hit> hits = search_types(graph, state->search);
    const int64_t count = int64_t(hits.size());
    if (count == 0) {
        tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
        tessel::label(ctx, "No Matches...", "attention_small");
        tessel::pop_color(ctx);
        return;
    }
    // The index may be stale from a longer list: with 3 hits, an index of 5 becomes 2.
    state->search_index = std::clamp<int64_t>(state->search_index, 0, count - 1);
    // Return makes the highlighted type at once through the same entry code with create_now and
    // then closes the menu; nothing else is drawn this frame.
    if (entered) {
        const Search_Hit& hit = hits[size_t(state->search_index)];
        add_node_menu_item(ctx, state, graph, origin, hit.info, {}, true);
        tessel::close_popups(ctx);
        return;
    }
    for (size_t i = 0; i < std::min(hits.size(), LISTED_RESULTS); ++i) {
        const bool highlighted = int64_t(i) == state->search_index;
        // The highlighted entry is drawn with the Selected colour in the Widget slot, and the
        // colour is popped right after so later entries are unaffected.
        if (highlighted) tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Selected));
        add_node_menu_item(ctx, state, graph, origin, hits[i].info, tessel::highlight_ranges(hits[i].ranges), false);
        if (highlighted) tessel::pop_color(ctx);
    }
    // Keys are read after drawing, so a move shows on the next frame; both ends wrap: Up at 0 goes
    // to count - 1, and Down at count - 1 goes to 0.
    const tessel::Key_Set& keys = ctx->io.key_pressed;
    if (keys.has(tessel::Key::Up)) state->search_index = state->search_index == 0 ? count - 1 : state->search_index - 1;
    if (keys.has(tessel::Key::Down)) state->search_index = state->search_index + 1 >= count ? 0 : state->search_index + 1;
}

void categories(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                std::array<int32_t, 2> origin) {
    // Without an application registry there are no categories to show, and only search works.
    const Ui_Node_Registry* ui = state->config->registry;
    if (ui == nullptr) return;
    const auto item = [&](graph::Type_Id type) {
        if (const graph::Node_Traits* traits = graph::find_node_traits(*graph->registry, type))
            add_node_menu_item(ctx, state, graph, origin, traits->info, {}, false);
    };
    for (const Node_Category& category : ui->categories) {
        // A category with one type is shown as a plain entry instead of a submenu; empty
        // categories are skipped.
        if (category.node_types.size() == 1) {
            item(category.node_types[0]);
        } else if (category.node_types.size() >= 2 && tessel::begin_submenu(ctx, category.label, category.icon)) {
            for (graph::Type_Id type : category.node_types) item(type);
            tessel::end_popup(ctx);
        }
    }
}

}  // namespace

graph::Node* add_node_menu_item(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                                std::array<int32_t, 2> origin, const graph::Node_Info_Base* info,
                                std::span<const std::array<int32_t, 2>> highlights, bool create_now) {
    // Everything below runs even for a type that cannot be added, so the entry still takes its
    // layout cell and the rows keep their places.
    const std::string icon = type_icon_name(state->config->registry, info->type);
    const graph::Can_Add can = graph::can_add_node_of_type(graph, info->type);
    // The id comes from the type number, so each type has one id within the current id scope.
    const uint64_t id = tessel::get_id(ctx, std::to_string(info->type));
    const Rect cell = tessel::layout_next(ctx);
    // Disabled is added only when can_add_node_of_type refuses the type.
    const uint32_t options = tessel::Hand_Cursor | tessel::Square_Corners | (can.ok ? 0u : uint32_t(tessel::Disabled));
    const uint32_t flags = tessel::update_control(ctx, id, cell, options);

    const tessel::Style& style = ctx->style;
    // Hover picks the Selected colour; otherwise Widget is used, which search_results may have
    // swapped for the highlighted row.
    tessel::draw_rect(ctx, cell, style.color(ctx->hover_id == id ? Color_Id::Selected : Color_Id::Widget));
    tessel::draw_icon(ctx, id, {cell.x, cell.y, cell.h, cell.h}, icon, 0);
    // The icon is a square the height of the row at the left, and the label takes the rest of the
    // width, dimmed when the type is disabled.
    tessel::draw_text_highlighted(ctx, {cell.x + cell.h, cell.y, cell.w - cell.h, cell.h}, info->label, highlights,
                                  can.ok ? 0 : tessel::TEXT_DIM);
    tessel::draw_control_highlight(ctx, id, cell, tessel::Square_Corners);
    ctx->last_id = id;
    ctx->last_rect = cell;

    graph::Node* made = nullptr;
    if (can.ok) {
        // A click closes the popups before the node is made.
        if (flags & tessel::Clicked) tessel::close_popups(ctx);
        if (!info->description.empty()) tessel::tooltip(ctx, info->description, icon, false, false);
        // A node is made when the entry was clicked or chosen with Return.
        if ((flags & tessel::Clicked) || create_now) made = create_node(state, graph, origin, info->type);
    } else if (tessel::mouse_over_rect(ctx, cell)) {
        tessel::tooltip(ctx, can.message, "attention_small", false, false);
    }
    // Set again after the tooltip calls, so when this returns the context's last control is this
    // entry.
    ctx->last_id = id;
    ctx->last_rect = cell;
    return made;
}

void reset_add_node_menu_state(Graph_Editor_State* state) {
    state->search.clear();
    state->search_index = 0;
    state->focus_search = true;
}

void add_node_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                   std::array<int32_t, 2> origin) {
    // The id is keyed on the search string's address, the same pointer the textbox is given.
    const uint64_t box_id = tessel::get_id_ptr(ctx, &state->search);
    // A press outside the box takes the focus from it at once, and the click that opened
    // the menu may have pressed and released in this very frame: the focus waits for a
    // frame without a press.
    if (state->focus_search && ctx->io.mouse_pressed.empty()) {
        // Making the box active gives it keyboard focus; focus_search is cleared so this happens
        // once per reset.
        ctx->active_id = box_id;
        ctx->updated_active = true;
        state->focus_search = false;
    }
    const uint32_t box = tessel::textbox(ctx, &state->search, "Search", tessel::Live_Update | tessel::Search_Icon);
    // Any edit of the text moves the highlight back to the best match.
    if (box & tessel::Changed) state->search_index = 0;
    // A click into the box is no choice of an entry: the menu stays.
    if (!ctx->io.mouse_released.empty() && ctx->active_id == box_id) ctx->window_stack.back()->open = true;

    // An empty box shows the categories; any text switches to search results, where Submitted
    // means Return was pressed in the box.
    if (state->search.empty())
        categories(ctx, state, graph, origin);
    else
        search_results(ctx, state, graph, origin, (box & tessel::Submitted) != 0);
}

}  // namespace tessel_graph_graph
