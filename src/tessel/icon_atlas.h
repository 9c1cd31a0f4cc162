#pragma once
// The icon texture: every registered icon of both scales baked into one RGBA image on the
// first frame, and the first-frame set-up that uploads it with the shadow and loads the
// style's fonts.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tessel/renderer/image.h"

namespace tessel_renderer {
struct Texture;
}

namespace tessel {

struct Context;

inline constexpr int32_t ICON_ATLAS_WIDTH = 2049;

// Shelf packing of icons already sorted tallest first: a pixel between icons, and only the
// first shelf one pixel from the left edge.
struct Shelf_Packing {
    std::vector<std::array<int32_t, 2>> offsets;
    int32_t height = 2;
};
Shelf_Packing pack_icon_shelves(std::span<const std::array<int32_t, 2>> sizes);

struct Icon_Bake_Result {
    tessel_renderer::Image atlas;  // RGBA, ICON_ATLAS_WIDTH wide
    std::string error;             // empty on success
};
// Decodes and packs every registered icon and fills `texture_data`. An icon that does not
// decode, or decodes to a format without an RGBA form, is an error naming it.
Icon_Bake_Result bake_icons(Context* ctx);

// Grey, grey-alpha and RGBA pixels as RGBA; false for any other kind.
bool pixels_to_rgba(const tessel_renderer::Image& source, uint8_t* destination, size_t destination_stride);

struct First_Frame_Resources {
    tessel_renderer::Texture* icons_texture = nullptr;
    tessel_renderer::Texture* shadow_texture = nullptr;
};
// Registers the placeholder icon, bakes the icons, uploads the icon and shadow textures
// and loads the style's twelve fonts. A defect of the built-in data stops start-up with
// its message; a font that does not load (the loader reports it) gives false.
bool first_frame_setup(Context* ctx, First_Frame_Resources* resources);

}  // namespace tessel
