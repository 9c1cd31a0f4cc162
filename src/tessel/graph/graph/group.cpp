/*
 * Draws comment groups as tinted, outlined rectangles with a header button and four corner resize
 * handles, and runs the two windows around them: one showing a hovered group's comment, and an
 * editor with a check button that writes the trimmed text back. Groups and notes come into being
 * either around the selected nodes or through a placing mode that holds the canvas until a band is
 * dragged or Escape is pressed. The stages pass work on through Graph_Editor_State: draw_group
 * sets menu_group, pressed_group and hovered_group, creation sets created_group,
 * open_editor_for_new_group turns that into an editor request, and group_comment_editor carries it
 * out.
 */
#include "tessel/graph/graph/group.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "graph/graph.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/popups.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/window.h"

namespace tessel_graph_graph {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;

namespace {

// Header colours of `color_idx` 1 to 9.
constexpr Color GROUP_PALETTE[] = {
    {34, 44, 99, 255}, {53, 37, 93, 255}, {106, 31, 55, 255}, {74, 46, 37, 255}, {76, 57, 25, 255},
    {70, 65, 20, 255}, {31, 71, 32, 255}, {24, 67, 63, 255},  {16, 52, 56, 255},
};

// The code points with the Unicode White_Space property.
constexpr char32_t WHITE_SPACE[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
                                    0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                    0x3000};

bool is_white_space(char32_t c) { return std::find(std::begin(WHITE_SPACE), std::end(WHITE_SPACE), c) != std::end(WHITE_SPACE); }

// Per axis, `grow` is the sign with which mouse movement grows the size and `move` is how much of
// the size change shifts the position, so left and top handles keep the opposite edge fixed.
struct Handle {
    int corner_x, corner_y;  // 1: the handle sits at the right or bottom edge
    std::array<double, 2> move, grow;
    tessel::Mouse_Cursor cursor;
};
// Bottom-right, bottom-left, top-right, top-left; the index is part of each handle's id.
constexpr Handle HANDLES[] = {
    {1, 1, {0, 0}, {1, 1}, tessel::Mouse_Cursor::Nwse_Resize},
    {0, 1, {1, 0}, {-1, 1}, tessel::Mouse_Cursor::Nesw_Resize},
    {1, 0, {0, 1}, {1, -1}, tessel::Mouse_Cursor::Nesw_Resize},
    {0, 0, {1, 1}, {-1, -1}, tessel::Mouse_Cursor::Nwse_Resize},
};

// In graph units: the least size a resize or a placed note can reach; placed groups have their own
// larger minimum.
constexpr double MIN_ITEM_SIZE = 60;
constexpr std::array<double, 2> MIN_PLACED_GROUP{120, 80};

bool group_in_graph(const graph::Context* graph, const graph::Group* group) {
    // Null counts as absent; the match is by address.
    return group != nullptr && std::find(graph->groups.begin(), graph->groups.end(), group) != graph->groups.end();
}

void draw_group(tessel::Context* ctx, Graph_Editor_State* state, graph::Group* group) {
    const tessel::Style& style = ctx->style;
    const tessel::Io& io = ctx->io;
    const Color k = group_color(ctx, group->color_idx);
    const Rect r = cached_rect(state, group);
    // Scopes every id of the group by its address, so two groups with the same comment still get
    // distinct header ids.
    tessel::push_id_ptr(ctx, group);
    tessel::push_font(ctx, tessel::Font_Id::Font, style.fonts[size_t(tessel::Font_Id::Font_Bold)]);
    tessel::push_color(ctx, Color_Id::Widget, k);
    // Popped before the resize handles, whose squares reach a third of their size outside the
    // group.
    tessel::push_clip_rect(ctx, r, true, 0);

    const Rect header{r.x, r.y, r.w, style.size(Size_Id::Height)};
    tessel::queue_rect(ctx, header);
    const uint64_t header_id = tessel::get_id(ctx, group->comment);
    const uint32_t flags = tessel::button(ctx, group->comment, "", tessel::Square_Corners);
    ctx->last_id = header_id;
    selection::update_item(ctx, &state->selection, graph::Entity_Ptr(group), header);
    const bool header_active = ctx->active_id == header_id;
    // Any press on the header, or a right click, makes this group the target of the group menu and
    // the comment editor, and the pressed one.
    if ((header_active && !io.mouse_pressed.empty()) || (flags & tessel::Right_Clicked)) {
        state->menu_group = group;
        state->pressed_group = group;
    }
    // A left double-click opens the comment editor; clearing the presses keeps later stages of
    // this frame from seeing them.
    if (header_active && io.mouse_pressed == tessel::set_of(tessel::Mouse_Button::Left) && io.click_count == 2) {
        state->open_comment_editor = true;
        ctx->io.mouse_pressed = {};
    }
    // A faint fill at alpha 0.1 in the header colour; the outline turns to the accent colour when
    // the group is selected.
    tessel::draw_rect(ctx, r, with_alpha(k, 0.1));
    const bool selected = selection::is_selected(state->selection, graph::Entity_Ptr(group));
    tessel::draw_rect_rounded_outline(ctx, r, selected ? style.color(Color_Id::Accent) : k,
                                      style.size(Size_Id::Corner_Radius2), tessel_renderer::ALL_CORNERS);
    // Only a non-empty comment with no control active counts as hovered, for group_comment_window.
    if (ctx->hover_id == header_id && !group->comment.empty() && ctx->active_id == 0) state->hovered_group = group;

    tessel::pop_clip_rect(ctx);
    resize_handles(ctx, state, r, &group->pos, &group->size);
    tessel::pop_color(ctx);
    tessel::pop_font(ctx);
    tessel::pop_id(ctx);
}

void commit_comment(Graph_Editor_State* state) {
    state->menu_group->comment = std::string(trim_white_space(state->comment_text));
}

void close_window(tessel::Context* ctx, std::string_view name) {
    // No_Create: closing a window that never existed creates none.
    if (tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), tessel::No_Create))
        w->open = false;
}

