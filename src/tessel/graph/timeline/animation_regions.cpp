/*
 * Draws one node's animation region as a timeline row and turns edits of it back into frame
 * numbers. animation_region_rows converts the region's first frame, frame count and stride into a
 * span in seconds. The header's duration field and the bar, through drag_bar, change a copy of
 * that span, which is converted back only when it moved or was let go. A Region_View, kept by the
 * context under "#region_state_id", switches between the draggable bar and a taller detail view
 * with a frame grid and editable frame fields. The region's changed flag ends true when any of its
 * three numbers differs from its value at the start of the call.
 */
#include "tessel/graph/timeline/animation_regions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/graph/timeline/key_widget.h"
#include "tessel/graph/timeline/time_field.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/number_field.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t TOGGLE_FLAGS = 0x8014;
// Width in unscaled pixels of the list column left of the lane; the lane and its clip rect start
// this far right of the enclosing clip rect.
constexpr int32_t LIST_WIDTH = 330;

// View state of one region row, kept by the context across frames; detail selects the 110 px
// detail view, where the bar is not dragged and the frame grid and fields are drawn instead.
struct Region_View {
    bool detail = false;
};

// Rounds to the nearest integer but never below 1, so a line or inset stays visible at small
// scales: a value of 0.4 rounds to 0 and becomes 1.
int32_t at_least_one(double v) { return std::max(int32_t(std::lround(v)), 1); }

// Fills the header: a "Duration" label, the curve toggle that flips view->detail, a 4 px gap and a
// time field that edits *duration in place; the caller then compares that value with its original
// to detect a typed edit.
void header_cells(tessel::Context* ctx, Timeline_State* state, tessel::Rect row, Region_View* view, double* duration,
                  tessel::Color node_color) {
    tessel::queue_rect(ctx, row);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::of(Size_Id::Divider));
    // Zero horizontal spacing, so the cells sit exactly at the listed column widths.
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    const Unit columns[] = {Unit::fill(), Unit::px(22), Unit::px(4), Unit::px(80), Unit::px(20), Unit::px(20)};
    const Unit height[] = {Unit::px(20)};
    tessel::layout_row(ctx, columns, height, true);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Duration", ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, 0);
    // The toggle's background takes the selected colour while the detail view is on, and an empty
    // colour otherwise.
    tessel::push_color(ctx, Color_Id::Widget,
                       view->detail ? ctx->style.color(Color_Id::Selected) : tessel::Color{});
    tessel::icon_toggle(ctx, "##toggle_curve", &view->detail, "animation_curve_mode", "animation_curve_mode_active",
                        TOGGLE_FLAGS);
    tessel::pop_color(ctx);
    tessel::tooltip(ctx, "Toggle Curve Editor", "", false, false);
    // Skips the 4 px gap cell between the toggle and the time field.
    tessel::layout_next(ctx);
    tessel::push_color(ctx, Color_Id::Widget, scaled_alpha(node_color, 0.07));
    time_field(ctx, state, "#time_text", duration, false, 0);
    tessel::pop_color(ctx);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
}

// The one item sets the host's loop region to the span, so a start of 2 s with a duration of 1.5 s
// loops 2 to 3.5 s, and switches looping on when the host exposes that flag; without a loop region
// pointer the item does nothing.
void region_menu(tessel::Context* ctx, Timeline_Host& host, const Region_Span& span) {
    if (!tessel::begin_context_menu(ctx, "#context_menu")) return;
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit width[] = {Unit::of(Size_Id::Width)};
    const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, width, height, true);
    if ((tessel::menu_item(ctx, "Set Loop Region Here", "", "", 0) & tessel::Submitted) &&
        host.loop_region != nullptr) {
        *host.loop_region = {span.start, span.start + span.duration};
        if (host.loop != nullptr) *host.loop = true;
    }
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
}

