// JPEG files through libjpeg-turbo. Its warnings stop the decode: a warning is how the
// library reports data that ends early or does not fit the header, which it would
// otherwise fill with pixels of its own.

#include <turbojpeg.h>

#include <climits>
#include <memory>

#include "assetry/image_decode.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// The most pixels one byte of a JPEG can hold: a flat progressive grey image spends
// about one bit on each 8 x 8 block, so 512 pixels a byte; arithmetic coding of a flat
// image a few times more.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 1024;

struct Decompressor_Deleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, Decompressor_Deleter>;

// Adobe's CMYK as the library hands it over (inverted: 255 is no ink) to RGB.
void cmyk_to_rgb(std::span<const uint8_t> cmyk, std::span<uint8_t> rgb) {
    for (size_t i = 0, o = 0; i + 3 < cmyk.size(); i += 4, o += 3) {
        const uint32_t k = cmyk[i + 3];
        for (size_t c = 0; c < 3; ++c) rgb[o + c] = uint8_t((cmyk[i + c] * k + 127) / 255);
    }
}

}  // namespace

bool is_jpeg_file(std::span<const uint8_t> file) {
    return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

Image* jpeg_decode(std::span<const uint8_t> file, std::string_view path, uint64_t max_pixels) {
    if (file.size() > ULONG_MAX) return nullptr;
    const Decompressor decompressor(tjInitDecompress());
    if (!decompressor) {
        runtime::log_error("Image {}: the JPEG decoder cannot start: {}", path, tjGetErrorStr2(nullptr));
        return nullptr;
    }
    tjhandle handle = decompressor.get();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, file.data(), static_cast<unsigned long>(file.size()), &width, &height,
                            &subsampling, &colorspace) != 0) {
        runtime::log_error("Image {}: the JPEG header is refused: {}", path, tjGetErrorStr2(handle));
        return nullptr;
    }
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (width <= 0 || height <= 0 || pixels > max_pixels) {
        runtime::log_error("Image {}: {} x {} pixels are more than the {} an image may have", path, width, height,
                           max_pixels);
        return nullptr;
    }
    if (pixels > MAX_PIXELS_PER_BYTE * file.size()) {
        runtime::log_error("Image {}: {} x {} pixels cannot be held in a JPEG of {} bytes", path, width, height,
                           file.size());
        return nullptr;
    }

    const bool grey = colorspace == TJCS_GRAY;
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    Image_Layer* layer = nullptr;
    Image* image = image_with_main_layer(grey ? Image_Format::R_UNORM8 : Image_Format::SRGB, uint32_t(width),
                                         uint32_t(height), &layer);
    if (image == nullptr) return nullptr;
    std::unique_ptr<uint8_t[]> cmyk_pixels;
    if (cmyk) cmyk_pixels.reset(new (std::nothrow) uint8_t[pixels * 4]);
    if (cmyk && !cmyk_pixels) {
        image_free(image);
        return nullptr;
    }
    uint8_t* out = cmyk ? cmyk_pixels.get() : layer->pixels.data();
    const int format = grey ? TJPF_GRAY : cmyk ? TJPF_CMYK : TJPF_RGB;
    const int flags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle, file.data(), static_cast<unsigned long>(file.size()), out, width, 0, height, format,
                      flags) != 0) {
        runtime::log_error("Image {}: the JPEG data is refused: {}", path, tjGetErrorStr2(handle));
        image_free(image);
        return nullptr;
    }
    if (cmyk) cmyk_to_rgb({cmyk_pixels.get(), pixels * 4}, layer->pixels);
    return image;
}

}  // namespace assetry