tessel::Window* opened_window(tessel::Context* ctx, std::string_view name) {
    // Asks without No_Create and marks the window open.
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), 0);
    w->open = true;
    return w;
}

// The check button right of the comment editor; true when pressed.
bool submit_button(tessel::Context* ctx, Rect editor) {
    const tessel::Style& style = ctx->style;
    const int32_t cell = scaled_length(22, style.scale);
    tessel::Window* w = opened_window(ctx, "#submit_buttons");
    // Raised above every other window in each frame it is shown.
    ctx->top_z_index += 1;
    w->z_index = ctx->top_z_index;
    // A 22-pixel square (scaled) right of the editor by the horizontal spacing and 4 scaled pixels
    // down.
    w->rect = {editor.x + editor.w + style.size(Size_Id::Spacing_X), editor.y + scaled_length(4, style.scale), cell,
               cell};
    if (!tessel::begin_window(ctx, "#submit_buttons", w->rect,
                              tessel::No_Title_Bar | tessel::No_Content_Padding | tessel::No_Move))
        return false;
    tessel::push_color(ctx, Color_Id::Widget, style.color(Color_Id::Accent));
    tessel::push_font(ctx, tessel::Font_Id::Font, style.fonts[size_t(tessel::Font_Id::Font_Bold)]);
    tessel::queue_rect(ctx, w->rect);
    const bool pressed = tessel::button(ctx, "##check_comment", "check_comment", 0) & tessel::Pressed;
    tessel::pop_font(ctx);
    tessel::pop_color(ctx);
    tessel::end_window(ctx);
    return pressed;
}

}  // namespace

