#pragma once
// Decoders of image files held whole in memory, behind the common reader of the "PNG",
// "JPG", "HDR", "BMP" and "TGA" formats (image_stb.h). JPEG goes through libjpeg-turbo
// and PNG through libspng, both made for untrusted input; the other three stay on stb,
// whose decoders trust the file, so their headers are held against the file first.
//
// Each decoder gives one layer named "main" in the format the file stores (8-bit grey,
// grey and alpha, RGB as SRGB, RGBA as SRGBA; 16-bit PNG as UNORM16; Radiance as F32), or
// nullptr after an error-level log line naming `path` and what is wrong. A file is
// refused before anything is allocated for its pixels when its header claims more than
// the file can hold or more than `max_pixels`.

#include <cstdint>
#include <span>
#include <string_view>

#include "assetry/image.h"

namespace assetry {

// 16384 x 16384; a float RGBA layer of it is 4 GiB.
inline constexpr uint64_t MAX_IMAGE_PIXELS = uint64_t(1) << 28;

bool is_jpeg_file(std::span<const uint8_t> file);
bool is_png_file(std::span<const uint8_t> file);

Image* jpeg_decode(std::span<const uint8_t> file, std::string_view path, uint64_t max_pixels = MAX_IMAGE_PIXELS);
Image* png_decode(std::span<const uint8_t> file, std::string_view path);
// BMP, TGA and Radiance HDR; any other content is refused.
Image* stb_decode(std::span<const uint8_t> file, std::string_view path);

// A new image of one zeroed layer "main"; nullptr when it cannot be allocated.
Image* image_with_main_layer(Image_Format format, uint32_t width, uint32_t height, Image_Layer** layer);

}  // namespace assetry
