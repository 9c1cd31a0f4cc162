#pragma once
// The font files built into the program, loaded through internal_load_font's
// file_memory under their file names:
//
//   "Roboto-Medium.ttf", "Roboto-Bold.ttf"          Roboto (Apache License 2.0)
//   "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf" DejaVu Sans Mono, the monospaced
//                                                   slots (DejaVu fonts licence, a
//                                                   Bitstream Vera derivative; free)
//
// They come from the Debian packages fonts-roboto-unhinted and fonts-dejavu-core at
// build time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessel_renderer {

struct Builtin_Font {
    std::string_view name;
    std::span<const uint8_t> bytes;
};

extern const Builtin_Font builtin_font_table[];
extern const size_t builtin_font_table_count;

// The bytes of the built-in font of that file name; empty when there is none.
std::span<const uint8_t> find_builtin_font(std::string_view name);

}  // namespace tessel_renderer