Color group_color(const tessel::Context* ctx, int64_t color_idx) {
    if (color_idx >= 1 && color_idx <= 9) return GROUP_PALETTE[color_idx - 1];
    return ctx->style.color(Color_Id::Group_Header);
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const tessel_renderer::Decoded_Rune first = tessel_renderer::decode_utf8(text);
        if (!is_white_space(first.rune)) break;
        text.remove_prefix(size_t(first.length));
    }
    while (!text.empty()) {
        size_t start = text.size() - 1;
        while (start > 0 && (uint8_t(text[start]) & 0xC0) == 0x80) --start;
        const tessel_renderer::Decoded_Rune last = tessel_renderer::decode_utf8(text.substr(start));
        // Stops when the last rune is not white space or its decoded length does not reach the
        // end, so a broken tail is kept.
        if (!is_white_space(last.rune) || start + size_t(last.length) != text.size()) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

bool resize_handles(tessel::Context* ctx, Graph_Editor_State* state, Rect rect, std::array<double, 2>* pos,
                    std::array<double, 2>* size) {
    tessel::Io& io = ctx->io;
    // In a frame with any button released no handle acts and false is returned.
    if (!io.mouse_released.empty()) return false;
    // 16 graph units in pixels, with a third of that outside the rectangle: at scale 1.5 the
    // squares are 24 pixels and sit 8 pixels out at each corner.
    const int32_t hs = int32_t(std::lround(16 * state->scale)), inset = hs / 3;
    const Rect grown{rect.x - inset, rect.y - inset, rect.w + 2 * inset, rect.h + 2 * inset};
    bool engaged = false;
    for (size_t order = 0; order < std::size(HANDLES); ++order) {
        const Handle& handle = HANDLES[order];
        const uint64_t id = tessel::get_id(ctx, fmt::format("#resize_handle{}", order));
        const Rect square{grown.x + handle.corner_x * (grown.w - hs), grown.y + handle.corner_y * (grown.h - hs), hs,
                          hs};
        const uint32_t flags = tessel::update_control(ctx, id, square, 0);
        if (ctx->hover_id == id || ctx->active_id == id) {
            io.mouse_cursor = handle.cursor;
            engaged = true;
        }
        // The drag is measured from the press position against the size recorded here, so each
        // frame recomputes the size from the press rather than adding to the last frame's.
        if (flags & tessel::Pressed) state->resize_start_size = *size;
        if (ctx->active_id != id) continue;
        for (int axis = 0; axis < 2; ++axis) {
            const double moved = io.mouse_pos[axis] - io.mouse_pressed_pos[axis];
            // E.g. the top-left handle (grow −1, move 1) dragged 20 pixels right at scale 2 from
            // width 100: wanted = 100 + 20 / −2 = 90, and pos x rises by 10, keeping the right
            // edge in place.
            const double wanted =
                std::max(state->resize_start_size[axis] + moved / (handle.grow[axis] * state->scale), MIN_ITEM_SIZE);
            (*pos)[axis] -= handle.move[axis] * (wanted - (*size)[axis]);
            (*size)[axis] = wanted;
        }
    }
    return engaged;
}

void draw_groups(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    // Cleared before the loop so both hold only what this frame's headers reported.
    state->hovered_group = nullptr;
    state->pressed_group = nullptr;
    for (graph::Group* group : graph->groups) draw_group(ctx, state, group);
}

void group_comment_window(tessel::Context* ctx, Graph_Editor_State* state, Rect panel) {
    constexpr std::string_view NAME = "#group_comment";
    // Closed as soon as no group header is hovered.
    if (state->hovered_group == nullptr) {
        close_window(ctx, NAME);
        return;
    }
    opened_window(ctx, NAME);
    place_group_comment_window(ctx, state, panel, NAME, state->hovered_group, true);
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    // The window is as wide as the comment and the padding on either side, which its
    // content padding must match for the comment to fit on one line.
    tessel::push_size(ctx, Size_Id::Content_Padding_X, tessel::Unit::of(Size_Id::Padding_X));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, tessel::Unit::of(Size_Id::Padding_Y));
    // Only shown, never pointed at: in the frame it opens it has no height yet and grows
    // over the header it belongs to, which must keep the hover.
    tessel::Window* const pending_hover = ctx->pending_hover_window;
    if (tessel::begin_window(ctx, NAME, {}, tessel::No_Title_Bar | tessel::Auto_Size | tessel::No_Move)) {
        ctx->pending_hover_window = pending_hover;
        tessel::text(ctx, state->hovered_group->comment, tessel::Font_Id::Font);
        tessel::end_window(ctx);
    }
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_color(ctx);
}

