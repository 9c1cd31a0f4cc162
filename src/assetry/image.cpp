// The image record, its layers and the registry's clone and free entries for images.

#include "assetry/image.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace assetry {

namespace {

using F = Image_Format;
using C = Component_Type;

// channels x component width for every format. The integer formats follow the same
// rule as the others (their names give the channels), so every buffer size is exact.
constexpr Image_Format_Info info(std::string_view name, int64_t channels, C component, F unorm8, F single,
                                 F gpu, F half) {
    // UNORM8 and U8 give 8 bits; UNORM16, U16 and F16 give 16; the final branch covers F32 and U32
    // with 32.
    int64_t component_bits = component == C::UNORM8 || component == C::U8    ? 8
                             : component == C::UNORM16 || component == C::U16 ? 16
                             : component == C::F16                           ? 16
                                                                             : 32;
    // Bits per pixel is channels times component bits, so RGB_F16 gets 3 x 16 = 48 and RGBA_U32
    // gets the table's largest, 4 x 32 = 128.
    return {name, channels, channels * component_bits, component, unorm8, single, gpu, half};
}

// The first argument is stringised, so each row's `name` is spelled exactly like its enum member.
#define FMT(name, ch, comp, unorm8, single, gpu, half) \
    info(#name, ch, C::comp, F::unorm8, F::single, F::gpu, F::half)

}  // namespace

// format_info indexes this table by the enum value, so each row must sit at its format's value.
// For example, RGB_F32 converts to RGB_UNORM8 for 8 bits, to itself for single precision, to
// RGBA_F32 for the GPU and to RGB_F16 for half.
const Image_Format_Info image_format_infos[IMAGE_FORMAT_COUNT] = {
    FMT(SRGB, 3, UNORM8, SRGB, SRGB, SRGBA, SRGB),
    FMT(SRGBA, 4, UNORM8, SRGBA, SRGBA, SRGBA, SRGBA),
    FMT(R_UNORM8, 1, UNORM8, R_UNORM8, R_UNORM8, R_UNORM8, R_UNORM8),
    FMT(RG_UNORM8, 2, UNORM8, RG_UNORM8, RG_UNORM8, RG_UNORM8, RG_UNORM8),
    FMT(RGB_UNORM8, 3, UNORM8, RGB_UNORM8, RGB_UNORM8, RGBA_UNORM8, RGB_UNORM8),
    FMT(RGBA_UNORM8, 4, UNORM8, RGBA_UNORM8, RGBA_UNORM8, RGBA_UNORM8, RGBA_UNORM8),
    FMT(R_UNORM16, 1, UNORM16, R_UNORM16, R_UNORM16, R_UNORM16, R_UNORM16),
    FMT(RG_UNORM16, 2, UNORM16, RG_UNORM16, RG_UNORM16, RG_UNORM16, RG_UNORM16),
    FMT(RGB_UNORM16, 3, UNORM16, RGB_UNORM16, RGB_UNORM16, RGBA_UNORM16, RGB_UNORM16),
    FMT(RGBA_UNORM16, 4, UNORM16, RGBA_UNORM16, RGBA_UNORM16, RGBA_UNORM16, RGBA_UNORM16),
    FMT(R_F16, 1, F16, R_UNORM8, R_F32, R_F16, R_F16),
    FMT(RG_F16, 2, F16, RG_UNORM8, RG_F32, RG_F16, RG_F16),
    FMT(RGB_F16, 3, F16, RGB_UNORM8, RGB_F32, RGBA_F16, RGB_F16),
    FMT(RGBA_F16, 4, F16, RGBA_UNORM8, RGBA_F32, RGBA_F16, RGBA_F16),
    FMT(R_F32, 1, F32, R_UNORM8, R_F32, R_F32, R_F16),
    FMT(RG_F32, 2, F32, RG_UNORM8, RG_F32, RG_F32, RG_F16),
    FMT(RGB_F32, 3, F32, RGB_UNORM8, RGB_F32, RGBA_F32, RGB_F16),
    FMT(RGBA_F32, 4, F32, RGBA_UNORM8, RGBA_F32, RGBA_F32, RGBA_F16),
    FMT(R_U8, 1, U8, R_U8, R_U8, R_U8, R_U8),
    FMT(RG_U8, 2, U8, RG_U8, RG_U8, RG_U8, RG_U8),
    FMT(RGB_U8, 3, U8, RGB_U8, RGB_U8, RGB_U8, RGB_U8),
    FMT(RGBA_U8, 4, U8, RGBA_U8, RGBA_U8, RGBA_U8, RGBA_U8),
    FMT(R_U16, 1, U16, R_U16, R_U16, R_U16, R_U16),
    FMT(RG_U16, 2, U16, RG_U16, RG_U16, RG_U16, RG_U16),
    FMT(RGB_U16, 3, U16, RGB_U16, RGB_U16, RGB_U16, RGB_U16),
    FMT(RGBA_U16, 4, U16, RGBA_U16, RGBA_U16, RGBA_U16, RGBA_U16),
    FMT(R_U32, 1, U32, R_U32, R_U32, R_U32, R_U32),
    FMT(RG_U32, 2, U32, RG_U32, RG_U32, RG_U32, RG_U32),
    FMT(RGB_U32, 3, U32, RGB_U32, RGB_U32, RGB_U32, RGB_U32),
    FMT(RGBA_U32, 4, U32, RGBA_U32, RGBA_U32, RGBA_U32, RGBA_U32),
};

#undef FMT

int64_t component_bytes(Component_Type c) {
    switch (c) {
        case C::UNORM8:
        case C::U8: return 1;
        case C::UNORM16:
        case C::U16:
        case C::F16: return 2;
        case C::F32:
        case C::U32: return 4;
    }
    // Reached only for a value outside the enum, since every enumerator returns above.
    return 0;
}

bool image_buffer_size(Image_Format format, uint32_t width, uint32_t height, uint64_t* size) {
    // The check comes before format_info so that a value cast from outside data cannot index past
    // the table.
    if (!format_valid(static_cast<uint16_t>(format))) return false;
    // width x height < 2^64 always; the product with at most 128 bits needs a check.
    uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint64_t bits = uint64_t(format_info(format).bits);
    // pixels is at most (2^32 - 1)^2 and bits at most 128, so the product is tested before it is
    // formed. For example, a 3 x 2 RGB_F16 image is 6 x 48 = 288 bits, which is 36 bytes.
    if (pixels > (UINT64_MAX - 7) / bits) return false;
    *size = (pixels * bits + 7) / 8;
    return true;
}

std::span<uint8_t> pixels_allocate(uint64_t size) {
    // A size above SIZE_MAX cannot be passed to calloc as a size_t, so it fails like an allocation
    // failure. calloc zero-fills, which gives COPY's zeroed pixels for an empty slice.
    if (size == 0 || size > SIZE_MAX) return {};
    auto* p = static_cast<uint8_t*>(std::calloc(size, 1));
    if (p == nullptr) return {};
    return {p, size};
}

// An empty span from pixels_allocate has a null data pointer, which free ignores.
void pixels_free(std::span<uint8_t> pixels) { std::free(pixels.data()); }

// Owned buffers are released when the unique_ptr in Image::layers destroys the layer.
Image_Layer::~Image_Layer() { image_layer_fini(this); }

Image* image_new(std::string_view name) {
    auto* image = new (std::nothrow) Image;
    if (image != nullptr) image->name = name;
    return image;
}

void image_free(Image* image) { delete image; }

bool image_layer_init(Image_Layer* layer, std::string_view name, Image_Format format, uint32_t width,
                      uint32_t height, std::span<uint8_t> pixels, Pixel_Mode mode) {
    // Any previously owned buffer is freed and every field is reset first, so a failed init leaves
    // the layer in its default, empty state.
    image_layer_fini(layer);
    uint64_t n = 0;
    bool fits = image_buffer_size(format, width, height, &n);
    // TAKE and REFERENCE need the exact size; a zero width or height gives n = 0, which needs an
    // empty slice.
    bool length_ok = fits && pixels.size() == n;
    switch (mode) {
        case Pixel_Mode::TAKE:
            if (!length_ok) {
                pixels_free(pixels);
                return false;
            }
            layer->pixels = pixels;
            layer->owned = true;
            break;
        case Pixel_Mode::REFERENCE:
            if (!length_ok) return false;
            layer->pixels = pixels;
            layer->owned = false;
            break;
        case Pixel_Mode::COPY: {
            // COPY also accepts an empty slice and keeps the zeros from pixels_allocate.
            if (!fits || (!pixels.empty() && pixels.size() != n)) return false;
            std::span<uint8_t> copy = pixels_allocate(n);
            // With n = 0, pixels_allocate returns empty by design, so that is not treated as
            // failure.
            if (n != 0 && copy.empty()) return false;
            if (!pixels.empty()) std::memcpy(copy.data(), pixels.data(), n);
            layer->pixels = copy;
            layer->owned = true;
            break;
        }
        // An unknown mode returns false without touching `pixels`.
        default: return false;
    }
    // The fields are set only on success.
    layer->name = name;
    layer->format = format;
    layer->width = width;
    layer->height = height;
    return true;
}

void image_layer_fini(Image_Layer* layer) {
    // Only owned buffers are freed; a REFERENCE buffer stays the caller's. The reset below makes a
    // second fini or the destructor harmless.
    if (layer->owned) pixels_free(layer->pixels);
    layer->name.clear();
    layer->metadata.clear();
    layer->pixels = {};
    layer->owned = false;
    layer->format = Image_Format::SRGB;
    layer->width = 0;
    layer->height = 0;
}

bool image_add_layer(Image* image, std::string_view name, Image_Format format, uint32_t width,
                     uint32_t height, std::span<uint8_t> pixels, Pixel_Mode mode, Image_Layer** out_layer) {
    // Cleared first, so the caller sees nullptr on every failure path.
    if (out_layer != nullptr) *out_layer = nullptr;
    bool refused = name.empty();
    // A linear scan over the existing names keeps the rule of unique, non-empty layer names.
    for (const auto& layer : image->layers) refused = refused || layer->name == name;
    if (refused) {
        // init never runs here, so a TAKE buffer is freed now to keep TAKE's ownership promise.
        if (mode == Pixel_Mode::TAKE) pixels_free(pixels);
        return false;
    }
    std::unique_ptr<Image_Layer> layer(new (std::nothrow) Image_Layer);
    if (layer == nullptr) {
        if (mode == Pixel_Mode::TAKE) pixels_free(pixels);
        return false;
    }
    // On failure the unique_ptr deletes the new layer; init has already freed any TAKE buffer.
    if (!image_layer_init(layer.get(), name, format, width, height, pixels, mode)) return false;
    if (out_layer != nullptr) *out_layer = layer.get();
    // The pointer stored in *out_layer stays valid after the move, because the layer object itself
    // stays where it is on the heap.
    image->layers.push_back(std::move(layer));
    return true;
}

bool image_layer_add_metadata(Image_Layer* layer, std::string_view key, std::string_view value) {
    // emplace does not overwrite, and `.second` is false when the key exists.
    return layer->metadata.emplace(std::string(key), std::string(value)).second;
}

void* image_clone(Context*, void* data, uint64_t flags) {
    auto* source = static_cast<Image*>(data);
    if (source == nullptr) return nullptr;
    Image* clone = image_new(source->name);
    if (clone == nullptr) return nullptr;
    // With flag bit 0, the clone's layers point at the source's buffers without owning them, so
    // the source must outlive the clone; otherwise every buffer is copied.
    Pixel_Mode mode = (flags & 1) != 0 ? Pixel_Mode::REFERENCE : Pixel_Mode::COPY;
    for (const auto& layer : source->layers) {
        Image_Layer* copy = nullptr;
        if (!image_add_layer(clone, layer->name, layer->format, layer->width, layer->height, layer->pixels, mode,
                             &copy)) {
            // A failure part-way frees the partial clone, layers added so far included.
            image_free(clone);
            return nullptr;
        }
        // image_add_layer takes no metadata, so it is copied afterwards.
        copy->metadata = layer->metadata;
    }
    return clone;
}

void image_free_untyped(Context*, void* data) { image_free(static_cast<Image*>(data)); }

}  // namespace assetry
