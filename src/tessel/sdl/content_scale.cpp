/*
 * Works out the UI's scale factor. A finite, positive FUMO_UI_SCALE value wins; otherwise the
 * factor is display 0's horizontal DPI over 96, and it is 1 whenever the DPI cannot be read.
 */
#include "tessel/sdl/content_scale.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

namespace tessel_sdl {

namespace {
constexpr double REFERENCE_DPI = 96.0;
}

double scale_from_dpi(float horizontal_dpi) {
    if (!std::isfinite(horizontal_dpi) || horizontal_dpi <= 0) return 1.0;
    return double(horizontal_dpi) / REFERENCE_DPI;
}

double content_scale() {
    if (const char* text = std::getenv("FUMO_UI_SCALE")) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // The whole string must parse as a number, so text like "1.5x" or an empty value falls
        // through to the DPI.
        if (end != text && *end == '\0' && std::isfinite(value) && value > 0) return value;
    }
    float hdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0) return 1.0;
    return scale_from_dpi(hdpi);
}

}  // namespace tessel_sdl
