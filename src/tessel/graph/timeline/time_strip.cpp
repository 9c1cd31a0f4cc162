/*
 * Draws the strip above the lanes: a scrollbar for the horizontal view, then the time ruler with
 * the loop band drawn over it, and last the loop region's edit window. time_strip lays out two
 * rows, and view_scrollbar and time_ruler_cell take their cells in that order. loop_band draws
 * over the ruler rect that time_ruler_cell returns. state->scroll_x is written by the scrollbar
 * and read by the ruler and the band. The band's drag kind is kept in the control's state between
 * frames. Each drag frame recomputes the dragged edge from its value at press plus the mouse
 * offset since press.
 */
#include "tessel/graph/timeline/time_strip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/timeline/time_field.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/plots.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// The context menu opens this popup by name, and edit_window passes No_Create to begin_window with
// the same name.
constexpr std::string_view EDIT_WINDOW = "Edit Loop Region";

// Scaled sizes round to whole pixels but never vanish: 2 * 0.4 = 0.8 becomes 1.
int32_t at_least_one(double v) { return std::max(int32_t(std::lround(v)), 1); }

// The latest key position over all nodes, parameters and lanes. NaN positions are skipped, so the
// result is 0 or more, and 0 for a null graph or no keys.
double content_seconds(const graph::Context* g) {
    double latest = 0;
    if (g == nullptr) return latest;
    for (const graph::Node* node : g->nodes)
        for (const auto& [parameter, automation] : node->parameter_automation)
            for (const graph::Lane& lane : automation.lanes)
                for (const auto& key : lane.keys)
                    if (!std::isnan(key->position)) latest = std::max(latest, key->position);
    return latest;
}

// The view's scrollbar in the next cell of the inner cell layout. Dragging the thumb puts
// the mouse back where it was pressed, so the drag goes on past the screen's edge.
void view_scrollbar(tessel::Context* ctx, Timeline_State* state, int32_t view_width) {
    tessel::Io& io = ctx->io;
    const double pad = ctx->style.size(Size_Id::Padding_X);
    const double c_px = content_seconds(state->host->graph) * pixels_per_second(ctx, state);
    // Thumb start and total length are in pixels and both include the padding.
    double s = state->scroll_x + pad;
    const double tot_c = std::trunc(state->scroll_x) + pad + std::trunc(c_px - state->scroll_x);
    // The total is at least the visible end, so the thumb never runs past the bar. Example:
    // content 500 px, scroll 0, pad 4, view 800 gives max(504, 804) = 804.
    const double tot = std::max(tot_c, s + view_width);
    const tessel::Rect bar = tessel::layout_next(ctx);
    const uint64_t id = tessel::get_id(ctx, "#scroller");
    tessel::update_control(ctx, id, bar, 0);
    if (ctx->active_id == id) {
        // The thumb moves by the mouse's x delta in view pixels, not scaled by the bar's ratio,
        // and never below 0.
        s = std::max(0.0, s + io.mouse_delta[0]);
        io.mouse_cursor = tessel::Mouse_Cursor::None;
        // Warps the mouse back to the press point when the platform offers it, so the next delta
        // is measured from there.
        if (!io.use_mouse_compatibility_mode && io.set_mouse_pos != nullptr &&
            io.set_mouse_pos(io.udata, io.mouse_pressed_pos))
            io.mouse_pos = io.mouse_pressed_pos;
    }
    tessel::push_clip_rect(ctx, bar, true, 0);
    tessel::draw_rect(ctx, bar, ctx->style.color(Color_Id::Widget));
    tessel::draw_rect(ctx,
                      {bar.x + int32_t(std::trunc(s / tot * bar.w)), bar.y,
                       int32_t(std::trunc(view_width / tot * bar.w)), bar.h},
                      ctx->style.color(Color_Id::Widget_Highlight));
    tessel::draw_control_highlight(ctx, id, bar, 0);
    tessel::pop_clip_rect(ctx);
    // Removes the padding offset added above.
    state->scroll_x = s - pad;
}

tessel::Rect time_ruler_cell(tessel::Context* ctx, Timeline_State* state) {
    const Timeline_Host& host = *state->host;
    const tessel::Rect cell = tessel::layout_next(ctx);
    const int32_t r2 = at_least_one(2 * ctx->style.scale);
    // The ruler starts two scaled pixels below the cell and reaches down through the spacing and
    // divider under it.
    const tessel::Rect ruler{cell.x, cell.y + r2, cell.w,
                             cell.h + ctx->style.size(Size_Id::Spacing_Y) + ctx->style.size(Size_Id::Divider) - r2};
    tessel::queue_rect(ctx, ruler);
    // Frame units also need frames_to_seconds.
    const bool frames = host.use_frame_units != nullptr && *host.use_frame_units && host.frames_to_seconds != nullptr;
    // In frames, a ruler unit is zoom_x times one frame's length in seconds.
    const double unit_width = frames ? state->zoom_x * host.frames_to_seconds(1.0, host.user_data) : state->zoom_x;
    tessel::time_ruler(ctx, state->scroll_x, unit_width);
    // Set when the ruler is dragged and never cleared here.
    if (ctx->active_id == tessel::get_id(ctx, "#timeruler")) state->ruler_active = true;
    return ruler;
}

