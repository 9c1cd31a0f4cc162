#pragma once
// Colour widgets: the swatches that open the colour picker, the picker's channel rows (a
// label, a number field and a bar running from the channel at 0 to the channel at full,
// with a draggable marker), the checkerboard that shows transparency and the preview of
// one gradient row over it.
//
//   std::array<double, 4> rgba{1, 0.5, 0, 0.5};
//   color_button(ctx, "##fire", rgba, nullptr, 0);   // a click opens its own picker window
//   rgba_slider(ctx, "R", rgba, 0);                  // three cells: label, field, bar

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/color_picker.h"
#include "tessel/context.h"

namespace tessel_renderer {
struct Texture;
}

namespace tessel {

// A colour channel as a byte: clamped to 0..1 first (NaN counts as 0) and truncated, so a
// bright channel (2.0) shows 255 and never wraps to a dark byte.
uint8_t channel_byte(double channel);

// The swatch in the next cell: the left half opaque, the right half over a checkerboard so
// that transparency shows. The label gives the id only. A click opens the picker window
// "Color Picker" in the swatch's id scope, at the mouse; the picker edits `color` in place.
// The corner options are honoured. Returns the picker's result.
uint16_t color_button(Context* ctx, std::string_view label, std::span<double, 4> color, Color_Picker_Config* extra,
                      uint64_t options);
// A plain rounded swatch of the opaque colour with a hand cursor; the picker edits the
// colour and, when given, `alpha`.
uint16_t color_swatch_button(Context* ctx, std::string_view label, std::span<double, 3> color, double* alpha);

// The row of one RGBA channel (0 red to 3 alpha), shown 0..255; the bar of the alpha
// channel lies over a checkerboard.
void rgba_slider(Context* ctx, std::string_view label, std::span<double, 4> color, int32_t channel);
// The row of one HSV channel (0 hue in degrees, 1 saturation, 2 value in percent), each
// kept in 0.001..1; the bar shows the hues or shades between the channel's ends. Returns
// the field's and the bar's interaction bits, with Changed while the bar is dragged.
uint32_t hsv_slider(Context* ctx, std::string_view label, std::span<double, 3> color, int32_t channel);

// The I-shaped marker at fraction `t` of the bar: a stem across it and tabs above and below.
void draw_slider_marker(Context* ctx, double t, Rect bar);
// Light grey with dark grey squares a third of the height high, odd rows shifted by one
// square (squares at least 1 pixel).
void draw_checkerboard(Context* ctx, Rect rect);
// Row `row` of a gradient texture (512 rows, one gradient each) stretched over the rectangle,
// over a checkerboard; an `opaque` row would hide it, so it is left out.
void draw_gradient_preview(Context* ctx, Rect rect, tessel_renderer::Texture* gradient, int32_t row,
                           bool opaque = false);
// The same with the texture's id already taken from the back end, for callers that draw many
// rows of one texture in a frame.
void draw_gradient_row(Context* ctx, Rect rect, tessel_renderer::Texture_Id_Result texture, int32_t row, bool opaque);

// Rows in a gradient texture.
inline constexpr int32_t GRADIENT_TEXTURE_ROWS = 512;

}  // namespace tessel
