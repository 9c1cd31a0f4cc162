#pragma once
// The icon registry: icons by name, with their images, tints and second layers. Filled
// once at start-up from the built-in set; baked into the icon texture on the first frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

struct Context;

// One file of an icon table: "<icon name>.<colour alias>.<scale>.png", or "aliases.txt".
struct Icon_File {
    std::string_view name;
    std::span<const uint8_t> bytes;
};

// The Color_Id whose member name is exactly `name` (case included); none otherwise.
std::optional<Color_Id> color_string_to_id(std::string_view name);

void register_icon(Icons* icons, std::string_view name, std::span<const uint8_t> png, Icon_Scale scale,
                   const std::array<Color_Id, 3>& colors, std::string_view layer2);

// Checks an icon table and registers its images (the bytes are referenced, not copied).
// A defect comes back as its message; the registry may then be partly filled.
std::optional<std::string> register_icon_table(Icons* icons, std::span<const Icon_File> table);

// Registers the built-in icon set. A defective set is a defect of the build: start-up stops
// with the check's message.
void init_icons(Context* ctx);

// The icon of `name` for the style's scale, with `size` scaled to the UI: the x100 set up
// to scale 1, the x250 set above it. All zero when the name is unknown.
Icon find_icon(const Context* ctx, std::string_view name);

// The icon of each node type, by type id: filled by the UI node registry.
struct Type_Icon {
    std::string icon;  // base name, without the size suffix
};
using Type_Icon_Map = std::unordered_map<uint64_t, Type_Icon>;

// "<base>_large" or "<base>_small".
std::string format_icon_size_name(std::string_view base, bool large);
// The size variant of the type's icon; a type without an entry gives "_large" or "_small".
std::string icon_name_for_type(const Type_Icon_Map& types, uint64_t type, bool large);

}  // namespace tessel