int64_t frame_number(const Timeline_Host& host, double seconds) {
    // Without a callback the frame number is 0. Otherwise the result is truncated to an integer.
    return host.seconds_to_frames != nullptr ? int64_t(host.seconds_to_frames(seconds, host.user_data)) : 0;
}

// Moves the dragged edge or the whole band; the tooltip's text.
std::string drag_band(const Timeline_Host& host, Loop_Drag drag, std::array<double, 2>& region, double dt,
                      double press_value) {
    double& start = region[0];
    double& end = region[1];
    switch (drag) {
        case Loop_Drag::Start:
            // The start is clamped at 0. The end has no clamp and may cross the start, which
            // loop_band then swaps.
            start = std::max(0.0, press_value + dt);
            return fmt::format("Start: {:f} s ({} f)", start, frame_number(host, start));
        case Loop_Drag::End:
            end = press_value + dt;
            return fmt::format("End: {:f} s ({} f)", end, frame_number(host, end));
        case Loop_Drag::Body: {
            // The length is taken before start changes. Example: region {1, 3}, press 1, dt -2
            // gives start 0 and end 2.
            const double length = end - start;
            start = std::max(0.0, press_value + dt);
            end = start + length;
            return fmt::format("Start: {:f} s ({} f)\nEnd: {:f} s ({} f)", start, frame_number(host, start), end,
                               frame_number(host, end));
        }
        case Loop_Drag::None: break;
    }
    return {};
}

void edit_window(tessel::Context* ctx, Timeline_State* state, std::array<double, 2>& region) {
    // Draws nothing unless the window is open.
    if (!tessel::begin_window(ctx, EDIT_WINDOW, {}, tessel::Auto_Size | tessel::No_Create)) return;
    tessel::labeled_time_field(ctx, state, "Left", &region[0]);
    tessel::labeled_time_field(ctx, state, "Right", &region[1]);
    // Typed values may leave left above right, so they are swapped back.
    if (region[0] > region[1]) std::swap(region[0], region[1]);
    tessel::end_window(ctx);
}