// Moving and stretching; true in the frame the bar or its handle is let go.
bool drag_bar(tessel::Context* ctx, Timeline_State* state, tessel::Rect bar, uint64_t bar_id, uint32_t bar_result,
              const Animation_Region& region, Region_Span* span, tessel::Color node_color) {
    const Timeline_Host& host = *state->host;
    tessel::Io& io = ctx->io;
    // The mouse travel since the press, divided by pixels per second, is the drag in seconds.
    const double pps = pixels_per_second(ctx, state);
    const double d = frame_length(host);
    const bool snap = snapping(ctx, host);
    // The resize handle is the bar's right end: 8 px at scale, at most half the bar and at least 1
    // px, so a 10 px bar at scale 1 gets a 5 px handle.
    const int32_t handle_w = std::max(std::min(bar.w / 2, int32_t(std::lround(8 * ctx->style.scale))), 1);
    const tessel::Rect handle{bar.x + bar.w - handle_w, bar.y, handle_w, bar.h};
    const uint64_t handle_id = tessel::get_id(ctx, "#resize_handle");
    const uint32_t handle_result = tessel::update_control(ctx, handle_id, handle, 0);
    const double dragged = (io.mouse_pos[0] - io.mouse_pressed_pos[0]) / pps;

    // On press the current start is saved in io.active_in_value, so each frame recomputes from the
    // value at the press plus the whole drag instead of adding up per-frame steps; the handle does
    // the same with the duration.
    if (bar_result & tessel::Pressed) io.active_in_value = {span->start, span->start};
    if (ctx->active_id == bar_id) {
        double start = dragged + io.active_in_value[0];
        // With snapping on, the new start is rounded to a frame, then held at 0 s or later.
        if (snap) start = snap_time_to_frame(start, d);
        span->start = std::max(start, 0.0);
    }
    const bool handle_held = ctx->hover_id == handle_id || ctx->active_id == handle_id;
    if (handle_held) io.mouse_cursor = tessel::Mouse_Cursor::Horizontal_Resize;
    if (handle_result & tessel::Pressed) io.active_in_value = {span->duration, span->duration};
    if (ctx->active_id == handle_id) {
        double duration = dragged + io.active_in_value[0];
        if (snap) duration = snap_time_to_frame(duration, d);
        // The shortest duration is four frames when the host can convert frames to seconds, else
        // 0; a NaN duration falls back to this minimum.
        const double least = host.frames_to_seconds != nullptr ? host.frames_to_seconds(4, host.user_data) : 0;
        span->duration = std::isnan(duration) ? least : std::max(least, duration);
    }

    // The bar is drawn a little stronger while its handle is hovered or held.
    const double a = handle_held ? 0.25 : 0.2;
    tessel::push_clip_rect(ctx, bar, true, 0);
    const double count = *region.frame_count;
    // While the region is still loading (0 < loaded < frame count) the bar is split: the loaded
    // share in the node colour, the rest in the text colour at half the alpha; a 200 px bar with
    // 30 of 120 frames loaded gets 50 px in the node colour.
    if (region.loaded > 0 && region.loaded < count) {
        const int32_t done = int32_t(std::trunc(bar.w * region.loaded / count));
        tessel::draw_rect(ctx, {bar.x, bar.y, done, bar.h}, scaled_alpha(node_color, a));
        tessel::draw_rect(ctx, {bar.x + done, bar.y, bar.w - done, bar.h},
                          scaled_alpha(ctx->style.color(Color_Id::Text), a / 2));
    } else {
        tessel::draw_rect(ctx, bar, scaled_alpha(node_color, a));
    }
    tessel::pop_clip_rect(ctx);
    // True in the frame either the bar or the handle is released, which makes the caller round the
    // frame numbers.
    return (bar_result & tessel::Released) || (handle_result & tessel::Released);
}

