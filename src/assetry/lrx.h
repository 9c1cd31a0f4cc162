#pragma once
// LRX, the system's layered image container: one binser document holding every layer
// of an Image as stored (name, format, size, pixel bytes, metadata), without conversion.

#include <cstdint>
#include <span>

#include "assetry/assetry.h"
#include "assetry/image.h"

namespace assetry {

inline constexpr int64_t LRX_VERSION = 1280;
inline constexpr int64_t LRX_MAX_SIDE = 16384;

bool lrx_test(Context* ctx, vfsys::Stream stream);
bool image_read_lrx_vfsys(Context* ctx, vfsys::Stream stream, uint64_t options, void** image);
// Decodes a whole LRX document; *image is the new image or nullptr.
bool image_read_lrx_binser(std::span<const uint8_t> bytes, Image** image);
// False when a layer holds more pixel bytes than the format can record (4 GiB) or the
// stream write fails.
bool image_write_lrx(Context* ctx, vfsys::Stream stream, void* image, uint64_t options);

}  // namespace assetry
