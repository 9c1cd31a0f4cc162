/*
 * Draws one node's parameter view and keeps its per-node Node_View_State. parameters_node scopes
 * ids to the node and shows the header and a tab grid. It then opens the scrolling panel through
 * begin_parameters_panel, where each tab is a band from tab_section_header followed by its
 * entries, drawn by param_row or by the host's tag row. While drawing it measures which tab's
 * section sits at the top and takes the host's focus request once; at the end it stores the result
 * in the state for the next frame's tab grid. The helpers read entries, parameter ids, icons and
 * colours from the node's info and the host's registry.
 */
#include "tessel/graph/parameters/node_view.h"

#include <algorithm>
#include <cmath>

#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/node_title_field.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_parameters {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Maps an entry to its parameter index through the key parameter_key_from_entry derives from it;
// nullopt when the node's info has no such parameter.
std::optional<int64_t> entry_parameter(graph::Node* node, std::string_view entry) {
    const auto found = node->info->parameter_name_map.find(graph::parameter_key_from_entry(entry));
    if (found == node->info->parameter_name_map.end()) return std::nullopt;
    return found->second;
}

// Blends each channel with weight wa on a and 1 - wa on b, rounded: with wa = 0.25, channels 200
// and 100 give 50 + 75 = 125. wa = 1 returns a and wa = 0 returns b.
Color mix(Color a, Color b, double wa) {
    const auto channel = [&](uint8_t x, uint8_t y) { return uint8_t(std::lround(x * wa + y * (1 - wa))); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// True only when the overlap with the visible rect has positive width and height, so a zero-size
// overlap counts as out of sight.
bool in_sight(Rect row, Rect visible) {
    const Rect seen = tessel::rect_intersect(row, visible);
    return seen.w > 0 && seen.h > 0;
}

// The standard entry row: one cell across the whole width, Size_Id::Height tall. It is set again
// after anything that lays out rows of its own, so the next entry always starts on this row.
void fill_rows(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
}

// The host's callback is optional; either way the standard row is set afterwards, so the
// callback's layout does not carry over to the next entry.
void tag_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view entry) {
    if (host->tag_row != nullptr) host->tag_row(ctx, host, node, entry);
    fill_rows(ctx);
}

// One Tab_Extra per tab, in tab order: the keyframe icon when any parameter of the tab has a
// timeline automation override, and the tab's description as tooltip when the node's info has one.
std::vector<tessel::Tab_Extra> tab_extras(graph::Node* node, const std::vector<std::string>& tabs) {
    std::vector<tessel::Tab_Extra> extras(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        for (int64_t id : get_params(node, tabs[i]))
            if (graph::get_parameter_override(node, id) == graph::Parameter_Override::Automation)
                extras[i].icon = "keyframe_tiny";
        const auto description = node->info->tab_descriptions.find(tabs[i]);
        if (description != node->info->tab_descriptions.end()) extras[i].tooltip = description->second;
    }
    return extras;
}

// The flash around the requested row and, with scrolling asked for, the offset that puts
// the row just under the top of the panel.
void focus_row(tessel::Context* ctx, const Parameter_Focus_Request& request, bool scroll, Rect row, int32_t body_y,
               std::optional<int32_t>* scroll_target) {
    // Puts the row one vertical spacing below the top of the panel body.
    if (scroll) *scroll_target = row.y - body_y - ctx->style.size(Size_Id::Spacing_Y);
    // Outline margin around the row, scaled with the style but never under 1 pixel: scale 1.5
    // gives 6.
    const int32_t grow = std::max(1, int32_t(std::lround(4 * ctx->style.scale)));
    Color accent = ctx->style.color(Color_Id::Accent);
    // The accent's alpha fades with the time since the request: at 1.25 s it is multiplied by
    // 0.125, from 2.5 s on by 0, and then nothing is drawn.
    accent.a = uint8_t(std::lround(accent.a * focus_flash_alpha(tessel::now(ctx) - request.time)));
    if (accent.a > 0)
        tessel::draw_attention_rect(ctx, {row.x - grow, row.y - grow, row.w + 2 * grow, row.h + 2 * grow}, accent, 5);
}

}  // namespace

// A node whose vtable has no get_parameters yields no entries.
std::vector<std::string> tab_entries(graph::Node* node, std::string_view tab) {
    std::vector<std::string> entries;
    if (node->vtable->get_parameters != nullptr) node->vtable->get_parameters(node, tab, &entries);
    return entries;
}

