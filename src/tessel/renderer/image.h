#pragma once
// The renderer's CPU image: what back ends turn into textures and what font atlas
// pages are made of.

#include <cstdint>
#include <source_location>
#include <span>
#include <string_view>
#include <vector>

namespace assetry {
struct Image_Layer;
}

namespace tessel_renderer {

struct Renderer;
struct Texture;

// R, RG, RGBA: 8-bit unsigned normalised components; the F16 kinds: 16-bit floats.
enum class Channel_Kind : int32_t { NONE = 0, R = 1, RG = 2, RGBA = 3, RF16 = 4, RGF16 = 5, RGBAF16 = 6 };

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    Channel_Kind channels = Channel_Kind::NONE;
    std::vector<uint8_t> data;  // rows tightly packed, first row first
};

// Bytes of one texel; 0 for NONE.
int64_t channel_kind_bytes(Channel_Kind kind);

// Zeroed pixels of the given size.
Image create_image_blank(int32_t width, int32_t height, Channel_Kind channels);
void destroy_image(Image* image);

// A copy of the layer's bytes as they are; a layer format without a channel kind gives
// the empty image (0 x 0, NONE).
Image create_image_from_assetry_image_layer(const assetry::Image_Layer& layer);

// Decodes an encoded image file held in memory (PNG and the asset system's other formats)
// through the memory mount and the asset system, and waits for it. The empty image (NONE)
// when the bytes cannot be read or the decoded format has no channel kind.
Image decode_image_file(Renderer* renderer, std::span<const uint8_t> file);

// Decodes an encoded image file held in memory (PNG and the asset system's other
// formats) and makes a texture of its first layer through the back end. Blocks until
// the asset system has decoded it. nullptr when the bytes cannot be read or the back
// end makes no texture.
Texture* create_image_from_file(Renderer* renderer, std::span<const uint8_t> file, std::string_view name,
                                const std::source_location& location = std::source_location::current());

}  // namespace tessel_renderer
