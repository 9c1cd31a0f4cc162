// The image model: layer construction, metadata, clones and the conversions.

#include "assetry/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "assetry/half.h"

namespace assetry {
namespace {

using F = Image_Format;

// Copies the values' bytes in host order, e.g. three uint16_t values give 6 bytes.
template <typename T>
std::vector<uint8_t> bytes_of(std::initializer_list<T> values) {
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// Reads the i-th component, not the i-th pixel, through memcpy so unaligned offsets are fine: in a
// one-pixel four-channel layer, i = 3 is alpha.
template <typename T>
T component(const Image_Layer* layer, size_t i) {
    T v;
    std::memcpy(&v, layer->pixels.data() + i * sizeof(T), sizeof(T));
    return v;
}

// Frees the image, and with it every layer added through it, when the test scope ends. add reports
// a refusal with EXPECT, so the test continues and gets back whatever image_add_layer left in the
// pointer, which starts as null.
struct Image_Owner {
    Image* image = image_new("test");
    ~Image_Owner() { image_free(image); }
    Image_Layer* add(F format, uint32_t w, uint32_t h, std::vector<uint8_t> pixels, std::string_view name = "main") {
        Image_Layer* layer = nullptr;
        EXPECT_TRUE(image_add_layer(image, name, format, w, h, pixels, Pixel_Mode::COPY, &layer));
        return layer;
    }
};

// The accepted size is width × height × channels × component bytes: RGB_F32 2 × 1 needs 2 × 3 × 4
// = 24 bytes, so 23 is refused; RGBA_U32 1 × 1 needs 16, so 12 is refused. A refused layer must
// not be added.
TEST(ImageModel, LayersTakeExactlyTheBytesTheirFormatAndSizeNeed) {
    struct Case {
        F format;
        uint32_t w, h;
        size_t bytes;
        bool accepted;
    } cases[] = {
        {F::RGB_F32, 2, 1, 24, true},
        {F::RGB_F32, 2, 1, 23, false},
        {F::R_UNORM16, 3, 1, 6, true},
        // Integer formats store their named channels at their component's width.
        {F::RGBA_U8, 2, 1, 8, true},
        {F::RGB_U8, 2, 1, 6, true},
        {F::RGB_U16, 1, 1, 6, true},
        {F::RGBA_U32, 1, 1, 16, true},
        {F::RGBA_U32, 1, 1, 12, false},
    };
    for (const Case& c : cases) {
        Image_Owner owner;
        std::vector<uint8_t> pixels(c.bytes, 7);
        EXPECT_EQ(image_add_layer(owner.image, "main", c.format, c.w, c.h, pixels, Pixel_Mode::COPY), c.accepted)
            << format_info(c.format).name << " with " << c.bytes << " bytes";
        EXPECT_EQ(owner.image->layers.size(), c.accepted ? 1u : 0u);
    }
    // Each format's bit count must equal channels × component bytes × 8, e.g. RGB_U16 gives 3 × 2
    // × 8 = 48.
    for (const Image_Format_Info& info : image_format_infos)
        EXPECT_EQ(info.bits, info.channels * component_bytes(info.component) * 8) << info.name;
}

TEST(ImageModel, ModesNamesAndMetadata) {
    Image_Owner owner;
    Image_Layer* zeroed = nullptr;
    // An empty span with COPY gives a zero-filled layer of the full size: RG_F16 3 × 2 is 6 pixels
    // × 2 channels × 2 bytes = 24.
    ASSERT_TRUE(image_add_layer(owner.image, "zeros", F::RG_F16, 3, 2, {}, Pixel_Mode::COPY, &zeroed));
    EXPECT_EQ(zeroed->pixels.size(), 24u);
    for (uint8_t b : zeroed->pixels) EXPECT_EQ(b, 0);

    std::vector<uint8_t> shared(4, 9);
    Image_Layer* reference = nullptr;
    // REFERENCE keeps the caller's buffer pointer and marks the layer as not owning it.
    ASSERT_TRUE(image_add_layer(owner.image, "shared", F::RGBA_UNORM8, 1, 1, shared, Pixel_Mode::REFERENCE, &reference));
    EXPECT_EQ(reference->pixels.data(), shared.data());
    EXPECT_FALSE(reference->owned);

    // TAKE hands over a buffer from pixels_allocate, and the layer keeps that very pointer.
    std::span<uint8_t> given = pixels_allocate(4);
    ASSERT_TRUE(image_add_layer(owner.image, "taken", F::R_F32, 1, 1, given, Pixel_Mode::TAKE));
    EXPECT_EQ(owner.image->layers.back()->pixels.data(), given.data());

    // A name already used ("zeros") and an empty name are both refused, so three layers remain.
    EXPECT_FALSE(image_add_layer(owner.image, "zeros", F::R_F32, 1, 1, {}, Pixel_Mode::COPY));
    EXPECT_FALSE(image_add_layer(owner.image, "", F::R_F32, 1, 1, {}, Pixel_Mode::COPY));
    EXPECT_EQ(owner.image->layers.size(), 3u);

    // A key can be added only once; the second add fails and the first value stays.
    EXPECT_TRUE(image_layer_add_metadata(zeroed, "key", "first"));
    EXPECT_FALSE(image_layer_add_metadata(zeroed, "key", "second"));
    EXPECT_EQ(zeroed->metadata.at("key"), "first");
}

// Flag 0 copies the pixel bytes into new storage and flag 1 shares the source's pointer. Image
// name, layer name and metadata carry over either way.
TEST(ImageModel, ClonesCopyOrShareThePixels) {
    Image_Owner owner;
    Image_Layer* layer = owner.add(F::RGBA_UNORM8, 1, 1, {1, 2, 3, 4});
    image_layer_add_metadata(layer, "a", "b");
    for (uint64_t flags : {0u, 1u}) {
        auto* clone = static_cast<Image*>(image_clone(nullptr, owner.image, flags));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->name, "test");
        const Image_Layer* copy = clone->layers.at(0).get();
        EXPECT_EQ(copy->name, "main");
        EXPECT_EQ(std::vector<uint8_t>(copy->pixels.begin(), copy->pixels.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(copy->pixels.data() == layer->pixels.data(), flags == 1);
        EXPECT_EQ(copy->metadata.at("a"), "b");
        image_free_untyped(nullptr, clone);
    }
}

// 0.5 maps to 191, not the 127 or 128 of plain scaling. NaN, negative values, −0 and −inf map to
// 0; values above 1 and +inf map to 255.
TEST(ImageModel, FloatsToEightBitsClampWithNaNAndNegativesBlack) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values = {0.0f, 0.5f, 1.0f, 2.0f, -1.0f, nan, inf, -inf, -0.0f};
    std::vector<uint8_t> expected = {0, 191, 255, 255, 0, 0, 255, 0, 0};

    Image_Owner singles;
    std::vector<uint8_t> single_bytes(values.size() * 4);
    std::memcpy(single_bytes.data(), values.data(), single_bytes.size());
    Image_Layer* single = singles.add(F::R_F32, uint32_t(values.size()), 1, single_bytes, "single");
    image_layer_add_metadata(single, "dropped", "yes");
    // Conversion happens in place: the format becomes R_UNORM8, the layer keeps its name and its
    // metadata is cleared.
    ASSERT_TRUE(image_layer_to_unorm8(single));
    EXPECT_EQ(single->format, F::R_UNORM8);
    EXPECT_EQ(single->name, "single");
    EXPECT_TRUE(single->metadata.empty());
    EXPECT_EQ(std::vector<uint8_t>(single->pixels.begin(), single->pixels.end()), expected);

    Image_Owner halves;
    std::vector<uint8_t> half_bytes;
    // Half bytes are pushed low byte first whatever the host order.
    for (float v : values) {
        uint16_t h = float_to_half(v);
        half_bytes.push_back(uint8_t(h));
        half_bytes.push_back(uint8_t(h >> 8));
    }
    Image_Layer* half = halves.add(F::R_F16, uint32_t(values.size()), 1, half_bytes);
    ASSERT_TRUE(image_layer_to_unorm8(half));
    EXPECT_EQ(std::vector<uint8_t>(half->pixels.begin(), half->pixels.end()), expected);

    Image_Owner others;
    // Non-float formats are refused, and the layer keeps its format.
    for (F format : {F::R_UNORM16, F::R_U8, F::R_U16, F::R_U32}) {
        Image_Layer* layer = others.add(format, 1, 1, {}, format_info(format).name);
        EXPECT_FALSE(image_layer_to_unorm8(layer)) << format_info(format).name;
        EXPECT_EQ(layer->format, format);
    }
}

// Three-channel SRGB, F16, F32 and UNORM16 layers gain a fourth channel set to full value. Layers
// that already have four channels and integer layers keep their format. An image without layers
// also succeeds.
TEST(ImageModel, GpuFormWidensThreeChannelLayersOnly) {
    Image_Owner owner;
    Image_Layer* srgb = owner.add(F::SRGB, 2, 1, {1, 2, 3, 4, 5, 6}, "srgb");
    uint16_t two = float_to_half(2.0f);
    Image_Layer* half = owner.add(F::RGB_F16, 1, 1, bytes_of<uint16_t>({two, two, two}), "half");
    Image_Layer* single = owner.add(F::RGB_F32, 1, 1, bytes_of<float>({0.25f, 0.5f, 0.75f}), "single");
    Image_Layer* unorm16 = owner.add(F::RGB_UNORM16, 1, 1, bytes_of<uint16_t>({1, 2, 3}), "unorm16");
    Image_Layer* rgba = owner.add(F::RGBA_F16, 1, 1, {}, "rgba");
    Image_Layer* integer = owner.add(F::RGB_U16, 1, 1, {}, "integer");
    ASSERT_TRUE(image_layer_to_gpu(owner.image));

    EXPECT_EQ(srgb->format, F::SRGBA);
    // The two 3-byte pixels become 4-byte pixels, with 255 added after each triple.
    EXPECT_EQ(std::vector<uint8_t>(srgb->pixels.begin(), srgb->pixels.end()),
              (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(half->format, F::RGBA_F16);
    // Index 2 is blue of the single pixel, index 3 the added alpha.
    EXPECT_EQ(component<uint16_t>(half, 2), two);
    EXPECT_EQ(component<uint16_t>(half, 3), 0x3C00);
    EXPECT_EQ(single->format, F::RGBA_F32);
    EXPECT_EQ(component<float>(single, 3), 1.0f);
    EXPECT_EQ(unorm16->format, F::RGBA_UNORM16);
    EXPECT_EQ(component<uint16_t>(unorm16, 3), 65535);
    EXPECT_EQ(rgba->format, F::RGBA_F16);
    EXPECT_EQ(integer->format, F::RGB_U16);

    Image_Owner empty;
    EXPECT_TRUE(image_layer_to_gpu(empty.image));
}

TEST(ImageModel, HalfToSingleIsExact) {
    Image_Owner owner;
    Image_Layer* layer = owner.add(F::RG_F16, 1, 1, bytes_of<uint16_t>({0x3555, 0xFC00}));
    // The expected float is exactly representable, so EXPECT_EQ is used. A second call is refused
    // because the layer is already RG_F32.
    ASSERT_TRUE(image_layer_half_to_single(layer));
    EXPECT_EQ(layer->format, F::RG_F32);
    EXPECT_EQ(component<float>(layer, 0), 0.333251953125f);
    EXPECT_EQ(component<float>(layer, 1), -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(image_layer_half_to_single(layer));
}

// Compares against the compiler's _Float16. Every one of the 65536 half patterns except NaNs is
// checked both ways. Then a million random float bit patterns from a fixed seed are checked, so
// any failure repeats. A NaN is only required to stay NaN.
TEST(Half, ConversionsMatchTheCompiler) {
    for (uint32_t h = 0; h < 0x10000; ++h) {
        float f = half_to_float(uint16_t(h));
        if (std::isnan(f)) continue;
        ASSERT_EQ(f, float(std::bit_cast<_Float16>(uint16_t(h)))) << std::hex << h;
        // For every non-NaN half, including both zeros and both infinities, widening and narrowing
        // again gives back the same bits.
        ASSERT_EQ(float_to_half(f), h) << std::hex << h;
    }
    std::mt19937 random(7);
    for (int i = 0; i < 1'000'000; ++i) {
        float f = std::bit_cast<float>(uint32_t(random()));
        if (std::isnan(f)) continue;
        ASSERT_EQ(float_to_half(f), std::bit_cast<uint16_t>(_Float16(f))) << f;
    }
    EXPECT_TRUE(std::isnan(half_to_float(float_to_half(std::numeric_limits<float>::quiet_NaN()))));
}

}  // namespace
}  // namespace assetry
