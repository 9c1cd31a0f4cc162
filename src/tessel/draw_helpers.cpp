/*
 * Shared drawing routines for the widgets, built on the wrappers of draw.h and the renderer
 * primitives. Several read widget state kept on the context to pick tints or animate: hover_id,
 * active_id, last_pressed_id and the press and release times. Animations are computed from
 * ctx->current_time, so they only move when redrawn each frame. Routines that clip push a clip
 * rectangle and pop it before returning, and some report what they drew through lookup_push_item.
 * flow_text_span keeps its pen position between calls in a caller-owned Flow_Text_State.
 */
#include "tessel/draw_helpers.h"

#include <algorithm>
#include <cmath>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/icons.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

using tessel_renderer::Vec2;

Vec2 vec(std::array<int32_t, 2> p) { return {float(p[0]), float(p[1])}; }
Vec2 vec(double x, double y) { return {float(x), float(y)}; }

Color with_alpha(Color c, uint8_t a) { return {c.r, c.g, c.b, a}; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Icons

void draw_icon(Context* ctx, uint64_t id, Rect rect, std::string_view name, uint64_t options) {
    // Disabled beats pressed, and pressed beats hovered. An id of 0 never counts as active or
    // hovered, so a widget without an id shows Normal unless it is disabled.
    Icon_State state = (options & Disabled)                     ? Icon_State::Locked
                       : (id != 0 && id == ctx->active_id)      ? Icon_State::Active
                       : (id != 0 && id == ctx->hover_id)       ? Icon_State::Hover
                                                                : Icon_State::Normal;
    draw_icon_state(ctx, rect, name, state);
    // The second layer is drawn over the first, in the same state, when icons.layer2 maps the name
    // to a non-empty name.
    auto partner = ctx->icons.layer2.find(std::string(name));
    if (partner != ctx->icons.layer2.end() && !partner->second.empty())
        draw_icon_state(ctx, rect, partner->second, state);
}

void draw_icon_state(Context* ctx, Rect rect, std::string_view name, Icon_State state) {
    Color tint = ctx->style.color(Color_Id::Text);
    if (state == Icon_State::Locked) {
        tint = ctx->style.color(Color_Id::Dimmer);
    } else if (auto colors = ctx->icons.colors.find(std::string(name)); colors != ctx->icons.colors.end()) {
        tint = ctx->style.color(colors->second[size_t(state)]);
    }
    draw_icon_image(ctx, rect, name, tint);
}

void draw_icon_image(Context* ctx, Rect rect, std::string_view name, Color tint) {
    Icon icon = find_icon(ctx, name);
    // An empty id means the name was not found, so the placeholder icon is drawn with its fixed
    // tint.
    if (icon.id.empty()) {
        icon = find_icon(ctx, "tessel_placeholder");
        tint = PLACEHOLDER_TINT;
    }
    // Centred using integer halves: a 24 px cell and a 16 px icon place the image 4 px in.
    const Rect at{rect.x + rect.w / 2 - icon.size[0] / 2, rect.y + rect.h / 2 - icon.size[1] / 2, icon.size[0],
                  icon.size[1]};
    draw_texture(ctx, at, uint32_t(Texture_Id::Icons), icon.uv1, icon.uv2, tint);
    // The lookup records the whole cell and the icon name, not the centred image rectangle.
    lookup_push_item(ctx, {Lookup_Item_Type::Icon, rect, 0, name});
}

// ---------------------------------------------------------------------------------------
// Highlight and ripple

void draw_control_highlight(Context* ctx, uint64_t id, Rect rect, uint64_t options) {
    if (options & HIGHLIGHT_NONE) return;
    const uint8_t corners = corner_mask(options);
    // The overlay is a faint white at alpha 10, rounded like the widget: no radius with
    // Square_Corners, otherwise Corner_Radius2 or Corner_Radius.
    if ((id == ctx->hover_id || id == ctx->active_id) && !(options & HIGHLIGHT_NO_OVERLAY)) {
        const int32_t radius = (options & Square_Corners)       ? 0
                               : (options & Use_Corner_Radius2) ? ctx->style.size(Size_Id::Corner_Radius2)
                                                                : ctx->style.size(Size_Id::Corner_Radius);
        draw_rect_rounded(ctx, rect, {255, 255, 255, 10}, radius, corners);
    }
    // The ripple belongs only to the control pressed last, and it stays visible after release
    // while it fades.
    if (id != ctx->last_pressed_id) return;

    uint8_t alpha = 10;
    if (id != ctx->active_id) {
        // After release the ripple fades over a quarter second: 0.125 s after release, faded is
        // 0.5 and alpha drops from 10 to 5.
        const double faded = std::clamp((ctx->current_time - ctx->active_out_time) * 4, 0.0, 1.0);
        alpha = uint8_t((1 - faded) * 10);
    }
    // Clipping to the control keeps the disc inside it, even when the disc is far larger than the
    // control.
    push_clip_rect(ctx, rect, true, options);
    double radius = std::max(rect.w, rect.h);
    // With RIPPLE_FROM_PRESS_POINT the radius grows by three larger sides per second since the
    // press, reaching 0.6× after 0.2 s. Otherwise it is the full larger side from the start.
    if (options & RIPPLE_FROM_PRESS_POINT) radius *= (ctx->current_time - ctx->active_in_time) * 3;
    const std::array<int32_t, 2> press = ctx->io.mouse_pressed_pos;
    // A square of side 2·radius around the press point, with rounding 1 on every corner, is a
    // disc.
    tessel_renderer::add_rect_rounded(window_layer(ctx), vec(press[0] - radius, press[1] - radius),
                                      vec(2 * radius, 2 * radius), {255, 255, 255, alpha}, 1,
                                      tessel_renderer::ALL_CORNERS);
    pop_clip_rect(ctx);
}

// ---------------------------------------------------------------------------------------
// Lines and frames

void draw_line(Context* ctx, std::array<int32_t, 2> from, std::array<int32_t, 2> to, Color color) {
    // Thickness is the scale rounded up, never below 1.
    const float thickness = float(std::max(std::ceil(ctx->style.scale), 1.0));
    tessel_renderer::add_line_aa(window_layer(ctx), vec(from), vec(to), thickness, color);
}

void draw_rect_border(Context* ctx, Rect r, Color color) {
    // Truncated to whole pixels, so scale 1.5 gives 1, and capped by the larger side.
    const int32_t t = int32_t(std::min(std::max(ctx->style.scale, 0.0), double(std::max(r.w, r.h))));
    if (t <= 0) return;
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    // Each strip leaves out one corner, so the four meet like a pinwheel. For 10×10 with t = 1
    // they are top (0,0,9,1), right (9,0,1,9), bottom (1,9,9,1) and left (0,1,1,9), covering the
    // 36 edge pixels once each.
    const std::array<Rect, 4> strips{Rect{r.x, r.y, r.w - t, t}, Rect{r.x + r.w - t, r.y, t, r.h - t},
                                     Rect{r.x + t, r.y + r.h - t, r.w - t, t}, Rect{r.x, r.y + t, t, r.h - t}};
    for (const Rect& s : strips)
        if (!tessel_renderer::add_rect(renderer, vec(s.x, s.y), vec(s.w, s.h), color)) return;
}

void draw_dashed_rect_outline(Context* ctx, Rect r, Color color) {
    const double scale = ctx->style.scale;
    const float lw = float(std::max(std::round(scale), 1.0));
    // Dashes are four scale units long, while the gap passed below equals the line width.
    const float dash = float(std::max(std::round(scale * 4), 1.0));
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    auto line = [&](double x0, double y0, double x1, double y1) {
        tessel_renderer::add_dashed_line(renderer, vec(x0, y0), vec(x1, y1), lw, dash, lw, color);
    };
    line(r.x, r.y, r.x + r.w, r.y);
    line(r.x, r.y + r.h, r.x + r.w, r.y + r.h);
    // The vertical sides are inset by the line width so they do not redraw the corners the
    // horizontal lines already cover.
    line(r.x, r.y + lw, r.x, r.y + r.h - lw);
    line(r.x + r.w, r.y + lw, r.x + r.w, r.y + r.h - lw);
}

void draw_tab_corner(Context* ctx, Rect rect, int32_t side, Color corner_color, Color fill_color) {
    push_clip_rect(ctx, rect, true, Square_Corners);
    // The clip shows only rect, which is a quarter of e: its bottom-right quarter for side 8,
    // otherwise its bottom-left, so e's rounded corner falls inside rect.
    const Rect e{side == 8 ? rect.x - rect.w : rect.x, rect.y - rect.h, 2 * rect.w, 2 * rect.h};
    draw_rect(ctx, e, fill_color);
    const auto corner = side == 8 ? tessel_renderer::Rounded_Corner::Bottom_Right : tessel_renderer::Rounded_Corner::Bottom_Left;
    // The corner colour covers e except at the cut-away corner, where the fill shows through.
    // Rounding 1 makes the curve's radius equal to rect's shorter side.
    tessel_renderer::add_rect_rounded(window_layer(ctx), vec(e.x, e.y), vec(e.w, e.h), corner_color, 1,
                                      uint8_t(1u << uint8_t(corner)));
    pop_clip_rect(ctx);
}

void draw_attention_rect(Context* ctx, Rect rect, Color color, double speed) {
    push_clip_rect(ctx, rect, true, 0);
    const double t = ctx->current_time * speed;
    // The fill runs at a third of the colour's alpha. For alpha 255 the base is 84, and each of
    // the four vertex colours swings between 42 and 126 at its own rate, so the gradient drifts.
    const double base = std::floor(color.a * 0.333);
    auto pulse = [&](double rate) { return with_alpha(color, uint8_t(base * (1 + 0.5 * std::cos(rate * t)))); };
    tessel_renderer::add_vertex_quad(window_layer(ctx), vec(rect.x, rect.y), vec(rect.w, rect.h),
                                     {pulse(1.123), pulse(1.34), pulse(2.233), pulse(2)});
    pop_clip_rect(ctx);
    // The outline is drawn after the clip is popped, at the full colour.
    draw_rect_rounded_outline(ctx, rect, color, ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
}

// ---------------------------------------------------------------------------------------
// Links

Bezier_Controls bezier_link_control_points(double scale, std::array<int32_t, 2> start, std::array<int32_t, 2> end) {
    const auto [x0, y0] = start;
    const auto [x1, y1] = end;
    // fx grows as the end lies further left of the start, and fy with the vertical distance, both
    // in logical pixels. When fy is 0 the tangents vanish and the link is straight.
    const double fx = std::max((x0 - x1) * 0.02 / scale, 0.0);
    const double fy = std::max(std::abs(y0 - y1) * 0.01 / scale, 0.0);
    // The tangent length is f times base, and f is at most 2.8. At scale 1 from (0,0) to
    // (100,100), fx is 0 and fy is 1, so h is 30 and the controls are (30,0) and (70,100).
    const double f = (std::min(fx, 1.8) + 1) * std::min(fy, 1.0);
    const double base = std::max(std::round(30 * scale), 1.0);
    int32_t h = int32_t(f * base);
    const double dx = x1 - x0, dy = y0 - y1;
    if (dx * dx + dy * dy < double(h) * h) {
        const double l = std::sqrt(dx * dx + dy * dy), m = l / h;
        h = int32_t((3 - 2 * m) * m * m * l + 0.5);
    }
    return {{x0 + h, y0}, {x1 - h, y1}};
}

void draw_bezier_link(Context* ctx, std::array<int32_t, 2> start, std::array<int32_t, 2> end, Color color,
                      double thickness) {
    if (color.a == 0) return;
    const double scale = ctx->style.scale;
    if (thickness < 0) thickness = scale;
    if (color.a != 255) {
        // A translucent colour is mixed onto black and made opaque: red 200 at alpha 128 becomes
        // 100, from 200·128/255 ≈ 100.4.
        auto premultiply = [&](uint8_t c) { return uint8_t(std::clamp(std::floor(c * color.a / 255.0 + 0.5), 0.0, 255.0)); };
        color = {premultiply(color.r), premultiply(color.g), premultiply(color.b), 255};
    }
    const Bezier_Controls c = bezier_link_control_points(scale, start, end);
    tessel_renderer::add_bezier_curve(window_layer(ctx), vec(start), vec(c.c1), vec(c.c2), vec(end), color,
                                      float(thickness));
}

// ---------------------------------------------------------------------------------------
// Text

int32_t draw_text(Context* ctx, std::array<int32_t, 2> point, std::string_view text, Color color, Font_Id font_id) {
    tessel_renderer::Font* font = ctx->style.font(font_id);
    const int32_t width = int32_t(tessel_renderer::add_text(window_layer(ctx), font, text, vec(point), color));
    const int32_t height = int32_t(font->character_height);
    // The lookup rectangle spans one character height above the baseline and is as wide as the
    // drawn text.
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {point[0], point[1] - height, width, height}, 0, text});
    return width;
}

