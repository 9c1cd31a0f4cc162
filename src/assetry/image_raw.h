#pragma once
// "RAW": a headerless file of one layer's pixel bytes. The reader takes the size and
// pixel format from the request's flags (Raw_Options packed into 64 bits), so RAW files
// are read only when a request names the format.

#include <cstdint>

#include "assetry/assetry.h"
#include "assetry/image.h"

namespace assetry {

// Packed least significant field first: w, h, format, flags.
struct Raw_Options {
    uint16_t w = 0;
    uint16_t h = 0;
    Image_Format format = Image_Format::SRGB;
    uint16_t flags = 0;  // RAW_GPU, RAW_BIG_ENDIAN, RAW_TRANSFORM
};
inline constexpr uint16_t RAW_GPU = 2;
inline constexpr uint16_t RAW_BIG_ENDIAN = 8;
inline constexpr uint16_t RAW_TRANSFORM = 16;

inline uint64_t raw_options_pack(const Raw_Options& o) {
    return uint64_t(o.w) | uint64_t(o.h) << 16 | uint64_t(static_cast<uint16_t>(o.format)) << 32 |
           uint64_t(o.flags) << 48;
}

bool raw_test(Context* ctx, vfsys::Stream stream);  // always false
bool image_read_raw(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data);
bool image_write_raw(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);

}  // namespace assetry
