/*
 * Builds the icon atlas. bake_icons decodes the PNG of every registered icon at both scales, then
 * stable-sorts them tallest first. pack_icon_shelves assigns each icon an offset on left-to-right
 * shelves. pixels_to_rgba writes each icon into the shared RGBA image through the atlas row
 * stride. Each placed icon is stored per scale in texture_data with its offset, size and
 * normalised uv corners. The first decode or format failure ends the bake with an error and an
 * empty atlas.
 */
#include "tessel/icon_atlas.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/log.h"
#include "tessel/context.h"

namespace tessel {

// Example: sizes {10,20} and {8,16} give offsets (1,1) and (12,1), and a height of 1+20+1 = 22.
Shelf_Packing pack_icon_shelves(std::span<const std::array<int32_t, 2>> sizes) {
    Shelf_Packing packing;
    int32_t x = 1, shelf_top = 1, shelf_height = 0;
    for (const auto& [w, h] : sizes) {
        // An icon that would reach the right edge starts a new shelf. The new shelf starts below
        // the tallest icon of the old one plus a one-pixel gap. Sizes are tallest first, so the
        // first icon of a shelf is its tallest.
        if (x + w + 1 >= ICON_ATLAS_WIDTH) {
            shelf_top += shelf_height + 1;
            shelf_height = 0;
            x = 0;
        }
        packing.offsets.push_back({x, shelf_top});
        shelf_height = std::max(shelf_height, h);
        x += w + 1;
    }
    // For an empty list the default height of 2 stays.
    if (!sizes.empty()) packing.height = shelf_top + shelf_height + 1;
    return packing;
}

// The destination stride is the atlas row width in bytes, so an icon lands as a sub-rectangle at
// `destination`. One grey channel becomes opaque grey, and grey-alpha keeps its alpha. For an
// image with no pixels, no channel kind is checked and the result is true.
bool pixels_to_rgba(const tessel_renderer::Image& source, uint8_t* destination, size_t destination_stride) {
    using tessel_renderer::Channel_Kind;
    const size_t width = size_t(source.width);
    for (size_t y = 0; y < size_t(source.height); ++y) {
        uint8_t* out = destination + y * destination_stride;
        for (size_t x = 0; x < width; ++x, out += 4) {
            switch (source.channels) {
                case Channel_Kind::RGBA: std::copy_n(&source.data[(y * width + x) * 4], 4, out); break;
                case Channel_Kind::R: {
                    uint8_t g = source.data[y * width + x];
                    out[0] = out[1] = out[2] = g;
                    out[3] = 255;
                    break;
                }
                case Channel_Kind::RG: {
                    const uint8_t* in = &source.data[(y * width + x) * 2];
                    out[0] = out[1] = out[2] = in[0];
                    out[3] = in[1];
                    break;
                }
                default: return false;
            }
        }
    }
    return true;
}

Icon_Bake_Result bake_icons(Context* ctx) {
    struct Decoded {
        std::string_view name;
        std::span<const uint8_t> bytes;
        Icon_Scale scale;
        tessel_renderer::Image image;
    };
    std::vector<Decoded> decoded;
    // Icons are decoded x100 first, then x250. Within an equal height this order survives the
    // stable sort.
    for (Icon_Scale scale : {Icon_Scale::x100, Icon_Scale::x250}) {
        for (const auto& [name, bytes] : ctx->icons.png_data[size_t(scale)]) {
            tessel_renderer::Image image = tessel_renderer::decode_image_file(&ctx->renderer, bytes);
            if (image.channels == tessel_renderer::Channel_Kind::NONE)
                return {{}, fmt::format("Icon {} at scale {} does not decode", name, binser::enum_name(scale))};
            decoded.push_back({name, bytes, scale, std::move(image)});
        }
    }
    runtime::log_debug("Total icons: {}", decoded.size());
    std::stable_sort(decoded.begin(), decoded.end(),
                     [](const Decoded& a, const Decoded& b) { return a.image.height > b.image.height; });

    std::vector<std::array<int32_t, 2>> sizes;
    for (const Decoded& icon : decoded) sizes.push_back({icon.image.width, icon.image.height});
    Shelf_Packing packing = pack_icon_shelves(sizes);

    Icon_Bake_Result result;
    result.atlas = tessel_renderer::create_image_blank(ICON_ATLAS_WIDTH, packing.height, tessel_renderer::Channel_Kind::RGBA);
    const size_t stride = size_t(ICON_ATLAS_WIDTH) * 4;
    const std::array<double, 2> atlas_size{double(ICON_ATLAS_WIDTH), double(packing.height)};
    for (size_t i = 0; i < decoded.size(); ++i) {
        const Decoded& icon = decoded[i];
        const auto [x, y] = packing.offsets[i];
        // The destination is the atlas pixel at row y, column x, 4 bytes each.
        if (!pixels_to_rgba(icon.image, result.atlas.data.data() + size_t(y) * stride + size_t(x) * 4, stride))
            return {{}, "Unknown"};
        Icon placed{std::string(icon.name), icon.bytes, {x, y}, sizes[i], {}, {}};
        // Example: offset x 1 and width 16 in a 2049-wide atlas give u from 1/2049 to 17/2049.
        for (int axis = 0; axis < 2; ++axis) {
            placed.uv1[axis] = placed.offset[axis] / atlas_size[axis];
            placed.uv2[axis] = (placed.offset[axis] + placed.size[axis]) / atlas_size[axis];
        }
        // Entries are keyed by name within each scale, so the same name at both scales gives two
        // entries.
        ctx->icons.texture_data[size_t(icon.scale)][placed.id] = std::move(placed);
    }
    return result;
}

}  // namespace tessel
