#pragma once
// The in-memory image of every raster format: a name and an ordered list of named
// layers, each with a pixel format, a size, a tightly packed pixel buffer (rows from
// the top, components interleaved R, G, B, A, little-endian) and string metadata.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taskpool {
struct Context;
}

namespace assetry {

struct Context;

enum class Image_Format : uint16_t {
    SRGB = 0, SRGBA = 1,
    R_UNORM8 = 2, RG_UNORM8 = 3, RGB_UNORM8 = 4, RGBA_UNORM8 = 5,
    R_UNORM16 = 6, RG_UNORM16 = 7, RGB_UNORM16 = 8, RGBA_UNORM16 = 9,
    R_F16 = 10, RG_F16 = 11, RGB_F16 = 12, RGBA_F16 = 13,
    R_F32 = 14, RG_F32 = 15, RGB_F32 = 16, RGBA_F32 = 17,
    R_U8 = 18, RG_U8 = 19, RGB_U8 = 20, RGBA_U8 = 21,
    R_U16 = 22, RG_U16 = 23, RGB_U16 = 24, RGBA_U16 = 25,
    R_U32 = 26, RG_U32 = 27, RGB_U32 = 28, RGBA_U32 = 29,
};
inline constexpr int IMAGE_FORMAT_COUNT = 30;

enum class Component_Type : uint8_t { UNORM8 = 0, UNORM16 = 1, F16 = 2, F32 = 3, U8 = 4, U16 = 5, U32 = 6 };

struct Image_Format_Info {
    std::string_view name;  // the member name, also the format's text form in files
    int64_t channels;
    int64_t bits;  // per pixel
    Component_Type component;
    // Targets of the conversions; the format itself where there is none.
    Image_Format unorm8_form;
    Image_Format single_form;
    Image_Format gpu_form;
    Image_Format half_form;
};

// Indexed by the format's value. Every format, the integer ones included, stores
// `channels` components of its component's width: bits = channels x component bits.
extern const Image_Format_Info image_format_infos[IMAGE_FORMAT_COUNT];

inline const Image_Format_Info& format_info(Image_Format f) {
    return image_format_infos[static_cast<uint16_t>(f)];
}
inline bool format_valid(uint64_t value) { return value < IMAGE_FORMAT_COUNT; }
// Bytes of one component of the format.
int64_t component_bytes(Component_Type c);
// (width x height x bits + 7) / 8; false when it does not fit in 64 bits.
bool image_buffer_size(Image_Format format, uint32_t width, uint32_t height, uint64_t* size);

// Owned pixel buffers are plain heap blocks: a buffer handed over with TAKE must come
// from pixels_allocate (or malloc).
std::span<uint8_t> pixels_allocate(uint64_t size);  // zero-filled; empty on failure (or size 0)
void pixels_free(std::span<uint8_t> pixels);

enum class Pixel_Mode : int32_t {
    COPY = 0,       // the layer copies the slice (an empty slice gives zeroed pixels)
    REFERENCE = 1,  // the layer points at the caller's buffer and never frees it
    TAKE = 2,       // the layer points at the buffer and frees it
};

struct Image_Layer {
    std::string name;
    Image_Format format = Image_Format::SRGB;
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<uint8_t> pixels;
    bool owned = false;
    std::map<std::string, std::string> metadata;

    Image_Layer() = default;
    Image_Layer(const Image_Layer&) = delete;
    Image_Layer& operator=(const Image_Layer&) = delete;
    ~Image_Layer();
};

struct Image {
    std::string name;
    std::vector<std::unique_ptr<Image_Layer>> layers;  // names unique and non-empty
};

// nullptr when the record cannot be allocated.
Image* image_new(std::string_view name);
void image_free(Image* image);  // nullptr does nothing

// Appends a layer; refuses an empty or duplicate name and a slice whose length is not
// the format's buffer size. *out_layer (optional) is the new layer or nullptr.
bool image_add_layer(Image* image, std::string_view name, Image_Format format, uint32_t width,
                     uint32_t height, std::span<uint8_t> pixels, Pixel_Mode mode,
                     Image_Layer** out_layer = nullptr);
// Finishes the layer, then fills it. With TAKE the layer owns `pixels` even on failure
// (it frees them then).
bool image_layer_init(Image_Layer* layer, std::string_view name, Image_Format format, uint32_t width,
                      uint32_t height, std::span<uint8_t> pixels, Pixel_Mode mode);
void image_layer_fini(Image_Layer* layer);
// False when the key is present already (the old value stays).
bool image_layer_add_metadata(Image_Layer* layer, std::string_view key, std::string_view value);

// Registry entries of every image writer and reader.
void* image_clone(Context* ctx, void* image, uint64_t flags);
void image_free_untyped(Context* ctx, void* data);

// Conversions; each replaces the layer's pixels (and drops its metadata).
bool image_layer_half_to_single(Image_Layer* layer);
// Floating point to 8-bit: pow(v, 1/2.4) clamped to [0, 1]; NaN and negatives give 0.
bool image_layer_to_unorm8(Image_Layer* layer);
// Three-channel layers widened to four with an opaque fourth component.
bool image_layer_to_gpu(Image* image);
// Layers larger than 2048 pixels on a side become octahedral environment maps, one job
// per 256 x 256 tile; the calling thread helps run them.
bool image_layer_transform(Image* image, taskpool::Context* taskpool_ctx);

// Read flags every image reader honours after decoding, in this order.
inline constexpr uint64_t IMAGE_READ_GPU = 2;
inline constexpr uint64_t IMAGE_READ_TRANSFORM = 16;
// Runs the conversions the read flags ask for; false when one fails (the caller frees
// the image and fails the read).
bool image_apply_read_flags(Context* ctx, Image* image, uint64_t flags);

}  // namespace assetry
