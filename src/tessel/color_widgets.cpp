/*
 * Colour swatch buttons that open the picker, RGBA and HSV channel rows, and the drawing helpers
 * they share. Both swatch buttons push their label's id and call the picker every frame inside
 * that scope, so the popup each one opens is found there. A channel row needs a fixed call order.
 * begin_channel_row draws the label and the number field, then clips to the bar. The caller draws
 * the bar's gradient. end_channel_row pops the clip and applies a drag. Finally the caller stores
 * the clamped value, draws the marker and pops the id.
 */
#include "tessel/color_widgets.h"

#include <algorithm>
#include <cmath>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/renderer/primitives.h"
#include "tessel/renderer/renderer.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

using tessel_renderer::Vec2;

// Each swatch opens its own picker: the window's id is this name hashed on the swatch's.
constexpr std::string_view PICKER_WINDOW = "Color Picker";

constexpr Color CHECKER_LIGHT{204, 204, 204, 255};
constexpr Color CHECKER_DARK{128, 128, 128, 255};
constexpr Color BLACK{0, 0, 0, 255};

// Only the two left corners, so the opaque half rounds only on its outer side.
constexpr uint8_t LEFT_CORNERS = (1u << uint8_t(tessel_renderer::Rounded_Corner::Top_Left)) |
                                 (1u << uint8_t(tessel_renderer::Rounded_Corner::Bottom_Left));

Vec2 vec(double x, double y) { return {float(x), float(y)}; }

// Alpha is forced to 255: the opaque half of a swatch.
Color opaque_bytes(std::span<const double, 3> rgb) {
    return {channel_byte(rgb[0]), channel_byte(rgb[1]), channel_byte(rgb[2]), 255};
}

// --------------------------------------------------------------------------------------
// The channel rows: label, number field, bar

struct Channel_Row {
    std::string_view label;
    std::string_view field_label;  // the number field's id
    std::string_view bar_name;     // the bar's id
    // max also scales a drag on the bar, which maps the bar's left end to 0 and its right end to
    // max.
    double min = 0, max = 0;       // of the shown value
    std::string_view suffix;
};

// Pushes the label's id, draws the label and the number field on `shown`, takes the bar's
// cell and clips to it for the bar's drawing.
uint32_t begin_channel_row(Context* ctx, const Channel_Row& row, double* shown, Rect* bar) {
    // The row's label is pushed as an id scope, so rows that share field and bar names still get
    // distinct ids.
    push_id_raw(ctx, row.label);
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    draw_control_text(ctx, layout_next(ctx), label_display_text(row.label), ctx->style.color(Color_Id::Text_Dim),
                      Font_Id::Font, TEXT_NO_ELLIPSIS);
    pop_size(ctx);
    // The field shows a whole number followed by the row's suffix.
    const uint32_t field = number_field(ctx, row.field_label, shown, row.min, row.max,
                                        string_conversion::runtime_format_converter("%.0f", row.suffix), 0);
    *bar = layout_next(ctx);
    window_layer(ctx);
    push_clip_rect(ctx, *bar, true, Square_Corners);
    return field;
}

// Ends the bar's clip and lets a drag on the bar set `shown` by the pointer's place on it;
// the bar's interaction bits, with Changed while it is dragged. The caller stores the value,
// draws the marker and pops the id.
uint32_t end_channel_row(Context* ctx, const Channel_Row& row, Rect bar, double* shown) {
    pop_clip_rect(ctx);
    const uint64_t id = get_id(ctx, row.bar_name);
    uint32_t result = update_control(ctx, id, bar, 0);
    if (ctx->active_id != id) return result;
    // Only while this bar is the active control. Example: bar x = 100, w = 200, pointer at 150
    // gives 0.25 · 255 = 63.75. min is not applied here; the caller clamps. A zero-wide bar leaves
    // the value as it was.
    if (bar.w > 0) *shown = std::clamp(double(ctx->io.mouse_pos[0] - bar.x) / double(bar.w), 0.0, 1.0) * row.max;
    return result | Changed;
}

}  // namespace

// NaN and values at or below 0 give 0, and values at 1 or above give 255. Others are truncated, so
// 0.5 gives 127.
uint8_t channel_byte(double channel) {
    if (!(channel > 0)) return 0;
    if (channel >= 1) return 255;
    return uint8_t(channel * 255);
}

// ---------------------------------------------------------------------------------------
// Swatches

