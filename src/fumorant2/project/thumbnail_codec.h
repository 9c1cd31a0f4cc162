#pragma once
// A project thumbnail's image as the JPEG file a project container stores, and back.
// Both go through a temporary file of the file system.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fumorant2/project/project_thumbnail.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

// Empty when there is no image or it cannot be encoded.
std::vector<uint8_t> encode_thumbnail_jpeg(vfsys::Context* vfsys_ctx, const Project_Thumbnail& thumbnail);

// nullptr when the bytes are no readable image.
std::unique_ptr<assetry::Image, Image_Deleter> decode_thumbnail_image(vfsys::Context* vfsys_ctx,
                                                                     std::span<const uint8_t> bytes);

}  // namespace fumorant2
