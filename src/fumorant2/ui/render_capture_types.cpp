/*
 * Draws a Render node's "Mapping" block, whose rows pair a source capture type's channels with a
 * named destination's channels. Channels are linked by dragging between pins, and rows can be
 * reordered, removed and added. Per-node `Export_Image_State` keeps the drag and the link curves
 * between frames. The curves recorded on the previous frame are drawn before the rows, because pin
 * positions are known only once the rows are laid out. `source_cell` and `destination_cell` fill a
 * `Frame`'s pin map through `pin_actions`, which also links and unlinks. After removal and
 * reordering, `record_links` turns the links and any live drag into curves for the next frame.
 */
#include "fumorant2/ui/render_capture_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "graph/graph.h"
#include "tessel/button.h"
#include "tessel/channel_slot.h"
#include "tessel/color_picker.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/reorderable.h"
#include "tessel/renderer/primitives.h"
#include "tessel/searchable_list.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using nodes::Capture_Type;
using nodes::Node_Render;
using nodes::Node_Render_Channel;
using nodes::Node_Render_Row;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t HAND = tessel::Hand_Cursor;

bool left_held(const tessel::Context* ctx) { return ctx->io.mouse_down.has(tessel::Mouse_Button::Left); }
bool left_released(const tessel::Context* ctx) { return ctx->io.mouse_released.has(tessel::Mouse_Button::Left); }

int32_t height(const tessel::Context* ctx) { return ctx->style.size(Size_Id::Height); }

// A line of `pixels` (already scaled) below everything placed in the top layout.
void spacer_line(tessel::Context* ctx, int32_t pixels) {
    const Unit fill[] = {Unit::fill()};
    const Unit none[] = {Unit::px(0)};
    tessel::layout_row(ctx, fill, none, true);
    tessel::layout_next(ctx);
    // The zero-height row only places the cursor; the gap comes from advancing `next_row` by the
    // given pixels.
    ctx->layout_stack.back().next_row += pixels;
}

// Byte of a colour component; components outside 0..1 would wrap.
uint8_t color_byte(double component) {
    // The `!(> 0)` test turns negatives and NaN into 0, and values above 1 are capped at 255. For
    // example, 0.5 gives 127.5, truncated to 127.
    if (!(component > 0)) return 0;
    return uint8_t(std::min(component * 255, 255.0));
}

// One frame of the block: the pins' places and the link being dragged, if any.
struct Frame {
    tessel::Context* ctx = nullptr;
    Node_Render* node = nullptr;
    Export_Image_State* state = nullptr;
    Node_Render_Channel* dragged = nullptr;
    Channel_Side dragged_side = Channel_Side::Source;
    Node_Render_Channel* hover_target = nullptr;
    std::unordered_map<const Node_Render_Channel*, Rect> pins;
};

// Without a project both keys read as 0.
int64_t undo_cursor_of(const Main_Ui* ui) { return ui != nullptr && ui->project != nullptr ? ui->project->undo_cursor : 0; }
uint64_t graph_id_of(const Main_Ui* ui) {
    return ui != nullptr && ui->project != nullptr && ui->project->graph != nullptr ? ui->project->graph->id : 0;
}

// The dragged pin's channel while the drag still names the same pin of the same node.
Node_Render_Channel* resolve_drag(const Dragged_Channel& d, Node_Render* node, const Main_Ui* ui) {
    // Any change of node, row count, undo cursor or graph ends the drag, so an undo step or an
    // added or removed row drops a stale drag.
    if (d.node_id != node->id || d.row_count != node->rows.size() || d.undo_cursor != undo_cursor_of(ui) ||
        d.graph_id != graph_id_of(ui))
        return nullptr;
    // The row index must be in range and the channel between 0 and 3, since a side has four
    // channel slots.
    if (d.row < 0 || size_t(d.row) >= node->rows.size() || d.channel < 0 || d.channel >= 4) return nullptr;
    Node_Render_Row* row = node->rows[size_t(d.row)].get();
    return d.side == Channel_Side::Source ? &row->src.channels[size_t(d.channel)]
                                          : &row->dst.channels[size_t(d.channel)];
}

void unlink_all(Node_Render_Channel* channel) { nodes::node_render_unlink_channel(channel); }