// In the detail view the bar is a plain rounded background, and under the mouse a vertical line at
// least 1 px wide marks the pointer's position.
void detail_bar(tessel::Context* ctx, tessel::Rect bar) {
    tessel::draw_rect_rounded(ctx, bar, ctx->style.color(Color_Id::Background3),
                              ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    if (!tessel::mouse_over_rect(ctx, bar)) return;
    tessel::draw_rect(ctx, {ctx->io.mouse_pos[0], bar.y, at_least_one(ctx->style.scale), bar.h},
                      scaled_alpha(ctx->style.color(Color_Id::Dimmer), 0.3));
}

// Draws one tick per frame across the bar, clipped to the part that lies inside both the lane and
// the current clip rect, and on hover shows the time and frame under the pointer.
void frame_grid(tessel::Context* ctx, const Timeline_State* state, tessel::Rect bar, tessel::Rect lane,
                const Animation_Region& region, tessel::Color node_color) {
    const Timeline_Host& host = *state->host;
    const tessel::Rect k = ctx->clip_stack.back();
    // The left edge comes from the lane and the right from the enclosing clip rect, because the
    // caller has already popped the lane's clip.
    const int32_t left = std::max(bar.x, lane.x), right = std::min(bar.x + bar.w, k.x + k.w);
    const tessel::Rect visible{left, bar.y, right - left, bar.h};
    if (visible.w <= 0) return;
    tessel::push_clip_rect(ctx, visible, true, 0);
    const double count = *region.frame_count;
    const int32_t line = at_least_one(ctx->style.scale);
    // Ticks are spaced bar.w / count apart, with count taken as at least 1 for the division: 300
    // px and 10 frames put lines at 0, 30, ... 270 px.
    const double step = bar.w / std::max(count, 1.0);
    for (int64_t i = 0; i < int64_t(count); ++i)
        tessel::draw_rect(ctx, {bar.x + int32_t(i * step), bar.y, line, bar.h}, scaled_alpha(node_color, 0.3));
    tessel::pop_clip_rect(ctx);
    // The tooltip needs hover, a frames-to-seconds converter and a bar of positive width.
    if (!tessel::mouse_over_rect(ctx, visible) || host.frames_to_seconds == nullptr || bar.w <= 0) return;
    const double k_stride = std::round(*region.stride);
    // The pointer's fraction of the bar scales the length of stride times frame count frames: with
    // stride 2 and 10 frames, if the host turns 20 frames into 0.833 s, a pointer halfway along
    // gives about 0.417 s.
    const double tt = host.frames_to_seconds(k_stride * count, host.user_data) * (ctx->io.mouse_pos[0] - bar.x) / bar.w;
    // Without a seconds-to-frames converter the tooltip shows frame 0.
    const double frame = host.seconds_to_frames != nullptr ? host.seconds_to_frames(tt, host.user_data) : 0;
    tessel::tooltip(ctx, fmt::format("Time: {} s\nFrame: {}", tt, frame), "", true, false);
}

// The detail view's three fields, one row each: a label, an 80 px number field and a 40 px column.
void frame_fields(tessel::Context* ctx, Animation_Region* region) {
    struct Field {
        std::string_view label, id;
        double* value;
        double min, max;
    };
    // Frame count and stride range from 1 to 2048, the first frame from 0 to 1000000.
    const std::array<Field, 3> fields = {{
        {"Frames:", "##frames", region->frame_count, 1, 2048},
        {"Stride:", "##stride-frame", region->stride, 1, 2048},
        {"First Frame:", "##first-frame", region->first_frame, 0, 1000000},
    }};
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    const Unit columns[] = {Unit::fill(), Unit::px(80), Unit::px(40)};
    const Unit height[] = {Unit::px(20)};
    // The fields show whole numbers with an "f" suffix.
    const string_conversion::Converter format = string_conversion::runtime_format_converter("%.0f", "f");
    for (const Field& f : fields) {
        tessel::layout_row(ctx, columns, height, true);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), f.label, ctx->style.color(Color_Id::Text),
                                  tessel::Font_Id::Font, 0);
        // Each value is rounded after its field, so a typed fraction never stays; this also rounds
        // fractions that animation_region_rows wrote back earlier in the same frame.
        tessel::number_field(ctx, f.id, f.value, f.min, f.max, format, 0);
        *f.value = std::round(*f.value);
    }
    tessel::pop_size(ctx);
}

}  // namespace

// Start is first_frame times the frame length; the duration reaches from the first frame to the
// end of the last strided frame, (count - 1) * stride + 1 frames. Ten frames with stride 2 at 1/24
// s per frame span 19 frames, which is 19/24 s.
Region_Span region_span(const Timeline_Host& host, const Animation_Region& region) {
    const double d = frame_length(host);
    const double k = std::round(std::max(*region.stride, 1.0));
    return {*region.first_frame * d, ((*region.frame_count - 1) * k + 1) * d};
}