void group_comment_editor(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, Rect panel) {
    constexpr std::string_view NAME = "#set_group_comment";
    // Keyed to the text buffer's address, so it stays the same across frames.
    const uint64_t box_id = tessel::get_id_ptr(ctx, &state->comment_text);
    if (!group_in_graph(graph, state->menu_group)) {
        // The group went (deleted, or another graph shown): nothing to write to.
        close_window(ctx, NAME);
        close_window(ctx, "#submit_buttons");
        if (ctx->active_id == box_id) ctx->active_id = 0;
        state->open_comment_editor = false;
        return;
    }
    const tessel::Style& style = ctx->style;
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, NAME), tessel::No_Create);
    // Opening copies the comment into the buffer, raises the window and makes the textbox active
    // so it takes the keys at once.
    if (state->open_comment_editor) {
        w = opened_window(ctx, NAME);
        ctx->top_z_index += 1;
        w->z_index = ctx->top_z_index;
        state->comment_text = state->menu_group->comment;
        ctx->active_id = box_id;
        ctx->updated_active = true;
        state->open_comment_editor = false;
    }
    // Null when the editor window was never created.
    if (w == nullptr || !w->open) return;
    w->rect.h = style.size(Size_Id::Height);
    const Comment_Window_Place place = place_group_comment_window(ctx, state, panel, NAME, state->menu_group, false);
    const Rect editor = w->rect;
    const bool submit = submit_button(ctx, editor);
    bool done = submit;
    if (tessel::begin_window(ctx, NAME, editor, tessel::No_Title_Bar | tessel::No_Content_Padding | tessel::No_Move)) {
        tessel::push_color(ctx, Color_Id::Widget, style.color(Color_Id::Background3));
        const uint32_t box = tessel::textbox_raw(ctx, box_id, {editor.x, editor.y, place.width, editor.h},
                                                 &state->comment_text, "", tessel::Live_Update);
        tessel::pop_color(ctx);
        tessel::end_window(ctx);
        // Ends on the check button, a submitted textbox, or the textbox losing focus, e.g. a click
        // elsewhere; each of them commits the text.
        done = done || (box & tessel::Submitted) || ctx->active_id != box_id;
    }
    if (!done) return;
    commit_comment(state);
    w->open = false;
    close_window(ctx, "#submit_buttons");
    if (ctx->active_id == box_id) ctx->active_id = 0;
}

// placing_started lets placing_mode claim the active id on its next run.
void start_placing(Graph_Editor_State* state, Create_Kind kind) {
    state->placing = true;
    state->placing_started = true;
    state->placing_kind = kind;
    state->placing_band = {};
    state->placing_band_active = false;
}

void create_comment(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    const std::vector<graph::Node*> nodes = get_selected_nodes(state);
    // With no node selected, the group is placed by hand instead.
    if (nodes.empty()) {
        start_placing(state, Create_Kind::Group);
        return;
    }
    std::array<double, 2> lo{1e300, 1e300}, hi{-1e300, -1e300};
    for (const graph::Node* node : nodes) {
        const std::array<double, 2> size = item_size_in_graph_units(state, node);
        for (int axis = 0; axis < 2; ++axis) {
            lo[axis] = std::min(lo[axis], node->pos[axis]);
            hi[axis] = std::max(hi[axis], node->pos[axis] + size[axis]);
        }
    }
    // The group wraps the nodes' box with 16 units on each side plus a header height above: nodes
    // over x 100..300 and y 50..150 with h 24 give pos (84, 10) and size (232, 156).
    const double h = ctx->style.size(Size_Id::Height);
    graph::Group* group = graph::new_group();
    group->comment = fmt::format("Comment {}", graph->groups.size() + 1);
    group->pos = {lo[0] - 16, lo[1] - h - 16};
    group->size = {hi[0] - lo[0] + 32, hi[1] - lo[1] + h + 32};
    graph::add_existing_group(graph, group);
    // Its comment editor opens in open_editor_for_new_group at the end of the frame.
    state->created_group = group;
}

