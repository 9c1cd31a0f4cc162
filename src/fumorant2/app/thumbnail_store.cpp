/*
 * Turns the given RGBA pixels into a one-layer image and makes it the current project's automatic
 * thumbnail, replacing any earlier one; with no project open it does nothing, and on failure it
 * logs an error and keeps the old thumbnail.
 */
#include "fumorant2/app/app.h"
#include "runtime/log.h"

namespace fumorant2 {

void store_project_thumbnail(App&, const Thumbnail_Pixels& pixels) {
    if (current_project == nullptr) return;
    // A null result from image_new is caught by the same check as a failed layer add, and the
    // deleter releases a half-built image on that early return.
    std::unique_ptr<assetry::Image, Image_Deleter> image(assetry::image_new("thumbnail"));
    // The layer copies the pixels; the span's bytes are only read.
    const std::span<uint8_t> bytes(const_cast<uint8_t*>(pixels.rgba.data()), pixels.rgba.size());
    if (image == nullptr ||
        !assetry::image_add_layer(image.get(), "rgba", assetry::Image_Format::RGBA_UNORM8, uint32_t(pixels.width),
                                  uint32_t(pixels.height), bytes, assetry::Pixel_Mode::COPY)) {
        runtime::log_error("Could not store the project thumbnail");
        return;
    }
    auto thumbnail = std::make_unique<Project_Thumbnail>();
    thumbnail->image = std::move(image);
    thumbnail->automatic = true;
    current_project->thumbnail = std::move(thumbnail);
}

}  // namespace fumorant2