void flow_text_span(Context* ctx, Flow_Text_State* state, Flow_Text_Span span, std::string_view word) {
    if (word.empty()) return;
    tessel_renderer::Font* font = ctx->style.font(state->font);
    const int32_t width = int32_t(tessel_renderer::measure_text(font, word));
    const int32_t height = int32_t(font->character_height);
    // A word that would end past the span width starts a new line. The pen returns to 0, and the
    // line offset advances by the font height times the style's line height.
    if (span.width < state->x + width) {
        state->x = 0;
        state->line_offset += int32_t(font->character_height * ctx->style.line_height);
        state->line_height = height;
    }
    tessel_renderer::add_text(window_layer(ctx), font, word,
                              vec(span.x + state->x, span.y + state->line_offset + state->line_height), state->color);
    const int32_t start = state->x;
    // Nothing is inserted between words: the pen advances by exactly the measured width, so any
    // spacing must be part of the words themselves.
    state->x += width;
    if (state->on_word) state->on_word({span.x + start, span.y + state->line_offset, width, height});
    // block_height ends up as the distance from span.y to the bottom of the current line.
    state->block_height = height + state->line_offset;
}

// ---------------------------------------------------------------------------------------
// Plots

void draw_stat_row(Context* ctx, std::string_view label, std::string_view value) {
    const Rect cell = layout_next(ctx);
    Fixed_List<Rect>& drawn = ctx->layout_stack.back().drawn;
    // The row cell is added to the current layout's drawn list only while the list has fewer than
    // LAYOUT_CAPACITY entries.
    if (drawn.count < LAYOUT_CAPACITY) drawn.items[size_t(drawn.count++)] = cell;
    draw_rect_rounded(ctx, cell, ctx->style.color(Color_Id::Widget), 0, tessel_renderer::ALL_CORNERS);
    // A nested layout over the row, with no padding, splits it into a fill column for the label
    // and 90 px for the value.
    push_layout(ctx, cell, {0, 0});
    const Unit widths[] = {Unit::fill(), Unit::px(90)};
    layout_row(ctx, widths, {}, true);
    draw_control_text(ctx, layout_next(ctx), label, ctx->style.color(Color_Id::Text_Dim), Font_Id::Font, 0);
    draw_control_text(ctx, layout_next(ctx), value, ctx->style.color(Color_Id::Text), Font_Id::Font, TEXT_RIGHT);
    pop_layout(ctx);
}

