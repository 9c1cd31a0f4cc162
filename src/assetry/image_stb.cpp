// Raster images through stb: probes and writers (the common reader is in image_stb_read.cpp).

#include "assetry/image_stb.h"

#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "assetry/image.h"
#include "assetry/png_chunks.h"
#include "assetry/stream_io.h"

namespace assetry {

namespace {

// The buffer holds 16 bytes, so n may not exceed that.
bool probe_magic(vfsys::Stream stream, const void* magic, uint64_t n) {
    uint8_t bytes[16];
    return stream_read_here(stream, bytes, n) && std::memcmp(bytes, magic, n) == 0;
}

// Moves the position forward when the result stays within the stream.
bool probe_skip(vfsys::Stream stream, uint64_t count) {
    // Without a known stream size the skip fails, so a probe of a stream of unknown length answers
    // false.
    std::optional<uint64_t> size = vfsys::stream_size(stream);
    if (!size || stream->position + count > *size) return false;
    stream->position += count;
    return true;
}

bool probe_u8(vfsys::Stream stream, uint8_t* value) { return stream_read_here(stream, value, 1); }

// Little-endian: the bytes 0x00 0x08 give 2048.
bool probe_u16_le(vfsys::Stream stream, uint16_t* value) {
    uint8_t b[2];
    if (!stream_read_here(stream, b, 2)) return false;
    *value = uint16_t(b[0] | (b[1] << 8));
    return true;
}

// The first layer of a writer's image, or nullptr.
Image_Layer* first_layer(void* data) {
    auto* image = static_cast<Image*>(data);
    return image == nullptr || image->layers.empty() ? nullptr : image->layers[0].get();
}

// stb takes int sizes.
bool fits_int(const Image_Layer* layer) { return layer->width <= INT_MAX && layer->height <= INT_MAX; }

enum class Stb_Format { JPG, BMP, TGA };

// The layer itself is converted to 8-bit components before encoding, because these stb writers
// take bytes.
bool write_unorm8(vfsys::Stream stream, void* data, Stb_Format format, uint64_t flags) {
    Image_Layer* layer = first_layer(data);
    if (layer == nullptr || !fits_int(layer)) return false;
    if (!image_layer_to_unorm8(layer)) return false;
    Stb_Write_Context out{true, stream};
    int w = int(layer->width), h = int(layer->height), n = int(format_info(layer->format).channels);
    int result = 0;
    switch (format) {
        case Stb_Format::JPG: {
            // Flags carry the JPEG quality, held to 75..100: 0 gives 75, 90 stays 90, 200 gives
            // 100.
            int quality = int(std::clamp<uint64_t>(flags, 75, 100));
            result = stbi_write_jpg_to_func(stb_write_callback, &out, w, h, n, layer->pixels.data(), quality);
            break;
        }
        case Stb_Format::BMP:
            result = stbi_write_bmp_to_func(stb_write_callback, &out, w, h, n, layer->pixels.data());
            break;
        case Stb_Format::TGA:
            result = stbi_write_tga_to_func(stb_write_callback, &out, w, h, n, layer->pixels.data());
            break;
    }
    // stb's result says the encoding ran, and out.ok says every chunk reached the stream; both
    // must hold.
    return result != 0 && out.ok;
}

}  // namespace

bool png_test(Context*, vfsys::Stream stream) { return probe_magic(stream, PNG_SIGNATURE, sizeof PNG_SIGNATURE); }
bool jpg_test(Context*, vfsys::Stream stream) { return probe_magic(stream, "\xFF\xD8\xFF", 3); }
bool hdr_test(Context*, vfsys::Stream stream) { return probe_magic(stream, "#?RADIANCE", 10); }
bool bmp_test(Context*, vfsys::Stream stream) { return probe_magic(stream, "BM", 2); }

// Walks the 18-byte TGA header in order, moving the stream position: skip the ID length, check
// colour-map type and image type, then read width, height and bits per pixel.
bool tga_test(Context*, vfsys::Stream stream) {
    uint8_t map_type = 0, image_type = 0, entry_size = 0, bits = 0;
    uint16_t width = 0, height = 0;
    if (!probe_skip(stream, 1) || !probe_u8(stream, &map_type)) return false;
    if (map_type > 1 || !probe_u8(stream, &image_type)) return false;
    // Colour-mapped images are types 1 (uncompressed) and 9 (run-length). The skips pass the
    // first-entry index and map length, then the x and y origin.
    if (map_type == 1) {
        if (image_type != 1 && image_type != 9) return false;
        if (!probe_skip(stream, 4) || !probe_u8(stream, &entry_size)) return false;
        if (entry_size != 8 && entry_size != 15 && entry_size != 16 && entry_size != 24 && entry_size != 32)
            return false;
        if (!probe_skip(stream, 4)) return false;
    } else {
        // Types 2, 3, 10 and 11 are truecolour and grey, uncompressed or run-length; the nine
        // skipped bytes are the map spec and origin.
        if (image_type != 2 && image_type != 3 && image_type != 10 && image_type != 11) return false;
        if (!probe_skip(stream, 9)) return false;
    }
    if (!probe_u16_le(stream, &width) || width == 0 || width >= 32768) return false;
    if (!probe_u16_le(stream, &height) || height == 0 || height >= 32768) return false;
    if (!probe_u8(stream, &bits)) return false;
    // Indices into a colour map are 8 or 16 bits.
    if (map_type == 1) return bits == 8 || bits == 16;
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool image_write_jpg(Context*, vfsys::Stream stream, void* image, uint64_t flags) {
    return write_unorm8(stream, image, Stb_Format::JPG, flags);
}
bool image_write_bmp(Context*, vfsys::Stream stream, void* image, uint64_t flags) {
    return write_unorm8(stream, image, Stb_Format::BMP, flags);
}
bool image_write_tga(Context*, vfsys::Stream stream, void* image, uint64_t flags) {
    return write_unorm8(stream, image, Stb_Format::TGA, flags);
}

// Half-precision layers are widened to single precision first, and any other non-float layer is
// refused, because Radiance stores floats. Flags are ignored.
bool image_write_hdr(Context*, vfsys::Stream stream, void* image, uint64_t) {
    Image_Layer* layer = first_layer(image);
    if (layer == nullptr || !fits_int(layer)) return false;
    Component_Type component = format_info(layer->format).component;
    if (component == Component_Type::F16) {
        if (!image_layer_half_to_single(layer)) return false;
    } else if (component != Component_Type::F32) {
        return false;
    }
    Stb_Write_Context out{true, stream};
    int result = stbi_write_hdr_to_func(stb_write_callback, &out, int(layer->width), int(layer->height),
                                        int(format_info(layer->format).channels),
                                        reinterpret_cast<const float*>(layer->pixels.data()));
    return result != 0 && out.ok;
}

// A negative size counts as zero. Once any write fails, ok stays false for the rest of the
// encoding.
void stb_write_callback(void* context, void* data, int size) {
    auto* out = static_cast<Stb_Write_Context*>(context);
    bool chunk_ok = stream_write_here(out->stream, data, uint64_t(std::max(size, 0)));
    out->ok = out->ok && chunk_ok;
}

}  // namespace assetry