// A non-empty icon from the registry's node_icon wins; otherwise the icon registered for the
// node's type is used. Without a registry or a registered type the result is empty.
std::string_view node_icon_base(const Parameters_Host* host, const graph::Node* node) {
    const tessel_graph_graph::Ui_Node_Registry* registry = host->ui_node_registry;
    if (registry == nullptr) return {};
    if (registry->node_icon != nullptr)
        if (const std::string_view own = registry->node_icon(node); !own.empty()) return own;
    const auto type = registry->types.find(node->info->type);
    return type != registry->types.end() ? type->second.icon : std::string_view();
}

Color node_type_color(const tessel::Context* ctx, const Parameters_Host* host, const graph::Node* node) {
    if (host->ui_node_registry != nullptr) {
        const auto type = host->ui_node_registry->types.find(node->info->type);
        if (type != host->ui_node_registry->types.end()) return ctx->style.color(type->second.color);
    }
    return ctx->style.color(Color_Id::Text);
}

// Pair with end_parameters_panel given the same tabs flag, since that pops the size only when tabs
// is set, then the colour. Returns the panel, the clip rect current right after it opens (used as
// the visible area), and the top of its layout body, from which scroll offsets are measured.
Parameters_Panel begin_parameters_panel(tessel::Context* ctx, bool tabs) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background2));
    if (tabs) tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    tessel::begin_panel(ctx, "#parameters", 0);
    return {ctx->panel_stack.back(), ctx->clip_stack.back(), ctx->layout_stack.back().body.y};
}

void end_parameters_panel(tessel::Context* ctx, bool tabs) {
    const Unit fill[] = {Unit::fill()};
    const Unit grow_y[] = {Unit::of(Size_Id::Spacing_Y)};
    tessel::layout_row(ctx, fill, grow_y, true);
    tessel::layout_next(ctx);
    tessel::end_panel(ctx, 0);
    if (tabs) tessel::pop_size(ctx);
    tessel::pop_color(ctx);
}

// Example: 1.25 s gives (1 - 0.5)^3 = 0.125; 2.5 s or more gives 0.
double focus_flash_alpha(double elapsed) { return std::pow(std::max(1.0 - elapsed / 2.5, 0.0), 3); }

// Entries without a matching parameter are skipped, so the result can be shorter than the tab's
// entries.
std::vector<int64_t> get_params(graph::Node* node, std::string_view tab) {
    std::vector<int64_t> ids;
    for (const std::string& entry : tab_entries(node, tab))
        if (const std::optional<int64_t> id = entry_parameter(node, entry)) ids.push_back(*id);
    return ids;
}

bool is_parameter_name_automated(graph::Node* node, std::string_view name) {
    // Looks the name up as given, without parameter_key_from_entry; true only when the parameter
    // exists and has an entry in the node's automation map.
    const auto found = node->info->parameter_name_map.find(name);
    return found != node->info->parameter_name_map.end() && node->parameter_automation.contains(found->second);
}

std::vector<std::string> get_valid_parameters(graph::Node* node, std::string_view tab) {
    std::vector<std::string> entries = tab_entries(node, tab);
    std::erase_if(entries, [&](const std::string& e) { return !is_parameter_name_automated(node, e); });
    return entries;
}

bool param_row_by_name(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view entry,
                       std::span<const std::array<int32_t, 2>> highlights) {
    // A tag entry lays out the host's row and reports false, as does a name the node does not
    // know; otherwise param_row's result is returned.
    if (entry.starts_with("#")) {
        tag_row(ctx, host, node, entry);
        return false;
    }
    const auto found = node->info->parameter_name_map.find(entry);
    if (found == node->info->parameter_name_map.end()) return false;
    return param_row(ctx, host, node, found->second, highlights, 0);
}

void node_details_header(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view text) {
    (void)text;
    tessel::node_title_field(ctx, node, node_icon_base(host, node));
}

bool tab_section_header(tessel::Context* ctx, std::string_view tab, bool focused) {
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::px(34)};
    tessel::layout_row(ctx, fill, height, true);
    const Rect cell = tessel::layout_next(ctx);
    // The band reaches 10000 pixels past each side of the cell, so its fill and hit area cover the
    // panel's full width beyond the cell padding.
    const Rect band{cell.x - 10000, cell.y, cell.w + 20000, cell.h};
    const uint64_t id = tessel::get_id(ctx, tab);
    const uint32_t result = tessel::update_control(ctx, id, band, tessel::Hand_Cursor);
    // The open state lives in the context's state under the tab's id and starts open.
    bool open = std::get<bool>(tessel::get_state(ctx, id, tessel::Basic{true}));
    const bool before = open;
    tessel::draw_rect(ctx, band, ctx->style.color(Color_Id::Background3));
    const bool clicked = result & tessel::Clicked;
    if (clicked) open = !open;
    // On a focus frame the returned value is the previous state while the stored one is forced
    // open, so a closed section opens from the next frame. A click on the same frame wins and
    // toggles as usual.
    const bool shown = focused && !clicked ? before : open;
    if (focused && !clicked) open = true;
    tessel::set_state(ctx, id, tessel::Basic{open});
    const bool lit = ctx->hover_id == id || ctx->active_id == id;
    // The text area is grown above and below the cell by 2 pixels times the scale, at least 1.
    const int32_t grow = std::max(1, int32_t(std::lround(2 * ctx->style.scale)));
    tessel::draw_control_text_icon(ctx, id, {cell.x, cell.y - grow, cell.w, cell.h + 2 * grow}, tab,
                                   shown ? "minimize_cell" : "expand_cell",
                                   ctx->style.color(lit ? Color_Id::Text : Color_Id::Text_Dim),
                                   tessel::Font_Id::Font_Bold, 0);
    fill_rows(ctx);
    return shown;
}

