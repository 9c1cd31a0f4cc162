#pragma once
// A project thumbnail's image as the JPEG file a project container stores, and back. The
// encoding goes through a temporary file of the file system.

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

// The most pixels a stored thumbnail may have: flipbooks of a few hundred frames of the
// 400-pixel-wide captures fit.
inline constexpr uint64_t max_thumbnail_pixels = 4096 * 4096;

// nullptr, with a log line, when the bytes are not a JPEG of at most
// max_thumbnail_pixels that the image reader's JPEG decoder accepts.
std::unique_ptr<assetry::Image, Image_Deleter> decode_thumbnail_image(std::span<const uint8_t> bytes);

}  // namespace fumorant2
