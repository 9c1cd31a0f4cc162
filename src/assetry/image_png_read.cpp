// PNG files through libspng, after the chunks' checksums are held against their data
// (png_chunks.h), so that a damaged chunk is named in the refusal.

#include <spng.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "assetry/image_decode.h"
#include "assetry/png_chunks.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// Deflate packs at most 1032 bytes into one.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;

struct Context_Deleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// What the decoder is asked for, and the layer it fills.
struct Png_Target {
    int format = 0;  // spng_format
    int flags = 0;   // spng_decode_flags
    Image_Format layer_format{};
};

uint32_t stored_channels(uint8_t color_type) {
    switch (color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
        default: return 1;
    }
}

// The channels as stored, a palette as its colours, low bit depths widened to 8 and a
// transparent colour (tRNS) as an alpha channel.
Png_Target target_of(const spng_ihdr& ihdr, bool transparent_colour) {
    const bool wide = ihdr.bit_depth == 16;
    using F = Image_Format;
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
            if (transparent_colour)
                return wide ? Png_Target{SPNG_FMT_GA16, SPNG_DECODE_TRNS, F::RG_UNORM16}
                            : Png_Target{SPNG_FMT_GA8, SPNG_DECODE_TRNS, F::RG_UNORM8};
            return wide ? Png_Target{SPNG_FMT_PNG, 0, F::R_UNORM16} : Png_Target{SPNG_FMT_G8, 0, F::R_UNORM8};
        case SPNG_COLOR_TYPE_TRUECOLOR:
            if (transparent_colour)
                return wide ? Png_Target{SPNG_FMT_RGBA16, SPNG_DECODE_TRNS, F::RGBA_UNORM16}
                            : Png_Target{SPNG_FMT_RGBA8, SPNG_DECODE_TRNS, F::SRGBA};
            return wide ? Png_Target{SPNG_FMT_PNG, 0, F::RGB_UNORM16} : Png_Target{SPNG_FMT_RGB8, 0, F::SRGB};
        case SPNG_COLOR_TYPE_INDEXED:
            return transparent_colour ? Png_Target{SPNG_FMT_RGBA8, SPNG_DECODE_TRNS, F::SRGBA}
                                      : Png_Target{SPNG_FMT_RGB8, 0, F::SRGB};
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return {SPNG_FMT_PNG, 0, wide ? F::RG_UNORM16 : F::RG_UNORM8};
        default:
            return {SPNG_FMT_PNG, 0, wide ? F::RGBA_UNORM16 : F::SRGBA};
    }
}

}  // namespace

bool is_png_file(std::span<const uint8_t> file) {
    return file.size() >= sizeof PNG_SIGNATURE && std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), file.begin());
}

Image* png_decode(std::span<const uint8_t> file, std::string_view path) {
    if (std::optional<std::string> fault = png_chunk_fault(file)) {
        runtime::log_error("Image {}: {}", path, *fault);
        return nullptr;
    }
    const std::unique_ptr<spng_ctx, Context_Deleter> owner(spng_ctx_new(0));
    spng_ctx* ctx = owner.get();
    if (ctx == nullptr) return nullptr;
    // Text and other side chunks are never wanted: a file may not make the decoder keep
    // more of them than the file itself holds.
    spng_set_chunk_limits(ctx, file.size(), file.size());
    spng_ihdr ihdr{};
    int error = spng_set_png_buffer(ctx, file.data(), file.size());
    if (error == 0) error = spng_get_ihdr(ctx, &ihdr);
    if (error != 0) {
        runtime::log_error("Image {}: the PNG header is refused: {}", path, spng_strerror(error));
        return nullptr;
    }
    const uint64_t pixels = uint64_t(ihdr.width) * ihdr.height;
    if (pixels > MAX_IMAGE_PIXELS) {
        runtime::log_error("Image {}: {} x {} pixels are more than the {} an image may have", path, ihdr.width,
                           ihdr.height, MAX_IMAGE_PIXELS);
        return nullptr;
    }
    // Every row inflates to a filter byte and its pixels.
    const uint64_t row_bytes = (uint64_t(ihdr.width) * stored_channels(ihdr.color_type) * ihdr.bit_depth + 7) / 8;
    if (ihdr.height * (1 + row_bytes) > MAX_INFLATE_RATIO * file.size()) {
        runtime::log_error("Image {}: {} x {} pixels cannot be held in a PNG of {} bytes", path, ihdr.width,
                           ihdr.height, file.size());
        return nullptr;
    }

    spng_trns trns{};
    const Png_Target target = target_of(ihdr, spng_get_trns(ctx, &trns) == 0);
    size_t size = 0;
    Image_Layer* layer = nullptr;
    Image* image = nullptr;
    error = spng_decoded_image_size(ctx, target.format, &size);
    if (error == 0) {
        image = image_with_main_layer(target.layer_format, ihdr.width, ihdr.height, &layer);
        if (image == nullptr) return nullptr;
        // The layer's size follows from its format: a decoder that wanted another is wrong.
        if (size != layer->pixels.size()) error = SPNG_EINTERNAL;
    }
    if (error == 0) error = spng_decode_image(ctx, layer->pixels.data(), size, target.format, target.flags);
    if (error != 0) {
        runtime::log_error("Image {}: the PNG data is refused: {}", path, spng_strerror(error));
        image_free(image);
        return nullptr;
    }
    return image;
}

}  // namespace assetry