void placing_mode(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    if (!state->placing) return;
    tessel::Io& io = ctx->io;
    const Rect clip = ctx->clip_stack.back();
    const uint64_t id = tessel::get_id(ctx, "create_group");
    // In the first frame the mode takes the active id and ignores any release, so a release in the
    // starting frame creates nothing.
    const bool started = state->placing_started;
    state->placing_started = false;
    if (started) {
        ctx->active_id = id;
        ctx->updated_active = true;
    }
    tessel::update_control(ctx, id, clip, tessel::Keep_Active);
    if (ctx->hover_id == id) io.mouse_cursor = tessel::Mouse_Cursor::Crosshair;
    // Escape without modifiers ends the mode; so does losing the active id any other way.
    if (io.key_pressed.has(tessel::Key::Escape) && io.modifiers.empty() && ctx->active_id == id) {
        ctx->active_id = 0;
        ctx->updated_active = true;
    }
    if (ctx->active_id != id) {
        state->placing = false;
        return;
    }
    const Color dim = ctx->style.color(Color_Id::Modal_Background);
    tessel::draw_rect(ctx, clip, with_alpha(dim, 0.5));
    Rect band{state->placing_band[0], state->placing_band[1], state->placing_band[2], state->placing_band[3]};
    // The band widget runs with no active control, and the placing control takes the id back right
    // after.
    ctx->active_id = 0;
    tessel::selection(ctx, &band, &state->placing_band_active);
    ctx->active_id = id;
    state->placing_band = {band.x, band.y, band.w, band.h};
    if (started || !io.mouse_released.has(tessel::Mouse_Button::Left)) return;

    const Rect body = ctx->layout_stack.back().body;
    // The band in graph units relative to the canvas body: band x 340, body x 100, scale 2 give
    // 120.
    const std::array<double, 2> pos{(band.x - body.x) / state->scale, (band.y - body.y) / state->scale};
    const std::array<double, 2> drawn{band.w / state->scale, band.h / state->scale};
    // Notes are at least MIN_ITEM_SIZE each way and open their editor; groups are at least 120×80.
    if (state->placing_kind == Create_Kind::Note) {
        graph::Note* note = graph::new_note();
        note->text = fmt::format("Note {}", graph->notes.size() + 1);
        note->pos = pos;
        note->size = {std::max(drawn[0], MIN_ITEM_SIZE), std::max(drawn[1], MIN_ITEM_SIZE)};
        graph::add_existing_note(graph, note);
        state->edited_note = note;
        state->open_note_editor = true;
    } else {
        graph::Group* group = graph::new_group();
        group->comment = fmt::format("Comment {}", graph->groups.size() + 1);
        group->pos = pos;
        group->size = {std::max(drawn[0], MIN_PLACED_GROUP[0]), std::max(drawn[1], MIN_PLACED_GROUP[1])};
        graph::add_existing_group(graph, group);
        state->created_group = group;
    }
    // A created item ends the mode and frees the active id.
    state->placing = false;
    ctx->active_id = 0;
    ctx->updated_active = true;
}

void open_editor_for_new_group(Graph_Editor_State* state) {
    if (state->created_group == nullptr) return;
    state->menu_group = state->created_group;
    state->open_comment_editor = true;
    state->created_group = nullptr;
    state->selection.selected.clear();
}

}  // namespace tessel_graph_graph