// Lays out the region's row, lets the bar or duration field edit the span, writes it back as frame
// numbers and, in the detail view, adds the frame grid and the frame fields below the header.
void animation_region_rows(tessel::Context* ctx, Timeline_State* state, Animation_Region* region,
                           tessel::Color node_color) {
    // Without all three values nothing is laid out for the region.
    if (region->first_frame == nullptr || region->frame_count == nullptr || region->stride == nullptr) return;
    Timeline_Host& host = *state->host;
    // The snapshot is taken before the stride is raised to at least 1 in the region itself, so a
    // stride below 1 reports a change.
    const std::array<double, 3> before = {*region->first_frame, *region->frame_count, *region->stride};
    *region->stride = std::max(*region->stride, 1.0);
    const double k = std::round(*region->stride);
    const Region_Span shown = region_span(host, *region);
    // span is the editable copy; shown keeps the converted original so that a real edit can be
    // told apart.
    Region_Span span = shown;
    auto* view = tessel::get_state_object_by_id<Region_View>(ctx, tessel::get_id(ctx, "#region_state_id"));

    const Unit fill[] = {Unit::fill()};
    // The detail view makes the row 110 px tall; otherwise it is one standard row height.
    const Unit row_height[] = {view->detail ? Unit::px(110) : Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, row_height, true);
    const tessel::Rect row = tessel::layout_next(ctx);
    const tessel::Rect k_clip = ctx->clip_stack.back();
    // A 1 px separator line across the whole clip width marks the top of the row.
    tessel::draw_rect(ctx, {k_clip.x, row.y, k_clip.w, tessel::resolve_unit(ctx, Unit::px(1))},
                      ctx->style.color(Color_Id::Background2));
    // In the detail view the header takes the top 20 px; otherwise it is as tall as the row and
    // shares it with the bar.
    const int32_t header_h = tessel::resolve_unit(ctx, view->detail ? Unit::px(20) : Unit::of(Size_Id::Height));
    header_cells(ctx, state, {row.x, row.y, row.w, header_h}, view, &span.duration, node_color);

    const int32_t list_width = tessel::resolve_unit(ctx, Unit::px(LIST_WIDTH));
    const tessel::Rect lane{k_clip.x + list_width, row.y, k_clip.w - list_width, row.h};
    tessel::push_clip_rect(ctx, lane, true, 0);
    // The bar is inset at least 1 px from the row's top and bottom, 4 px at scale 1.
    const int32_t inset = at_least_one(4 * ctx->style.scale);
    const int32_t xs = time_to_x(ctx, state, lane.x, span.start);
    const int32_t xe = time_to_x(ctx, state, lane.x, span.start + span.duration);
    const tessel::Rect bar{xs, row.y + inset, xe - xs, row.h - 2 * inset};
    const uint64_t bar_id = tessel::get_id(ctx, "#animation_region");
    const uint32_t bar_result = tessel::update_control(ctx, bar_id, bar, 0);
    // A right click opens the menu that region_menu draws below.
    if (bar_result & tessel::Right_Clicked) tessel::open_popup(ctx, "#context_menu");
    bool released = false;
    // In the detail view the bar cannot be dragged, so released stays false there.
    if (view->detail)
        detail_bar(ctx, bar);
    else
        released = drag_bar(ctx, state, bar, bar_id, bar_result, *region, &span, node_color);
    tessel::pop_clip_rect(ctx);
    region_menu(ctx, host, span);

    // Written back only when moved or typed: the round trip through seconds may not give
    // back the same frame numbers to the last bit.
    const bool edited = span.start != shown.start || span.duration != shown.duration;
    // The inverse of region_span: first_frame = start / d and frame_count = (duration / d - 1) / k
    // + 1, so 19/24 s at d = 1/24 s and k = 2 gives back 10 frames. The values stay fractional
    // while dragging and are rounded when the bar or handle is let go; a frame length that is not
    // positive skips the write-back.
    if (const double d = frame_length(host); d > 0 && (edited || released)) {
        *region->first_frame = span.start / d;
        *region->frame_count = (span.duration / d - 1) / k + 1;
        if (released) {
            *region->first_frame = std::round(*region->first_frame);
            *region->frame_count = std::round(*region->frame_count);
        }
    }
    // The grid uses the bar as placed before the write-back, and the fields fill the row below the
    // header.
    if (view->detail) {
        frame_grid(ctx, state, bar, lane, *region, node_color);
        tessel::queue_rect(ctx, {row.x, row.y + header_h, row.w, row.h - header_h});
        tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(-2));
        frame_fields(ctx, region);
        tessel::pop_layout(ctx);
    }
    const std::array<double, 3> after = {*region->first_frame, *region->frame_count, *region->stride};
    // changed compares all three values with the snapshot, including a stride raised to 1 or
    // values that were rounded.
    region->changed = after != before;
    const Unit normal_height[] = {Unit::of(Size_Id::Height)};
    // Leaves the layout on a row of the normal height for whatever the caller lays out next.
    tessel::layout_row(ctx, fill, normal_height, true);
}

}  // namespace tessel_graph_timeline
