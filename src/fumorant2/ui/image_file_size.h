#pragma once
// The pixel size of an image file, read through the asset system and waited for at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace assetry {
struct Context;
}

namespace fumorant2 {

// Width and height of the file's first layer; none when the file cannot be read as an image.
std::optional<std::array<int64_t, 2>> read_image_file_size(assetry::Context* ctx, std::string_view path);

}  // namespace fumorant2