uint16_t color_button(Context* ctx, std::string_view label, std::span<double, 4> color, Color_Picker_Config* extra,
                      uint64_t options) {
    const uint64_t id = get_id(ctx, label);
    const Rect swatch = layout_next(ctx);
    const uint32_t result = update_control(ctx, id, swatch, uint32_t(options));
    // The button's own id is taken outside this scope, while the picker window's id is taken
    // inside it.
    push_id_raw(ctx, label);
    if (result & Clicked) open_popup(ctx, PICKER_WINDOW);

    const Color opaque = opaque_bytes(color.first<3>());
    const Color translucent{opaque.r, opaque.g, opaque.b, channel_byte(color[3])};
    // An odd width gives the extra pixel to the right: w = 25 makes halves of 12 and 13.
    const int32_t half = swatch.w / 2;
    const Rect left{swatch.x, swatch.y, half, swatch.h};
    const Rect right{swatch.x + half, swatch.y, swatch.w - half, swatch.h};
    // Square_Corners wins over Use_Corner_Radius2, and the default radius is the fallback.
    const int32_t radius = (options & Square_Corners)       ? 0
                           : (options & Use_Corner_Radius2) ? ctx->style.size(Size_Id::Corner_Radius2)
                                                            : ctx->style.size(Size_Id::Corner_Radius);
    draw_rect_rounded(ctx, left, opaque, radius, corner_mask(options) & LEFT_CORNERS);
    push_clip_rect(ctx, right, true, options | Right_Corners_Only);
    draw_checkerboard(ctx, right);
    draw_rect(ctx, right, translucent);
    pop_clip_rect(ctx);
    // The divider is at least one pixel wide and grows with the style's scale.
    const float line = float(std::max(1.0, ctx->style.scale));
    tessel_renderer::add_line_aa(window_layer(ctx), vec(right.x, swatch.y), vec(right.x, swatch.y + swatch.h), line,
                                 BLACK);
    draw_control_highlight(ctx, id, swatch, options);

    // The picker edits red, green, blue and alpha in place through the caller's span.
    const uint16_t picked = color_picker_window_alpha(ctx, PICKER_WINDOW, color.first<3>(), &color[3], extra);
    pop_id(ctx);
    return picked;
}

uint16_t color_swatch_button(Context* ctx, std::string_view label, std::span<double, 3> color, double* alpha) {
    const uint64_t id = get_id(ctx, label);
    const Rect cell = layout_next(ctx);
    const uint32_t result = update_control(ctx, id, cell, Hand_Cursor);
    push_id_raw(ctx, label);
    if (result & Clicked) open_popup(ctx, PICKER_WINDOW);
    draw_rect_rounded(ctx, cell, opaque_bytes(color), ctx->style.size(Size_Id::Corner_Radius),
                      tessel_renderer::ALL_CORNERS);
    draw_control_highlight(ctx, id, cell, 0);
    // A null config means this picker shows no swatches and records nothing.
    const uint16_t picked = color_picker_window_alpha(ctx, PICKER_WINDOW, color, alpha, nullptr);
    pop_id(ctx);
    return picked;
}

// ---------------------------------------------------------------------------------------
// Channel rows

void rgba_slider(Context* ctx, std::string_view label, std::span<double, 4> color, int32_t channel) {
    // A channel outside 0..3 draws nothing.
    if (channel < 0 || channel > 3) return;
    const Channel_Row row{label, label, "rgba_slider", 0, 255, ""};
    double shown = color[size_t(channel)] * 255;
    Rect bar;
    begin_channel_row(ctx, row, &shown, &bar);

    if (channel == 3) draw_checkerboard(ctx, {bar.x, bar.y, bar.w - 3, bar.h});
    // The bar runs from the channel at 0 to the channel at 1, with the others fixed. Colour
    // channels are drawn opaque. Example for red of (0.2, 0.5, 0.8, 0.4): from (0, 0.5, 0.8, 1) to
    // (1, 0.5, 0.8, 1).
    std::array<double, 4> from{color[0], color[1], color[2], channel == 3 ? color[3] : 1.0};
    std::array<double, 4> to = from;
    from[size_t(channel)] = 0;
    to[size_t(channel)] = 1;
    auto bytes = [](const std::array<double, 4>& c) {
        return Color{channel_byte(c[0]), channel_byte(c[1]), channel_byte(c[2]), channel_byte(c[3])};
    };
    tessel_renderer::add_vertex_quad(window_layer(ctx), vec(bar.x, bar.y), vec(bar.w, bar.h),
                                     {bytes(from), bytes(to), bytes(to), bytes(from)});

    end_channel_row(ctx, row, bar, &shown);
    // Written back every frame, with the number field's and the bar's results unused.
    color[size_t(channel)] = std::clamp(shown, 0.0, 255.0) / 255;
    draw_slider_marker(ctx, color[size_t(channel)], bar);
    pop_id(ctx);
}

