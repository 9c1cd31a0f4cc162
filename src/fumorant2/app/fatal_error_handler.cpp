/*
 * Formats the fatal-error text and shows it in a native error box, but only while SDL's video
 * subsystem is initialised.
 */
#include "fumorant2/app/fatal_error_handler.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "tessel/sdl/message_box.h"

namespace fumorant2 {

std::string fatal_error_text(std::string_view prefix, std::string_view message, const std::source_location& location) {
    return fmt::format("A fatal error occurred:\n{}: {}\nat {}:{}", prefix, message, location.file_name(),
                       location.line());
}

void fatal_error_handler(std::string_view message, const std::source_location& location) {
    // Returns without a box when SDL video was never initialised.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    tessel_sdl::message_box("Fatal Error", fatal_error_text("Panic", message, location), true, true);
}

}  // namespace fumorant2
