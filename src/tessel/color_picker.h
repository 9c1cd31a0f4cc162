#pragma once
// The floating colour picker window that colour widgets open under the name "Color Picker"
// in their own id scope: the caller opens the window (open_popup) and then calls the
// picker every frame, which draws only while that window is open and edits the caller's
// colour in place. A hue ring with a saturation/value triangle, a HEX field, RGB or HSV
// channel rows, an alpha row, reset, an eyedropper and the recent and saved colours edit
// one working colour: the caller's colour divided by its intensity (its largest channel
// when above 1), written back multiplied by it, so a bright colour keeps its intensity.
//
//   if (button(ctx, "##swatch", "", 0) & Clicked) open_popup(ctx, "Color Picker");
//   uint16_t r = color_picker_window_alpha(ctx, "Color Picker", rgb, &alpha, &config);
//   if (r == PICKER_CLOSED) ...  // the edit is over

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tessel/color_picker_config.h"
#include "tessel/context.h"

namespace tessel {

// Results: 0 nothing to report, 2 the colour changed this frame, 3 the window closed.
inline constexpr uint16_t PICKER_CHANGED = 2;
inline constexpr uint16_t PICKER_CLOSED = 3;

// `color` is red, green and blue (above 1 allowed); `alpha` may be null for an opaque
// colour (no alpha row, never written); `config` may be null (no swatches, nothing
// recorded).
uint16_t color_picker_window_alpha(Context* ctx, std::string_view title, std::span<double, 3> color, double* alpha,
                                   Color_Picker_Config* config);

// One record per UI context, shared by every picker: the window's place, the RGB/HSV
// choice and the HEX text carry from one picker to the next.
struct Color_Picker_State {
    std::array<double, 4> opening_color{};  // what "reset" returns to
    bool dragging_hue = false;
    bool dragging_sv = false;
    Rect window_rect;     // of the last picker window
    int32_t channel_mode = 0;  // 0 RGB rows, 1 HSV rows
    std::string hex_text;
};
Color_Picker_State* color_picker_state(Context* ctx);

// The colour one frame of the picker edits: red, green, blue, alpha in 0..1, and its hue
// (in turns), saturation and value.
struct Picker_Color {
    std::array<double, 4> rgba{};
    std::array<double, 3> hsv{};
};

// The ring and triangle in the picker's 270 x 170 cell: a drag on the ring turns the hue,
// a drag in the triangle sets saturation and value; both rewrite the working colour.
void hue_ring_and_triangle(Context* ctx, Rect cell, Picker_Color* color, Color_Picker_State* state);

// Where saturation s and value v sit in the triangle with corners `hue` (full colour),
// `black` and `white`, and back: the inverse keeps both in [0.0001, 1].
std::array<double, 2> triangle_point(std::array<double, 2> hue, std::array<double, 2> black,
                                     std::array<double, 2> white, double s, double v);
std::array<double, 2> triangle_saturation_value(std::array<double, 2> hue, std::array<double, 2> black,
                                                std::array<double, 2> white, std::array<double, 2> point);

// The eyedropper header button: held, it takes the pixel under the pointer every frame;
// clicked, it asks for one click anywhere on the screen (Io::capture_global_click), whose
// press point it reads when the click arrives in a later frame. A picked pixel is opaque.
void eyedropper_button(Context* ctx, Picker_Color* color);
// The colour of a screen pixel through the session, or nothing when it cannot be read.
std::optional<std::array<double, 3>> read_screen_pixel(Context* ctx, std::array<int64_t, 2> point);
// The same at the pointer's place.
std::optional<std::array<double, 3>> read_pixel_under_pointer(Context* ctx);

// The list chooser and the grid of recent or saved swatches: a click takes a swatch's
// colour, a right click offers "Remove", and under "Saved Colors" a last button saves the
// working colour.
void color_swatches(Context* ctx, Picker_Color* color, Color_Picker_Config* config);
// A closed picker's colour joins the end of the recent colours: an equal one (within 1/256
// per channel) moves there instead, and a list of ten drops its oldest.
void record_recent_color(Color_Picker_Config* config, const std::array<double, 4>& rgba);

}  // namespace tessel