// A disabled button with a transparent face supplies only the centred text, and the outline is
// drawn around its rectangle.
void outlined_caption(tessel::Context* ctx, std::string_view text) {
    tessel::push_color(ctx, Color_Id::Widget, {0, 0, 0, 0});
    tessel::button(ctx, text, "", tessel::Disabled | tessel::TEXT_CENTER);
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(Color_Id::Dimmer),
                                      ctx->style.size(Size_Id::Corner_Radius), 0xf);
}

void header_row(tessel::Context* ctx, Node_Render* node) {
    // These five widths match `capture_row`'s (handle 14, source 180, gap 40, destination 180,
    // toggle 24). The `layout_next` calls skip the handle and the gap, so the captions sit over
    // their cells and the toggle takes the last cell.
    const Unit columns[] = {Unit::px(14), Unit::px(180), Unit::px(40), Unit::px(180), Unit::px(24)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);
    tessel::layout_next(ctx);
    outlined_caption(ctx, "Source");
    tessel::layout_next(ctx);
    outlined_caption(ctx, "Destination");
    tessel::icon_toggle(ctx, "expand/collapse", &node->expanded, "expand_cell", "minimize_cell",
                        tessel::No_Background | HAND);
    tessel::tooltip(ctx, "Toggle Channels", "", false, false);
}

void draw_last_frame_links(tessel::Context* ctx, Export_Image_State* state) {
    // The origin is where the rows begin, below the header.
    const std::array<int32_t, 2> origin = {ctx->layout_stack.back().body.x, ctx->layout_stack.back().body.y +
                                                                                ctx->layout_stack.back().next_row};
    // Curves were stored in last frame's coordinates. They are shifted by how far that origin has
    // moved since, for example dy = -30 after the block scrolls up 30 px.
    const float dx = float(origin[0] - state->curves_origin[0]), dy = float(origin[1] - state->curves_origin[1]);
    const float thickness = float(ctx->style.scale);
    for (const Link_Curve& c : state->curves) {
        // An all-zero colour means "default" and is drawn in `Text_Dim`.
        const tessel::Color color = (c.color.r | c.color.g | c.color.b | c.color.a) == 0
                                        ? ctx->style.color(Color_Id::Text_Dim)
                                        : c.color;
        const tessel_renderer::Vec2 p0{float(c.start_x) + dx, float(c.start_y) + dy};
        const tessel_renderer::Vec2 p3{float(c.end_x) + dx, float(c.end_y) + dy};
        // Both control points are pushed horizontally by half the x distance, giving an S-curve
        // that leaves and enters its pins level.
        const float bend = (p3.x - p0.x) * 0.5f;
        tessel_renderer::add_bezier_curve(tessel::window_layer(ctx), p0, {p0.x + bend, p0.y}, {p3.x - bend, p3.y}, p3,
                                          color, thickness);
    }
    // The list is emptied and the origin saved, so `record_links` fills it for the next frame
    // relative to this origin.
    state->curves.clear();
    state->curves_origin = origin;
}

// What a pin does besides showing itself: double click and "Remove Links" unlink, a held
// pin starts a drag, and a release over it from the other side links.
void pin_actions(Frame& f, uint32_t result, Node_Render_Channel* channel, Channel_Side side, int64_t row,
                 int64_t k, const Main_Ui* ui) {
    tessel::Context* ctx = f.ctx;
    const Rect pin = ctx->last_rect;
    // The rectangle is recorded for `record_links` before anything else, including when this call
    // links or unlinks.
    f.pins[channel] = pin;
    // A double click removes all of this channel's links.
    if ((result & tessel::Clicked) && ctx->io.click_count == 2) unlink_all(channel);
    // A drag starts with the press only: one ended by undo or a deleted row stays ended
    // while the button is still held.
    if (result & tessel::Pressed) {
        f.dragged = channel;
        f.dragged_side = side;
        // The drag is stored by node id, row and channel index, together with the row count, undo
        // cursor and graph id that `resolve_drag` checks on later frames.
        f.state->dragged = Dragged_Channel{f.node->id, row, side, k, f.node->rows.size(),
                                           undo_cursor_of(ui), graph_id_of(ui)};
    }
    // Source and destination pins use different menu ids. Each is pushed inside the channel's id
    // scope, so every pin has its own menu.
    const std::string_view menu = side == Channel_Side::Source ? "#source_context_menu" : "#destination_context_menu";
    if (result & tessel::Right_Clicked) tessel::open_popup(ctx, menu);
    if (tessel::begin_context_menu(ctx, menu)) {
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
        const Unit width[] = {Unit::of(Size_Id::Width)};
        const Unit line[] = {Unit::of(Size_Id::Menu_Item_Height)};
        tessel::layout_row(ctx, width, line, true);
        if (tessel::menu_item(ctx, "Remove Links", "", "", HAND) & tessel::Submitted) {
            unlink_all(channel);
            tessel::close_popups(ctx);
        }
        tessel::pop_size(ctx);
        tessel::end_popup(ctx);
    }
    // Linking concerns only a drag from the opposite side that is over this pin.
    if (f.dragged == nullptr || f.dragged_side == side || !tessel::mouse_over_rect(ctx, pin)) return;
    if (left_released(ctx)) {
        // `node_render_link_channels` takes the source first. Over a destination pin, the dragged
        // channel is the source; over a source pin, this channel is.
        if (side == Channel_Side::Destination) nodes::node_render_link_channels(f.dragged, channel);
        else nodes::node_render_link_channels(channel, f.dragged);
    } else {
        // While the button is still held, the pin under the mouse becomes the hover target, which
        // `record_links` uses to colour the preview curve and any links it would affect.
        f.hover_target = channel;
    }
}