uint32_t hsv_slider(Context* ctx, std::string_view label, std::span<double, 3> color, int32_t channel) {
    if (channel < 0 || channel > 2) return 0;
    const bool hue = channel == 0;
    const double range = hue ? 360 : 100;
    // Hue is shown in degrees (0 to 359.99) and saturation and value in percent. Both rows use the
    // same names, kept apart by their labels.
    const Channel_Row row{label, "hsv_text", "hsv_slider", hue ? 0 : 0.001, hue ? 359.99 : 100, hue ? "°" : "%"};
    double shown = color[size_t(channel)] * range;
    Rect bar;
    uint32_t result = begin_channel_row(ctx, row, &shown, &bar);

    std::array<float, 3> from{float(color[0]), float(color[1]), float(color[2])};
    std::array<float, 3> to = from;
    from[size_t(channel)] = 0;
    to[size_t(channel)] = 1;
    const tessel_renderer::HSVA left{from[0], from[1], from[2], 1}, right{to[0], to[1], to[2], 1};
    tessel_renderer::add_vertex_hsv_quad(window_layer(ctx), vec(bar.x, bar.y), vec(bar.w, bar.h),
                                         {left, right, right, left});

    result |= end_channel_row(ctx, row, bar, &shown);
    // Every channel, hue included, is kept in [0.001, 1]. A drag to the left end gives 0.001, and
    // one to the right end of the hue bar gives 360 / 360 = 1.
    color[size_t(channel)] = std::clamp(shown / range, 0.001, 1.0);
    draw_slider_marker(ctx, color[size_t(channel)], bar);
    pop_id(ctx);
    return result;
}

void draw_slider_marker(Context* ctx, double t, Rect bar) {
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    // The marker is m pixels wide, where m is the scale rounded and at least 1: scale 1.5 gives 2.
    const float m = float(std::max(std::round(ctx->style.scale), 1.0));
    const float x = float(bar.x + t * bar.w);
    const Color color = ctx->style.color(Color_Id::Text);
    if (!tessel_renderer::add_rect(renderer, vec(x - m / 2, bar.y), vec(m, bar.h), color)) return;
    // Caps three m wide sit just above and just below the bar. Each later rectangle is skipped
    // once the renderer refuses one.
    if (!tessel_renderer::add_rect(renderer, vec(x - m / 2 - m, bar.y - m), vec(3 * m, m), color)) return;
    tessel_renderer::add_rect(renderer, vec(x - m / 2 - m, bar.y + bar.h), vec(3 * m, m), color);
}

// ---------------------------------------------------------------------------------------
// Checkerboard and gradient preview

void draw_checkerboard(Context* ctx, Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    if (!tessel_renderer::add_rect(renderer, vec(r.x, r.y), vec(r.w, r.h), CHECKER_LIGHT)) return;
    // A rectangle under 3 pixels high still gets 1-pixel squares: a step of 0 would never end.
    const int32_t s = std::max(r.h / 3, 1);
    const int32_t right = r.x + r.w, bottom = r.y + r.h;
    for (int32_t row = 0; r.y + row * s < bottom; ++row) {
        const int32_t top = r.y + row * s, row_h = std::min(top + s, bottom) - top;
        for (int32_t x = r.x + (row % 2 == 1 ? s : 0); x < right; x += 2 * s) {
            const int32_t w = std::min(x + s, right) - x;
            if (!tessel_renderer::add_rect(renderer, vec(x, top), vec(w, row_h), CHECKER_DARK)) return;
        }
    }
}

void draw_gradient_preview(Context* ctx, Rect rect, tessel_renderer::Texture* gradient, int32_t row, bool opaque) {
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    // The texture goes through the renderer backend's reference before drawing.
    draw_gradient_row(ctx, rect, renderer.backend->texture_reference(renderer.ctx, gradient), row, opaque);
}

void draw_gradient_row(Context* ctx, Rect rect, tessel_renderer::Texture_Id_Result texture, int32_t row, bool opaque) {
    window_layer(ctx);
    // The checkerboard shows behind a translucent gradient, or alone when there is no texture. Its
    // clip drops one pixel at each side.
    if (!opaque || !texture.ok) {
        push_clip_rect(ctx, {rect.x + 1, rect.y, rect.w - 2, rect.h}, true, Square_Corners);
        draw_checkerboard(ctx, rect);
        pop_clip_rect(ctx);
    }
    if (!texture.ok) return;
    // The texture covers the rectangle exactly, so the clip in force is all it needs.
    const double v = (row + 0.5) / GRADIENT_TEXTURE_ROWS;
    draw_texture(ctx, rect, texture.id, {0, v}, {1, v}, {255, 255, 255, 255});
}

}  // namespace tessel
