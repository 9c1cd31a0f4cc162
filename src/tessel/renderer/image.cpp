// Renderer images: blank images, copies of asset layers, and encoded files made into
// textures through the memory mount and the asset system.

#include "tessel/renderer/image.h"

#include <optional>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "tessel/renderer/renderer.h"
#include "vfsys/mount_kinds.h"

namespace tessel_renderer {

namespace {

std::optional<Channel_Kind> channel_kind_of(assetry::Image_Format format) {
    using F = assetry::Image_Format;
    switch (format) {
        case F::SRGBA: return Channel_Kind::RGBA;
        case F::R_UNORM8: return Channel_Kind::R;
        case F::RG_UNORM8: return Channel_Kind::RG;
        case F::RGBA_UNORM8: return Channel_Kind::RGBA;
        case F::R_F16: return Channel_Kind::RF16;
        case F::RG_F16: return Channel_Kind::RGF16;
        case F::RGBA_F16: return Channel_Kind::RGBAF16;
        default: return std::nullopt;
    }
}

// Read flags: bit 0 as every caller of the image readers passes it, and the GPU forms
// (three channels widened to four).
constexpr uint64_t IMAGE_FILE_READ_FLAGS = 1 | assetry::IMAGE_READ_GPU;

}  // namespace

int64_t channel_kind_bytes(Channel_Kind kind) {
    switch (kind) {
        case Channel_Kind::R: return 1;
        case Channel_Kind::RG: return 2;
        case Channel_Kind::RGBA: return 4;
        case Channel_Kind::RF16: return 2;
        case Channel_Kind::RGF16: return 4;
        case Channel_Kind::RGBAF16: return 8;
        case Channel_Kind::NONE: break;
    }
    return 0;
}

Image create_image_blank(int32_t width, int32_t height, Channel_Kind channels) {
    Image image{width, height, channels, {}};
    image.data.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * size_t(channel_kind_bytes(channels)));
    return image;
}

void destroy_image(Image* image) { *image = Image{}; }

Image create_image_from_assetry_image_layer(const assetry::Image_Layer& layer) {
    std::optional<Channel_Kind> kind = channel_kind_of(layer.format);
    if (!kind) return Image{};
    return Image{int32_t(layer.width), int32_t(layer.height), *kind,
                 std::vector<uint8_t>(layer.pixels.begin(), layer.pixels.end())};
}

Image decode_image_file(Renderer* renderer, std::span<const uint8_t> file) {
    std::optional<std::string> path = vfsys::mem_link(renderer->vfsys_ctx, file, false);
    if (!path) return Image{};
    assetry::Resource* request = assetry::read_request(renderer->assetry_ctx, assetry::Read{*path},
                                                       IMAGE_FILE_READ_FLAGS, "", {});
    auto* asset = static_cast<assetry::Image*>(assetry::wait(request));
    Image image;
    if (asset != nullptr && !asset->layers.empty()) image = create_image_from_assetry_image_layer(*asset->layers.front());
    // The stream that reads the link deletes it when it closes. Only a request that was
    // never made leaves it behind; removing it in any other case could delete another
    // thread's newer link of the same name.
    if (request == nullptr) vfsys::remove(renderer->vfsys_ctx, *path);
    assetry::dispose(request);
    return image;
}

Texture* create_image_from_file(Renderer* renderer, std::span<const uint8_t> file, std::string_view name,
                                const std::source_location& location) {
    Image image = decode_image_file(renderer, file);
    if (image.channels == Channel_Kind::NONE) return nullptr;
    Texture_Result texture = renderer->backend->texture_create(renderer->ctx, image, Texture_Filter::LINEAR,
                                                               Texture_Wrap::CLAMP, name, location);
    return texture.texture;
}

}  // namespace tessel_renderer