void swatch(tessel::Context* ctx, Node_Render_Row* row, const std::array<int32_t, 2>& spacing) {
    const Rect cell = tessel::layout_next(ctx);
    tessel::draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    const int32_t inset = tessel::resolve_unit(ctx, Unit::px(3));
    // The colour button is inset 3 px inside a widget-coloured cell. Its face and highlight are
    // both the background colour, so hovering does not change it.
    tessel::queue_rect(ctx, {cell.x + inset, cell.y + inset, cell.w - 2 * inset, cell.h - 2 * inset});
    const tessel::Color face = background_swatch_color(row->src.background_color);
    tessel::push_color(ctx, Color_Id::Widget, face);
    tessel::push_color(ctx, Color_Id::Widget_Highlight, face);
    const uint32_t result = tessel::button(ctx, "##color_picker_button", "", HAND);
    tessel::pop_color(ctx);
    tessel::pop_color(ctx);
    tessel::tooltip(ctx, "Background Color", "", false, false);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, {255, 255, 255, 90}, ctx->style.size(Size_Id::Corner_Radius),
                                      0xf);
    if (result & tessel::Submitted) tessel::open_popup(ctx, "Color Picker");
    // The picker keeps the look of the inspector around the block.
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    // The block runs with zero spacing, so the pushed value is overwritten with the saved outer
    // spacing, in pixels already scaled. The two pops restore the block's spacing afterwards.
    ctx->style.sizes[size_t(Size_Id::Spacing_X)] = spacing[0];
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    ctx->style.sizes[size_t(Size_Id::Spacing_Y)] = spacing[1];
    tessel::color_picker_window_alpha(ctx, "Color Picker", std::span<double, 3>(row->src.background_color), nullptr,
                                      nullptr);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
}

void hdr_toggle(tessel::Context* ctx, Node_Render_Row* row) {
    const Rect cell = tessel::layout_next(ctx);
    tessel::draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    const int32_t inset = tessel::resolve_unit(ctx, Unit::px(2));
    // A custom control inset 2 px: a click flips the row's HDR flag, and the control is drawn in
    // the accent colour while it is on.
    const Rect r{cell.x + inset, cell.y + inset, cell.w - 2 * inset, cell.h - 2 * inset};
    const uint64_t id = tessel::get_id(ctx, "HDR");
    const uint32_t result = tessel::update_control(ctx, id, r, HAND);
    if (result & tessel::Clicked) row->src.hdr = !row->src.hdr;
    const bool on = row->src.hdr;
    tessel::draw_rect_rounded(ctx, r, ctx->style.color(on ? Color_Id::Accent : Color_Id::Background3),
                              ctx->style.size(Size_Id::Corner_Radius), 0xf);
    tessel::draw_control_text(ctx, r, "HDR", on ? tessel::Color{255, 255, 255, 255} : ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font_Small, tessel::TEXT_CENTER | tessel::TEXT_NO_ELLIPSIS);
    tessel::draw_control_highlight(ctx, id, r, 0);
    // `last_rect` is set to the toggle so the following tooltip attaches to it.
    ctx->last_rect = r;
    tessel::tooltip(ctx, "HDR Toggle", "", false, false);
}