std::vector<std::string> parameters_node(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    // Scopes every id below to this node, so each node keeps its own Node_View_State and section
    // states.
    tessel::push_id_int(ctx, int64_t(node->id));
    Node_View_State* view = tessel::get_state_object_by_id<Node_View_State>(ctx, tessel::get_id(ctx, "#node_parameters"));
    Parameter_Focus_Request no_request;
    // Without a host request a local default request is used, so the code below reads and clears
    // it in the same way.
    Parameter_Focus_Request& request = host->focus_request != nullptr ? *host->focus_request : no_request;
    // Tab and scroll are copied and then cleared in the shared request, so they act on this frame
    // only. parameter_index and time stay, which keeps the flash on that row while it fades.
    const std::string requested_tab = request.tab;
    const bool scroll_requested = request.scroll;
    request.tab.clear();
    request.scroll = false;

    tessel::push_color(ctx, Color_Id::Dynamic_Accent, node_type_color(ctx, host, node));
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Padding_Y));
    node_details_header(ctx, host, node, "");

    std::vector<std::string> tabs = graph::get_node_tabs(node, false);
    int64_t focus_tab = -1;
    // A requested tab this node lacks leaves focus_tab at -1.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (!requested_tab.empty() && tabs[i] == requested_tab) focus_tab = int64_t(i);
    if (!tabs.empty()) {
        const std::vector<tessel::Tab_Extra> extras = tab_extras(node, tabs);
        const std::vector<std::string_view> names(tabs.begin(), tabs.end());
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
        fill_rows(ctx);
        uint32_t out = 0;
        // The grid highlights tab_in_view as measured on the previous frame; pressing a tab acts
        // as a focus request for it.
        const int64_t clicked = tessel::tab_grid(ctx, "#node_tabs", names, extras, view->tab_in_view, &out);
        if (out & tessel::CHOICE_PRESSED) focus_tab = clicked;
        tessel::pop_size(ctx);
    }
    // Pops the cell layout pushed before the header.
    tessel::pop_layout(ctx);

    const Unit fill[] = {Unit::fill()};
    // With tabs, the panel starts without top padding under the tab grid.
    const Parameters_Panel body = begin_parameters_panel(ctx, !tabs.empty());
    tessel::Panel* panel = body.panel;
    const Rect visible = body.visible;
    const int32_t body_y = body.body_y;
    const int32_t spacing_y = ctx->style.size(Size_Id::Spacing_Y);
    fill_rows(ctx);
    // With no widget held, released or taking the keyboard focus, a parameter row out of
    // sight has nothing to do but take its place: its widgets are left out. Otherwise every
    // row runs, so that the held widget keeps its input and the focus order counts them all.
    const bool idle = ctx->active_id == 0 && ctx->last_active_id == 0 && panel->pending_focus == 0;

    const bool named = !tabs.empty();
    // Without tabs the loop runs once over the empty tab name with no header, so the node's
    // untabbed entries are still listed.
    if (!named) tabs.emplace_back();
    // The last tab counts as in view until some header is found below the top of the visible area.
    int64_t tab_in_view = int64_t(tabs.size()) - 1;
    bool tab_in_view_provisional = true;
    std::optional<int32_t> scroll_target;
    std::optional<Rect> last_header;
    int32_t last_row_top = 0;
    int64_t drawn = 0;
    const double now = tessel::now(ctx);
    for (size_t i = 0; i < tabs.size(); ++i) {
        tessel::push_id_int(ctx, int64_t(i));
        bool open = true;
        if (named) {
            // h runs from 0 to 1 over the half second after the tab was focused; every other tab
            // stays at 1.
            const double h = int64_t(i) == view->focus_tab ? std::min(2 * (now - view->focus_time), 1.0) : 1.0;
            // At h = 0, m = 0.7^0.4 ≈ 0.87, so the band starts about 13% Accent and the dimmed
            // text starts as full Text. Both reach their normal colours at h = 1.
            const double m = std::pow(0.7 * (1 - h) + h, 0.4);
            tessel::push_color(ctx, Color_Id::Background3,
                               mix(ctx->style.color(Color_Id::Background3), ctx->style.color(Color_Id::Accent), m));
            tessel::push_color(ctx, Color_Id::Text_Dim,
                               mix(ctx->style.color(Color_Id::Text_Dim), ctx->style.color(Color_Id::Text), h));
            open = tab_section_header(ctx, tabs[i], int64_t(i) == focus_tab);
            const auto description = node->info->tab_descriptions.find(tabs[i]);
            if (description != node->info->tab_descriptions.end())
                tessel::tooltip(ctx, description->second, "", false, false);
            tessel::pop_color(ctx);
            tessel::pop_color(ctx);
            last_header = ctx->last_rect;
            last_row_top = ctx->last_rect.y;
            // The first header more than a spacing below the top means the tab before it fills the
            // top, so that tab is in view; it is tab 0 when the first header is already below.
            if (tab_in_view_provisional && last_header->y - spacing_y > visible.y) {
                tab_in_view = std::max<int64_t>(int64_t(i) - 1, 0);
                tab_in_view_provisional = false;
            }
            // A focused tab scrolls its header to the panel's top; a focused parameter row later
            // in the loop sets scroll_target again and wins.
            if (int64_t(i) == focus_tab) scroll_target = last_header->y - body_y;
        }
        if (open) {
            for (const std::string& entry : tab_entries(node, tabs[i])) {
                const std::optional<int64_t> id = entry_parameter(node, entry);
                // Entries that are neither tags nor known parameters take no row and are not
                // counted.
                if (!entry.starts_with("#") && !id) continue;
                const Rect row = tessel::layout_next(ctx);
                tessel::queue_rect(ctx, row);
                // Kept so the spacer after the loop knows how far the last section reaches; a
                // closed last section leaves it at its header.
                last_row_top = row.y;
                // The requested parameter flashes on every frame while its alpha lasts; scrolling
                // happens only on the frame the request came in.
                if (id && *id == request.parameter_index)
                    focus_row(ctx, request, scroll_requested, row, body_y, &scroll_target);
                if (entry.starts_with("#")) tag_row(ctx, host, node, entry);
                else if (idle && !in_sight(row, visible)) tessel::layout_next(ctx);
                else param_row(ctx, host, node, *id, {}, 0);
                ++drawn;
            }
        }
        tessel::pop_id(ctx);
    }
    if (last_header) {
        // Extra room so the last section can scroll up until its header reaches the top. With a
        // 400-pixel view, a 34-pixel header, spacing 8 and the last row 100 pixels below that
        // header, j = 400 - 34 + 4 - 100 = 270.
        const int32_t j = visible.h - last_header->h + spacing_y / 2 - (last_row_top - last_header->y);
        if (j > 0) {
            const Unit spacer[] = {Unit::px(-j)};
            tessel::layout_row(ctx, fill, spacer, true);
            tessel::layout_next(ctx);
        }
    }
    // Setting both the scroll and its target makes the jump immediate; it is clamped at the top.
    if (scroll_target) panel->scroll[1] = panel->scroll_target[1] = std::max(*scroll_target, 0);
    // The message shows only for a node with no tabs and no rows; a tabbed node with empty
    // sections shows just its headers.
    if (drawn == 0 && !named) {
        tessel::draw_rect(ctx, visible, ctx->style.color(Color_Id::Background2));
        tessel::draw_control_text(ctx, visible, "This node has no parameters.",
                                  ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, tessel::TEXT_CENTER);
    }
    // named equals the flag begin_parameters_panel was given, which keeps the pushes and pops
    // paired.
    end_parameters_panel(ctx, named);
    if (!named) tabs.clear();
    // Pops the Dynamic_Accent colour pushed before the header.
    tessel::pop_color(ctx);

    // A focused tab becomes the tab in view and restarts the header animation; otherwise the
    // position measured while drawing is stored.
    if (focus_tab >= 0) {
        view->tab_in_view = focus_tab;
        view->focus_tab = focus_tab;
        view->focus_time = now;
    } else {
        view->tab_in_view = tab_in_view;
    }
    tessel::pop_id(ctx);
    // The stored index is clamped into the current tab range. An untabbed node returns the entries
    // of the empty tab name.
    const std::string tab_shown = tabs.empty() ? std::string() : tabs[size_t(std::clamp<int64_t>(view->tab_in_view, 0, int64_t(tabs.size()) - 1))];
    return tab_entries(node, tab_shown);
}

}  // namespace tessel_graph_parameters
