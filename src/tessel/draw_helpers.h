#pragma once
// Drawing procedures shared by the widgets: icons tinted by widget state with their second
// layer, the hover and press highlight with its ripple, borders, lines, a dashed frame, a
// pulsing attention frame, link curves, text and two small plots. Every one draws on the
// layer of the window being built.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Option bits read by the highlight and the icon state, beside those of options.h.
inline constexpr uint64_t HIGHLIGHT_NONE = 0x4;
inline constexpr uint64_t HIGHLIGHT_NO_OVERLAY = 0x10;       // the ripple may still show
inline constexpr uint64_t RIPPLE_FROM_PRESS_POINT = 0x8000;  // grows instead of filling at once

inline constexpr Color PLACEHOLDER_TINT{255, 40, 127, 255};

// The icon and its second layer, tinted for the widget's state.
void draw_icon(Context* ctx, uint64_t id, Rect rect, std::string_view name, uint64_t options);
void draw_icon_state(Context* ctx, Rect rect, std::string_view name, Icon_State state);
// Centred in `rect` at the icon's size; an unknown name draws the placeholder, pink.
void draw_icon_image(Context* ctx, Rect rect, std::string_view name, Color tint);

void draw_control_highlight(Context* ctx, uint64_t id, Rect rect, uint64_t options);

void draw_line(Context* ctx, std::array<int32_t, 2> from, std::array<int32_t, 2> to, Color color);
// Four strips that meet without overlapping, as wide as the scale but no wider than the
// rectangle.
void draw_rect_border(Context* ctx, Rect rect, Color color);
void draw_dashed_rect_outline(Context* ctx, Rect rect, Color color);
// The concave corner beside a tab: side 8 rounds the bottom-right corner, any other the
// bottom-left.
void draw_tab_corner(Context* ctx, Rect rect, int32_t side, Color corner_color, Color fill_color);
void draw_attention_rect(Context* ctx, Rect rect, Color color, double speed);

struct Bezier_Controls {
    std::array<int32_t, 2> c1, c2;
};
// Horizontal tangents whose length grows with how far the link runs backwards and across.
Bezier_Controls bezier_link_control_points(double scale, std::array<int32_t, 2> start, std::array<int32_t, 2> end);
// Thickness below 0: the UI scale. A translucent colour is drawn opaque, premultiplied.
void draw_bezier_link(Context* ctx, std::array<int32_t, 2> start, std::array<int32_t, 2> end, Color color,
                      double thickness);

// Text with its pen on the baseline at `point`; returns its width.
int32_t draw_text(Context* ctx, std::array<int32_t, 2> point, std::string_view text, Color color, Font_Id font);

// A block of words flowing into lines of the span's width, one word per call.
struct Flow_Text_State {
    Color color;
    Font_Id font = Font_Id::Font;
    int32_t x = 0;
    int32_t line_offset = 0;
    int32_t line_height = 0;
    int32_t block_height = 0;
    std::function<void(Rect word)> on_word;  // optional
};
struct Flow_Text_Span {
    int32_t x = 0, y = 0, width = 0;
};
void flow_text_span(Context* ctx, Flow_Text_State* state, Flow_Text_Span span, std::string_view word);

// A label and its value, right-aligned in 90 px, on a Widget-coloured row from the next cell.
void draw_stat_row(Context* ctx, std::string_view label, std::string_view value);

// A framed box with a dashed cross at the normalised point (x, y in -1..1); the cell.
Rect draw_crosshair_box(Context* ctx, std::array<double, 2> point);
// A step plot of the counts against `maximum`, linear or over 24 octaves.
void draw_histogram_steps(Context* ctx, Rect box, std::span<const double> counts, double maximum, bool logarithmic);

}  // namespace tessel