void source_cell(Frame& f, Rect cell, Node_Render_Row* row, int64_t index, const std::array<int32_t, 2>& spacing,
                 const Main_Ui* ui) {
    tessel::Context* ctx = f.ctx;
    const nodes::Capture_Type_Info& info = nodes::capture_type_info(row->src.type);
    // The channel count is kept within the four channel slots.
    const int64_t channels = std::clamp<int64_t>(info.channel_count, 0, 4);
    // When expanded, the cell grows to one line for the type plus one per channel, for example 3
    // channels give 4 x `Height`.
    if (f.node->expanded) cell.h = int32_t(channels + 1) * height(ctx);
    tessel::push_clip_rect(ctx, cell, true, 0);
    tessel::push_layout(ctx, cell, {0, 0});
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(1));
    // The swatch appears only for straight-alpha blending with a listed type, and HDR only for
    // colour passes. Each adds a column after the type button.
    const bool show_swatch = capture_type_has_swatch(row->src.type, f.node->render.common.blend_mode);
    const bool show_hdr = capture_type_has_hdr(row->src.type);
    std::vector<Unit> columns = {Unit::fill()};
    if (show_swatch) columns.push_back(Unit::of(Size_Id::Height));
    if (show_hdr) columns.push_back(Unit::px(34));
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);

    // The "###" suffix keeps the button's id fixed while its label follows the chosen type.
    if (tessel::dropdown_button(ctx, std::string(info.label) + "###capture_type", "", true,
                                HAND | tessel::Square_Corners) &
        tessel::Submitted)
        tessel::toggle_popup(ctx, "#add_capture_menu");
    const Capture_Type_Choice choice = capture_type_dropdown_menu(ctx, "#add_capture_menu");
    if (choice.chosen) nodes::node_render_set_source_capture_type(row, choice.type);
    if (show_swatch) swatch(ctx, row, spacing);
    if (show_hdr) hdr_toggle(ctx, row);

    if (f.node->expanded) {
        const Unit one[] = {Unit::fill()};
        for (int64_t k = 0; k < channels; ++k) {
            tessel::layout_row(ctx, one, line, true);
            Node_Render_Channel* channel = &row->src.channels[size_t(k)];
            tessel::push_id_int(ctx, k);
            tessel::push_id_ptr(ctx, channel);
            const uint32_t result = tessel::channel_slot(ctx, int32_t(k), info.channel_names[size_t(k)], false);
            pin_actions(f, result, channel, Channel_Side::Source, index, k, ui);
            tessel::pop_id(ctx);
            tessel::pop_id(ctx);
        }
    } else {
        // When collapsed, all four source channels use the whole cell as their pin. Links then
        // start from the cell's edge, and `rect_pair_key` stops duplicates being drawn.
        for (Node_Render_Channel& channel : row->src.channels) f.pins[&channel] = cell;
    }
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
}

bool has_links(const nodes::Node_Render_Destination& dst) {
    return std::any_of(dst.channels.begin(), dst.channels.end(), [](const Node_Render_Channel& c) { return !c.links.empty(); });
}

void destination_cell(Frame& f, Rect cell, Node_Render_Row* row, int64_t index, const Main_Ui* ui) {
    tessel::Context* ctx = f.ctx;
    nodes::Node_Render_Destination& dst = row->dst;
    tessel::push_id_ptr(ctx, &dst);
    // A destination always shows between 1 and 4 channels.
    const int64_t channels = std::clamp<int64_t>(dst.channel_count, 1, 4);
    if (f.node->expanded) cell.h = int32_t(channels + 1) * height(ctx);
    tessel::push_clip_rect(ctx, cell, true, 0);
    tessel::push_layout(ctx, cell, {0, 0});
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(1));
    const Unit expanded_columns[] = {Unit::fill(), Unit::px(62)};
    const Unit collapsed_columns[] = {Unit::fill()};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, f.node->expanded ? std::span<const Unit>(expanded_columns) : collapsed_columns, line, true);

    // The name is dimmed while none of the destination's channels has a link.
    tessel::push_color(ctx, Color_Id::Text, ctx->style.color(has_links(dst) ? Color_Id::Text : Color_Id::Text_Dim));
    tessel::textbox(ctx, &dst.name, "", 0);
    tessel::pop_color(ctx);
    const Rect name_box = ctx->last_rect;
    if (f.node->expanded) {
        static const std::string_view modes[] = {"R", "RG", "RGB", "RGBA"};
        // The dropdown index is the count minus one, for example RGB is index 2, and the result is
        // written back as index + 1.
        int64_t selected = channels - 1;
        tessel::dropdown(ctx, "#channel_mode", &selected, modes, Unit::px(0), HAND);
        tessel::tooltip(ctx, "Channel mode for output", "", false, false);
        dst.channel_count = std::clamp<int64_t>(selected, 0, 3) + 1;
        const Unit one[] = {Unit::fill()};
        // The loop uses the count chosen just now, so a change of mode shows in the same frame.
        for (int64_t k = 0; k < std::clamp<int64_t>(dst.channel_count, 1, 4); ++k) {
            tessel::layout_row(ctx, one, line, true);
            Node_Render_Channel* channel = &dst.channels[size_t(k)];
            tessel::push_id_int(ctx, k);
            tessel::push_id_ptr(ctx, channel);
            const uint32_t result = tessel::channel_slot(ctx, int32_t(k), "", true);
            pin_actions(f, result, channel, Channel_Side::Destination, index, k, ui);
            tessel::pop_id(ctx);
            tessel::pop_id(ctx);
        }
    } else {
        // When collapsed, every destination channel's pin is the name box.
        for (Node_Render_Channel& channel : dst.channels) f.pins[&channel] = name_box;
    }
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    tessel::pop_id(ctx);
}

