#pragma once
// The "PNG" writer: 16-bit layers through the system's own uncompressed encoder (stored
// Deflate blocks, no filtering), everything else brought to 8 bits and written by
// stb_image_write.

#include <cstdint>

#include "assetry/assetry.h"

namespace assetry {

bool image_write_png(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);

}  // namespace assetry
