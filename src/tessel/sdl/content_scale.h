#pragma once
// The UI's content scale: display 0's horizontal DPI over 96, or the value of the
// environment variable FUMO_UI_SCALE when it holds a positive number.

namespace tessel_sdl {

// A DPI that could not be read, or is not positive, gives 1: never a zero-sized window.
double scale_from_dpi(float horizontal_dpi);

// Needs SDL's video subsystem unless FUMO_UI_SCALE is set.
double content_scale();

}  // namespace tessel_sdl