struct Row_Result {
    Rect handle;
    bool remove = false;  // its delete button was pressed
};

Row_Result capture_row(Frame& f, Node_Render_Row* row, int64_t index, int32_t row_spacing,
                       const std::array<int32_t, 2>& spacing, const Main_Ui* ui) {
    tessel::Context* ctx = f.ctx;
    tessel::push_id_ptr(ctx, row);
    const Unit columns[] = {Unit::px(14), Unit::px(180), Unit::px(40), Unit::px(180), Unit::px(24)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);
    // The drag handle takes the first cell, and its rectangle is handed back for
    // `reorderable_item`.
    tessel::button(ctx, "###" + std::string("#drag_section"), "section_drag", tessel::No_Background | HAND);
    const Rect handle = ctx->last_rect;
    // All cells are taken from the row before the nested cells push their own layouts, so the
    // row's layout advances once.
    const Rect src = tessel::layout_next(ctx);
    tessel::layout_next(ctx);  // the links cross the gap
    const Rect dst = tessel::layout_next(ctx);
    const Rect del = tessel::layout_next(ctx);
    source_cell(f, src, row, index, spacing, ui);
    destination_cell(f, dst, row, index, ui);
    tessel::queue_rect(ctx, del);
    // The row only reports its delete button; the caller erases the row after the loop.
    const bool remove = tessel::button(ctx, "###delete", "delete", tessel::No_Background | HAND) & tessel::Submitted;
    tessel::tooltip(ctx, "Remove Mapping", "", false, false);
    // One outer vertical spacing separates consecutive rows.
    spacer_line(ctx, row_spacing);
    tessel::pop_id(ctx);
    return {handle, remove};
}

// Hash of a pair of rectangles, so that links sharing both ends (a collapsed row) are
// drawn once.
uint64_t rect_pair_key(Rect a, Rect b) {
    // An FNV-1a hash over the 32 bytes of the eight coordinates.
    int32_t words[8] = {a.x, a.y, a.w, a.h, b.x, b.y, b.w, b.h};
    uint64_t h = tessel::FNV_OFFSET_BASIS;
    const auto* bytes = reinterpret_cast<const uint8_t*>(words);
    for (size_t i = 0; i < sizeof(words); ++i) h = (h ^ bytes[i]) * tessel::FNV_PRIME;
    return h;
}