Rect draw_crosshair_box(Context* ctx, std::array<double, 2> point) {
    const Rect cell = layout_next(ctx);
    draw_rect_rounded(ctx, cell, ctx->style.color(Color_Id::Background4), ctx->style.size(Size_Id::Corner_Radius),
                      tessel_renderer::ALL_CORNERS);
    push_clip_rect(ctx, cell, true, Square_Corners);
    const Color dim = ctx->style.color(Color_Id::Dimmer);
    const int32_t y = cell.y + int32_t(cell.h * (1 - point[1]) / 2);
    const int32_t x = cell.x + int32_t(cell.w * (point[0] + 1) / 2);
    draw_dashed_line(ctx, {cell.x + 1, y}, {cell.x + cell.w, y}, dim, 3, 3);
    draw_dashed_line(ctx, {x, cell.y}, {x, cell.y + cell.h}, dim, 3, 3);
    window_layer(ctx);
    pop_clip_rect(ctx);
    return cell;
}

void draw_histogram_steps(Context* ctx, Rect box, std::span<const double> counts, double maximum, bool logarithmic) {
    if (counts.empty()) return;
    const double n = double(counts.size());
    const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0;
    auto level = [&](double k) {
        if (!logarithmic) return k / maximum;
        // The logarithmic scale spans 24 octaves below maximum. A count of maximum/4096 sits at
        // (−12+24)/24 = 0.5, and a count of 0 sits at 0.
        return (std::clamp(std::log2(k / maximum), -24.0, 0.0) + 24) / 24;
    };
    // Level 0 is the bottom of the box and level 1 the top; higher levels are held at the top.
    auto y_of = [&](double v) { return cy - (std::min(v, 1.0) * 2 - 1) * box.h / 2; };
    auto x_of = [&](double i) { return cx + (i / n * 2 - 1) * box.w / 2; };
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    const Color blue{63, 127, 255, 255};
    const float thickness = float(ctx->style.scale);
    double previous = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const double v = level(counts[i]);
        const double left = x_of(double(i)), right = x_of(double(i + 1));
        // Each bin draws a riser at its left edge from the previous level, then a flat top that is
        // skipped when the level exceeds 1.
        tessel_renderer::add_line_aa(renderer, vec(left, y_of(previous)), vec(left, y_of(v)), thickness, blue);
        if (v <= 1) tessel_renderer::add_line_aa(renderer, vec(left, y_of(v)), vec(right, y_of(v)), thickness, blue);
        previous = v;
    }
    // The final segment runs from the left edge of the last bin, at its level, to the box's
    // bottom-right corner.
    tessel_renderer::add_line_aa(renderer, vec(x_of(n - 1), y_of(previous)), vec(box.x + box.w, box.y + box.h),
                                 thickness, blue);
}

}  // namespace tessel
