#pragma once
// The icon registry: icons by name, with their images, tints and second layers. Filled
// once at start-up from the built-in set; baked into the icon texture on the first frame.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "binser/names.h"
#include "tessel/style.h"

namespace tessel {

enum class Icon_Scale : int32_t { x100, x250 };
FUMO_ENUM_NAMES(Icon_Scale, x100, x250)
inline constexpr int ICON_SCALE_COUNT = 2;

enum class Icon_State : int32_t { Normal, Hover, Active, Locked };
FUMO_ENUM_NAMES(Icon_State, Normal, Hover, Active, Locked)

struct Icon {
    std::string id;
    std::span<const uint8_t> png_data;
    std::array<int32_t, 2> offset{};  // in the icon texture, pixels
    std::array<int32_t, 2> size{};
    std::array<double, 2> uv1{}, uv2{};  // top-left and bottom-right texture coordinates
};

struct Icons {
    std::array<std::unordered_map<std::string, Icon>, ICON_SCALE_COUNT> texture_data;
    std::array<std::unordered_map<std::string, std::span<const uint8_t>>, ICON_SCALE_COUNT> png_data;
    std::unordered_map<std::string, std::string> layer2;  // empty text: no second layer
    std::unordered_map<std::string, std::array<Color_Id, 3>> colors;  // Normal, Hover, Active
};

}  // namespace tessel