void record_links(Frame& f) {
    tessel::Context* ctx = f.ctx;
    std::unordered_set<uint64_t> recorded;
    const tessel::Color error = ctx->style.color(Color_Id::Error);
    for (const auto& row : f.node->rows) {
        for (Node_Render_Channel& src : row->src.channels) {
            const auto from = f.pins.find(&src);
            // Sources without a recorded pin or without links add nothing. Targets with no pin
            // this frame, such as channels beyond the destination's count, are skipped.
            if (from == f.pins.end() || src.links.empty()) continue;
            for (Node_Render_Channel* dst : src.links) {
                const auto to = f.pins.find(dst);
                if (to == f.pins.end()) continue;
                // Links whose two rectangles were already used are skipped.
                if (!recorded.insert(rect_pair_key(from->second, to->second)).second) continue;
                // Existing links into the destination that a pending drop would link are drawn in
                // the error colour. That is either a dragged destination while a source is
                // hovered, or a dragged source hovering that destination.
                const bool replaced =
                    f.dragged != nullptr && ((f.dragged_side == Channel_Side::Destination && f.dragged == dst &&
                                              f.hover_target != nullptr) ||
                                             (f.dragged_side == Channel_Side::Source && f.hover_target == dst));
                add_link(&f.state->curves, from->second, to->second, replaced ? error : tessel::Color{});
            }
        }
    }
    // While a drag is held, a live curve runs to the hovered pin in the success colour, or
    // otherwise to a 1 x 1 rectangle at the mouse in the accent colour. Arguments are ordered so
    // the curve always runs from the source side.
    if (f.dragged == nullptr || !left_held(ctx)) return;
    const auto found = f.pins.find(f.dragged);
    // If the dragged channel has no recorded pin, an empty rectangle is used as its end.
    const Rect pin = found != f.pins.end() ? found->second : Rect{};
    const Rect other = f.hover_target != nullptr ? f.pins[f.hover_target]
                                                 : Rect{ctx->io.mouse_pos[0], ctx->io.mouse_pos[1], 1, 1};
    const tessel::Color color = ctx->style.color(f.hover_target != nullptr ? Color_Id::Success : Color_Id::Accent);
    if (f.dragged_side == Channel_Side::Source) add_link(&f.state->curves, pin, other, color);
    else add_link(&f.state->curves, other, pin, color);
}

void footer(tessel::Context* ctx, Node_Render* node) {
    const Unit columns[] = {Unit::px(14), Unit::px(180)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);
    tessel::layout_next(ctx);
    // The handle column is skipped so the button lines up with the source column. A chosen type
    // appends a new row.
    if (tessel::dropdown_button(ctx, "Add Render Pass", "add_static", true, HAND) & tessel::Submitted)
        tessel::toggle_popup(ctx, "#add_capture_menu");
    const Capture_Type_Choice choice = capture_type_dropdown_menu(ctx, "#add_capture_menu");
    if (choice.chosen) nodes::node_render_add_row(node, choice.type, false);
}

}  // namespace

bool capture_type_has_swatch(Capture_Type type, fumorant_simulator::Blend_Mode blend_mode) {
    // A background swatch is offered only with straight-alpha blending, and only for the listed
    // capture types.
    if (blend_mode != fumorant_simulator::Blend_Mode::Straight_Alpha) return false;
    switch (type) {
    case Capture_Type::Render_All: case Capture_Type::Smoke: case Capture_Type::Emissive_Scattering:
    case Capture_Type::Scattering: case Capture_Type::Direct_Light: case Capture_Type::Ambient_Light:
    case Capture_Type::Shapes_All: case Capture_Type::Shapes_Direct_Light: case Capture_Type::Shapes_Ambient_Light:
    case Capture_Type::Shapes_Emissive: case Capture_Type::Shapes_Scattering:
    case Capture_Type::Shapes_Emissive_Scattering:
        return true;
    default:
        return false;
    }
}

bool capture_type_has_hdr(Capture_Type type) { return nodes::is_color_pass(type); }

tessel::Color background_swatch_color(const std::array<double, 3>& c) {
    return {color_byte(c[0]), color_byte(c[1]), color_byte(c[2]), 255};
}

void add_link(std::vector<Link_Curve>* curves, Rect from, Rect to, tessel::Color color) {
    if (curves == nullptr) return;
    // Capacity grows as double plus 8 when full.
    if (curves->size() == curves->capacity()) curves->reserve(curves->capacity() * 2 + 8);
    // A curve runs from the middle of `from`'s right edge to the middle of `to`'s left edge. For
    // example, `from` {10, 20, 30, 16} starts at (40, 28).
    curves->push_back({from.x + from.w, from.y + from.h / 2, to.x, to.y + to.h / 2, color});
}