void loop_band(tessel::Context* ctx, Timeline_State* state, tessel::Rect ruler) {
    Timeline_Host& host = *state->host;
    // The band is drawn only with a loop region and an is_looping callback that returns true.
    if (host.loop_region == nullptr || host.is_looping == nullptr || !host.is_looping(host.user_data)) return;
    std::array<double, 2>& region = *host.loop_region;
    tessel::Io& io = ctx->io;
    const double scale = ctx->style.scale;
    const double pps = pixels_per_second(ctx, state);
    // Accent takes the loop colour until the pop at the end.
    tessel::push_color(ctx, Color_Id::Accent, ctx->style.color(loop_color(host)));
    const tessel::Color color = ctx->style.color(Color_Id::Accent);

    const double t_left = state->scroll_x / pps;
    const int32_t h9 = at_least_one(9 * scale), p1 = at_least_one(scale);
    const auto band_rect = [&](int32_t height) {
        // Example: pps 100, scroll_x 50, region {1, 3} gives t_left 0.5, x0 = ruler.x + 50 and
        // width 200 + p1. The top is always h9 above the ruler's bottom.
        const int32_t x0 = ruler.x + int32_t(std::trunc((region[0] - t_left) * pps));
        return tessel::Rect{x0, ruler.y + ruler.h - h9, int32_t(std::trunc((region[1] - region[0]) * pps)) + p1,
                            height};
    };
    const uint64_t id = tessel::get_id(ctx, "#timeruler-loop-region");
    const double mouse_time = (io.mouse_pos[0] - ruler.x + state->scroll_x) / pps;
    // Edges can be grabbed within 8 scaled pixels, converted to seconds.
    const Loop_Drag hover = loop_drag_at(region[0], region[1], mouse_time, 8 * scale / pps);
    const uint32_t result = tessel::update_control(ctx, id, band_rect(ruler.h), 0);
    const bool active = ctx->active_id == id;
    // Last frame's drag kind, kept as an int64 under the control's id.
    auto drag = Loop_Drag(std::get<int64_t>(tessel::get_state(ctx, id, int64_t(0))));
    if ((ctx->hover_id == id || active) && (hover == Loop_Drag::Start || hover == Loop_Drag::End ||
                                            drag == Loop_Drag::Start || drag == Loop_Drag::End))
        io.mouse_cursor = tessel::Mouse_Cursor::Horizontal_Resize;
    // The kind is picked once, on the press frame, and holds for the rest of the drag even if the
    // mouse leaves the edge.
    if (!active) drag = Loop_Drag::None;
    else if (io.mouse_pressed.has(tessel::Mouse_Button::Left)) drag = hover;
    if (result & tessel::Pressed) {
        // Saves the dragged edge's value at press (the end for End, the start otherwise) as the
        // base for every later frame.
        const double edge = drag == Loop_Drag::End ? region[1] : region[0];
        io.active_in_value = {edge, edge};
    }
    if (active && drag != Loop_Drag::None) {
        // The offset is measured from the press point, not per frame, so moves do not accumulate.
        const double dt = (io.mouse_pos[0] - io.mouse_pressed_pos[0]) / pps;
        const std::string tip = drag_band(host, drag, region, dt, io.active_in_value[0]);
        // The tooltip is anchored at the mouse x on the band's top.
        ctx->last_rect = {io.mouse_pos[0], band_rect(1).y, 1, 1};
        tessel::tooltip(ctx, tip, "", true, false);
    }
    if (region[0] > region[1]) {
        std::swap(region[0], region[1]);
        // The flip keeps the same mouse on the edge it was moving. Example: {1, 3}, start dragged
        // to 3.5, becomes {3, 3.5} with End dragged from then on.
        drag = drag == Loop_Drag::Start ? Loop_Drag::End : Loop_Drag::Start;
    }
    // A dragged end can cross below 0, so the new start is clamped too.
    region[0] = std::max(region[0], 0.0);

    const tessel::Rect band = band_rect(h9 - ctx->style.size(Size_Id::Divider));
    const int32_t radius = at_least_one(3 * scale);
    tessel::draw_rect_rounded(ctx, band, scaled_alpha(color, 0.2), radius, tessel_renderer::ALL_CORNERS);
    const int32_t edge = at_least_one(3 * scale);
    // Clipping the rounded outline to 3-pixel strips leaves outlines only at the two ends.
    for (const int32_t x : {band.x, band.x + band.w - edge}) {
        tessel::push_clip_rect(ctx, {x, band.y, edge, band.h}, true, 0);
        tessel::draw_rect_rounded_outline(ctx, band, color, radius, tessel_renderer::ALL_CORNERS);
        tessel::pop_clip_rect(ctx);
    }
    // Saves the (possibly flipped) drag kind for the next frame.
    tessel::set_state(ctx, id, int64_t(drag));

    if (result & tessel::Right_Clicked) tessel::open_popup(ctx, "#loop_region_context_menu");
    if (tessel::begin_context_menu(ctx, "#loop_region_context_menu")) {
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
        const Unit width[] = {Unit::of(Size_Id::Width)};
        const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
        tessel::layout_row(ctx, width, height, true);
        const bool chosen = tessel::menu_item(ctx, "Edit Loop Region", "", "", 0) & tessel::Submitted;
        tessel::pop_size(ctx);
        tessel::end_popup(ctx);
        // The edit window is opened after the menu's popup has ended.
        if (chosen) tessel::open_popup(ctx, EDIT_WINDOW);
    }
    tessel::pop_color(ctx);
}

}  // namespace

Loop_Drag loop_drag_at(double start, double end, double mouse_time, double edge_distance) {
    const double d_s = std::abs(mouse_time - start), d_e = std::abs(mouse_time - end);
    // The nearer edge wins and a tie goes to End. Example: start 1, end 1.1, distance 0.1, mouse
    // 1.05 gives End.
    if (std::min(d_s, d_e) <= edge_distance) return d_e <= d_s ? Loop_Drag::End : Loop_Drag::Start;
    // Inclusive at both ends, and None outside.
    return start <= mouse_time && mouse_time <= end ? Loop_Drag::Body : Loop_Drag::None;
}

void time_strip(tessel::Context* ctx, Timeline_State* state) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    tessel::push_clip_rect(ctx, cell, true, 0);
    // The outer cell layout pads vertically. The first row has the scrollbar's height.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::of(Size_Id::Padding_Y));
    const Unit fill[] = {Unit::fill()};
    const Unit bar_height[] = {Unit::of(Size_Id::Scrollbar_Size)};
    tessel::layout_row(ctx, fill, bar_height, true);
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    tessel::layout_row(ctx, fill, fill, true);
    // The view width passed is the whole strip's width, not the padded bar's.
    view_scrollbar(ctx, state, cell.w);
    tessel::pop_layout(ctx);
    tessel::layout_row(ctx, fill, fill, true);
    const tessel::Rect ruler = time_ruler_cell(ctx, state);
    loop_band(ctx, state, ruler);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    // The edit window is drawn after the layouts and the clip are popped.
    if (state->host->loop_region != nullptr) edit_window(ctx, state, *state->host->loop_region);
}

}  // namespace tessel_graph_timeline
