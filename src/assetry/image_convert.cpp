// The layer conversions of the image model: half to single precision, floating point to
// 8 bits and widening of three-channel layers for the GPU.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "assetry/assetry.h"
#include "assetry/half.h"
#include "assetry/image.h"

namespace assetry {

namespace {

// Re-initialises the layer with a new buffer of `format`; the layer's name is kept.
bool replace_pixels(Image_Layer* layer, Image_Format format, std::span<uint8_t> pixels) {
    std::string name = layer->name;  // the re-initialisation frees the old name
    // width and height are passed by value before init's fini zeroes them. With TAKE the layer
    // owns `pixels`, and init frees the new buffer itself if the size check fails.
    return image_layer_init(layer, name, format, layer->width, layer->height, pixels, Pixel_Mode::TAKE);
}

// The width is widened before multiplying, so 2^32 - 1 squared does not wrap.
uint64_t pixel_count(const Image_Layer* layer) { return uint64_t(layer->width) * layer->height; }

// pow(v, 1/2.4) clamped to [0, 1], in 8 bits. Negatives and NaN have no power and
// count as black.
uint8_t single_to_unorm8(float v) {
    // The comparison is false for NaN as well as for zero and negatives.
    if (!(v > 0.0f)) return 0;
    // Values of 1 and above give 255 and the cast truncates. For example, v = 0.5 gives about
    // 0.749, times 255 is about 191.0, and the result is 191.
    return uint8_t(std::min(std::pow(v, 0.41666666f), 1.0f) * 255.0f);
}

// The same in the precision of half floats at every step.
uint8_t half_to_unorm8(uint16_t h) {
    float v = half_to_float(h);
    if (!(v > 0.0f)) return 0;
    // The value is rounded to half after pow, after the clamp and after scaling; the cast below
    // then truncates.
    float x = round_to_half(std::min(round_to_half(std::pow(v, 0.41674805f)), 1.0f));
    return uint8_t(round_to_half(x * 255.0f));
}

}  // namespace

bool image_layer_half_to_single(Image_Layer* layer) {
    const Image_Format_Info& from = format_info(layer->format);
    if (from.component != Component_Type::F16) return false;
    // Components, not bytes: a 2 x 2 RGB_F16 layer gives 12 components, read from 24 bytes and
    // written as 48.
    uint64_t count = pixel_count(layer) * uint64_t(from.channels);
    std::span<uint8_t> out = pixels_allocate(count * 4);
    // A zero count yields an empty buffer, which replace_pixels accepts because the expected size
    // is then 0.
    if (count != 0 && out.empty()) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t h;
        std::memcpy(&h, layer->pixels.data() + i * 2, 2);
        float f = half_to_float(h);
        std::memcpy(out.data() + i * 4, &f, 4);
    }
    // For every F16 format the table's single_form is the F32 format with the same channel count.
    return replace_pixels(layer, from.single_form, out);
}

bool image_layer_to_unorm8(Image_Layer* layer) {
    const Image_Format_Info& from = format_info(layer->format);
    // SRGB and SRGBA are UNORM8 too and are left unchanged; integer and UNORM16 layers are refused
    // below.
    if (from.component == Component_Type::UNORM8) return true;
    if (from.component != Component_Type::F16 && from.component != Component_Type::F32) return false;
    uint64_t count = pixel_count(layer) * uint64_t(from.channels);
    std::span<uint8_t> out = pixels_allocate(count);
    if (count != 0 && out.empty()) return false;
    const uint8_t* in = layer->pixels.data();
    for (uint64_t i = 0; i < count; ++i) {
        if (from.component == Component_Type::F32) {
            float v;
            std::memcpy(&v, in + i * 4, 4);
            out[i] = single_to_unorm8(v);
        } else {
            uint16_t v;
            std::memcpy(&v, in + i * 2, 2);
            out[i] = half_to_unorm8(v);
        }
    }
    return replace_pixels(layer, from.unorm8_form, out);
}

bool image_layer_to_gpu(Image* image) {
    for (auto& layer : image->layers) {
        const Image_Format_Info& from = format_info(layer->format);
        // Only three-channel formats map elsewhere, SRGB to SRGBA among them.
        if (from.gpu_form == layer->format) continue;
        const Image_Format_Info& to = format_info(from.gpu_form);
        uint64_t size = uint64_t(component_bytes(from.component));
        uint64_t in_stride = size * uint64_t(from.channels);
        // Components keep their width and one more is added; for RGB_F16 that is 2 bytes each, a
        // 6-byte stride in and 8 out.
        uint64_t out_stride = size * uint64_t(to.channels);
        uint8_t opaque[4];
        switch (from.component) {
            case Component_Type::UNORM8: opaque[0] = 0xFF; break;
            case Component_Type::UNORM16: std::memset(opaque, 0xFF, 2); break;
            case Component_Type::F16: {
                uint16_t one = 0x3C00;
                std::memcpy(opaque, &one, 2);
                break;
            }
            case Component_Type::F32: {
                float one = 1.0f;
                std::memcpy(opaque, &one, 4);
                break;
            }
            // Integer components never reach here through the table, whose gpu_form for them is
            // the format itself.
            default: return false;
        }
        uint64_t count = pixel_count(layer.get());
        std::span<uint8_t> out = pixels_allocate(count * out_stride);
        if (count != 0 && out.empty()) return false;
        for (uint64_t i = 0; i < count; ++i) {
            std::memcpy(out.data() + i * out_stride, layer->pixels.data() + i * in_stride, in_stride);
            std::memcpy(out.data() + i * out_stride + in_stride, opaque, size);
        }
        // A failure part-way leaves the earlier layers already converted.
        if (!replace_pixels(layer.get(), from.gpu_form, out)) return false;
    }
    return true;
}

bool image_apply_read_flags(Context* ctx, Image* image, uint64_t flags) {
    // GPU widening runs before the transform, the order the header gives for read flags.
    if ((flags & IMAGE_READ_GPU) != 0 && !image_layer_to_gpu(image)) return false;
    if ((flags & IMAGE_READ_TRANSFORM) != 0 && !image_layer_transform(image, ctx->taskpool_ctx)) return false;
    return true;
}

}  // namespace assetry
