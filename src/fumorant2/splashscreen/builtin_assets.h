#pragma once
// The splash screen's files, drawn by splashgen at build time and embedded.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace splashscreen {

struct Embedded_Asset {
    std::string_view name;
    std::span<const uint8_t> bytes;
};

extern const Embedded_Asset builtin_asset_table[];
extern const size_t builtin_asset_table_count;

}  // namespace splashscreen