Capture_Type_Choice capture_type_dropdown_menu(tessel::Context* ctx, std::string_view popup_id) {
    if (!tessel::begin_popup(ctx, popup_id, Unit::px(180))) return {};
    // The item list is built once from every `Capture_Type` member, with its label and the enum
    // value as the item's value.
    static const std::vector<tessel::List_Item> items = [] {
        std::vector<tessel::List_Item> all;
        for (const auto& member : binser::enum_members<Capture_Type>)
            all.push_back({std::string(nodes::capture_type_info(member.value).label), "", uint64_t(member.value)});
        return all;
    }();
    const Unit width[] = {Unit::px(180)};
    const Unit tall[] = {Unit::px(400)};
    tessel::layout_row(ctx, width, tall, true);
    tessel::List_Item chosen;  // the body takes the 180 x 400 cell
    const bool picked = tessel::searchable_list_window_body(ctx, "#capture_types", items, true, nullptr, &chosen);
    tessel::end_popup(ctx);
    // A closed popup or no pick yields an empty choice, with `chosen` false.
    if (!picked) return {};
    return {true, Capture_Type(chosen.value)};
}

Export_Image_State* export_image_state(tessel::Context* ctx, const graph::Node* node) {
    // The state object is looked up inside the node id's scope, so each Render node keeps its own
    // curves and drag.
    tessel::push_id_int(ctx, int64_t(node->id));
    Export_Image_State* state =
        tessel::get_state_object_by_id<Export_Image_State>(ctx, tessel::get_id(ctx, "#export_image_state_object"));
    tessel::pop_id(ctx);
    return state;
}

void ui_parameters_export_image_capture_types(tessel::Context* ctx, Main_Ui* ui, Node_Render* node) {
    Frame f{.ctx = ctx, .node = node, .state = export_image_state(ctx, node), .pins = {}};
    tessel::push_id_int(ctx, int64_t(node->id));
    // A drag stored on an earlier frame is resolved again; when it no longer names a pin, it is
    // dropped.
    if (f.state->dragged) {
        f.dragged = resolve_drag(*f.state->dragged, node, ui);
        f.dragged_side = f.state->dragged->side;
        if (f.dragged == nullptr) f.state->dragged.reset();
    }

    param_row_label(ctx, "Mapping");
    Rect value = tessel::layout_next(ctx);
    const int32_t indent = tessel::resolve_unit(ctx, Unit::px(14));
    // The value cell is moved 14 scaled px to the left before the block's cell layout is pushed
    // into it.
    value.x -= indent;
    tessel::queue_rect(ctx, value);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // The outer spacing is saved before it is zeroed. It supplies the row gaps and the colour
    // picker's spacing.
    const std::array<int32_t, 2> spacing = {ctx->style.size(Size_Id::Spacing_X), ctx->style.size(Size_Id::Spacing_Y)};
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    header_row(ctx, node);
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    // Last frame's curves are drawn here, after the header and before the rows.
    draw_last_frame_links(ctx, f.state);

    tessel::begin_reorderable(ctx, "#capture_rows");
    int64_t remove = -1;
    for (size_t i = 0; i < node->rows.size(); ++i) {
        const Row_Result row = capture_row(f, node->rows[i].get(), int64_t(i), spacing[1], spacing, ui);
        tessel::reorderable_item(ctx, row.handle);
        // The list's end takes drops below the row last registered.
        ctx->last_rect = row.handle;
        if (row.remove) remove = int64_t(i);
    }
    // Applies any reorder dropped this frame to the rows.
    const tessel::Reorder_Move move = reorderable::move_element(ctx, &node->rows);
    if (move.moved) remove = -1;  // its index named the order before the move
    // The index is checked against the current size before the row is erased and freed.
    if (remove >= 0 && size_t(remove) < node->rows.size()) {
        std::unique_ptr<Node_Render_Row> row = std::move(node->rows[size_t(remove)]);
        node->rows.erase(node->rows.begin() + remove);
        // The row goes after the links are recorded: the pin map still holds its channels.
        nodes::node_render_free_row(std::move(row));
        // The export preview index moves to the last row, for example 2 when three rows remain, or
        // 0 when none are left.
        node->export_preview_idx = node->rows.empty() ? 0 : int64_t(node->rows.size()) - 1;
    }
    if (move.moved || remove >= 0) {
        // Positions changed: a drag names its pin by position, so it ends here.
        f.state->dragged.reset();
        f.dragged = nullptr;
        f.hover_target = nullptr;
    }
    // Links are recorded after any removal or reorder, using the pin map filled while the rows
    // were drawn.
    record_links(f);

    footer(ctx, node);
    // Leaves one outer vertical spacing below the footer.
    spacer_line(ctx, spacing[1]);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    // A drag ends once the left button is up. Any release onto a pin was already handled in
    // `pin_actions` this frame.
    if (!left_held(ctx)) f.state->dragged.reset();
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
