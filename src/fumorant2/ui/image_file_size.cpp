/*
 * Reads an image's pixel size synchronously: it issues an asset read request, waits for it, takes
 * the first layer's width and height, and disposes the request in every case once it was created.
 */
#include "fumorant2/ui/image_file_size.h"

#include <string>

#include "assetry/assetry.h"
#include "assetry/image.h"

namespace fumorant2 {

std::optional<std::array<int64_t, 2>> read_image_file_size(assetry::Context* ctx, std::string_view path) {
    assetry::Resource* request = assetry::read_request(ctx, assetry::Read{std::string(path)}, 0, "", {});
    if (request == nullptr) return std::nullopt;
    std::optional<std::array<int64_t, 2>> size;
    const auto* image = static_cast<const assetry::Image*>(assetry::wait(request));
    // An image that failed to load, or one with no layers, yields no size.
    if (image != nullptr && !image->layers.empty())
        size = std::array<int64_t, 2>{int64_t(image->layers[0]->width), int64_t(image->layers[0]->height)};
    assetry::dispose(request);
    return size;
}

}  // namespace fumorant2
