/*
 * Reads and writes headerless pixel dumps: the reader unpacks width, height, format and option
 * bits from the request's 64-bit flags, requires the stream to hold exactly the bytes these call
 * for, copies them into a layer "main", and swaps byte order when asked. The writer emits the
 * first layer's bytes with no header.
 */
#include "assetry/image_raw.h"

#include <algorithm>

#include "assetry/stream_io.h"

namespace assetry {

namespace {

// Big-endian components to the machine's little-endian order.
void swap_components(std::span<uint8_t> pixels, int64_t component_bytes) {
    // Only 2- and 4-byte components are reversed; 1-byte components and other widths are left as
    // they are.
    if (component_bytes != 2 && component_bytes != 4) return;
    for (size_t i = 0; i + size_t(component_bytes) <= pixels.size(); i += size_t(component_bytes))
        std::reverse(pixels.data() + i, pixels.data() + i + component_bytes);
}

}  // namespace

bool raw_test(Context*, vfsys::Stream) { return false; }

bool image_read_raw(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data) {
    *data = nullptr;
    // Each field is 16 bits, lowest first: flags 0x0008000002000100 give w 256, h 512, format 0
    // and RAW_BIG_ENDIAN.
    uint16_t w = uint16_t(flags), h = uint16_t(flags >> 16), format_value = uint16_t(flags >> 32);
    uint16_t raw_flags = uint16_t(flags >> 48);
    if (!format_valid(format_value)) return false;
    auto format = Image_Format(format_value);
    uint64_t expected = 0;
    if (!image_buffer_size(format, w, h, &expected)) return false;
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    // A file even one byte short or long is refused rather than padded or cut.
    if (!bytes || bytes->size() != expected) return false;

    Image* image = image_new(stream->path);
    if (image == nullptr) return false;
    Image_Layer* layer = nullptr;
    if (!image_add_layer(image, "main", format, w, h, *bytes, Pixel_Mode::COPY, &layer)) {
        image_free(image);
        return false;
    }
    // The swap runs on the layer's own copy.
    if ((raw_flags & RAW_BIG_ENDIAN) != 0) swap_components(layer->pixels, component_bytes(format_info(format).component));
    uint64_t image_flags = ((raw_flags & RAW_GPU) != 0 ? IMAGE_READ_GPU : 0) |
                           ((raw_flags & RAW_TRANSFORM) != 0 ? IMAGE_READ_TRANSFORM : 0);
    if (!image_apply_read_flags(ctx, image, image_flags)) {
        image_free(image);
        return false;
    }
    *data = image;
    return true;
}

// Flags are ignored, and only the first layer is written, in its stored byte order.
bool image_write_raw(Context*, vfsys::Stream stream, void* data, uint64_t) {
    auto* image = static_cast<Image*>(data);
    if (image == nullptr || image->layers.empty()) return false;
    std::span<const uint8_t> pixels = image->layers[0]->pixels;
    return stream_write_here(stream, pixels.data(), pixels.size());
}

}  // namespace assetry
