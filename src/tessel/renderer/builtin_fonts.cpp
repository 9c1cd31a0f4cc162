/*
 * Finds a built-in font's bytes by exact file name, scanning the table in order, or gives an empty
 * span.
 */
#include "tessel/renderer/builtin_fonts.h"

namespace tessel_renderer {

std::span<const uint8_t> find_builtin_font(std::string_view name) {
    for (const Builtin_Font& font : std::span(builtin_font_table, builtin_font_table_count))
        if (font.name == name) return font.bytes;
    return {};
}

}  // namespace tessel_renderer
