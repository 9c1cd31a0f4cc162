#pragma once
// The images built into the toolkit, drawn at build time (src/tessel/icongen):
//   builtin_icon_table:  the icon set, "<name>.<colour alias>.<scale>.png", and "aliases.txt";
//   builtin_image_table: "tessel_placeholder.png", "tessel_shadow.png" and "app_icon.png".

#include <cstddef>
#include <span>
#include <string_view>

#include "tessel/icons.h"

namespace tessel {

extern const Icon_File builtin_icon_table[];
extern const size_t builtin_icon_table_count;
extern const Icon_File builtin_image_table[];
extern const size_t builtin_image_table_count;

// The bytes of the built-in image of that file name; empty when there is none.
std::span<const uint8_t> find_builtin_image(std::string_view name);

}  // namespace tessel
