// The octahedral transform of large environment layers.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assetry/half.h"
#include "assetry/image.h"
#include "taskpool/taskpool.h"

namespace assetry {
namespace {

using F = Image_Format;

// Each test owns a task pool for the transform and at most one image. make and the test body
// replace `image`, and TearDown frees the last one before shutting down the pool.
class Transform : public ::testing::Test {
protected:
    void SetUp() override { taskpool::init(&pool); }
    void TearDown() override {
        image_free(image);
        taskpool::fini(&pool);
    }
    // A one-layer image whose pixel i (row-major) has the components value(i, c).
    template <typename T>
    Image_Layer* make(F format, uint32_t w, uint32_t h, T (*value)(uint64_t x, uint64_t y, int64_t c)) {
        // Any earlier image is freed first, so pointers to its layers go stale.
        image_free(image);
        image = image_new("sky");
        int64_t channels = format_info(format).channels;
        // The buffer holds w * h * channels * sizeof(T) bytes, computed in 64 bits.
        std::span<uint8_t> pixels = pixels_allocate(uint64_t(w) * h * channels * sizeof(T));
        for (uint64_t y = 0; y < h; ++y)
            for (uint64_t x = 0; x < w; ++x)
                for (int64_t c = 0; c < channels; ++c) {
                    T v = value(x, y, c);
                    std::memcpy(pixels.data() + ((y * w + x) * channels + c) * sizeof(T), &v, sizeof(T));
                }
        Image_Layer* layer = nullptr;
        // TAKE hands the buffer to the layer instead of copying it. The returned layer pointer
        // stays valid until the image is freed, and the tests read the transform's results through
        // it.
        EXPECT_TRUE(image_add_layer(image, "main", format, w, h, pixels, Pixel_Mode::TAKE, &layer));
        return layer;
    }
    template <typename T>
    static T at(const Image_Layer* layer, uint64_t x, uint64_t y, int64_t c = 0) {
        T v;
        int64_t channels = format_info(layer->format).channels;
        std::memcpy(&v, layer->pixels.data() + ((y * layer->width + x) * channels + c) * sizeof(T), sizeof(T));
        return v;
    }

    taskpool::Context pool;
    Image* image = nullptr;
};

TEST_F(Transform, LargeLayersBecomeOctahedralMaps) {
    // In the table each target side is half the source side but at least 2048, e.g. 4098 x 10
    // gives 2049 x 2048 and 1000 x 3000 gives 2048 x 2048. Float formats become half floats, while
    // UNORM8 stays.
    struct Case {
        F format;
        uint32_t w, h;
        F target;
        uint32_t tw, th;
    } cases[] = {
        {F::R_F32, 4096, 2048, F::R_F16, 2048, 2048},
        {F::RGB_F32, 4098, 10, F::RGB_F16, 2049, 2048},
        {F::R_UNORM8, 8192, 4096, F::R_UNORM8, 4096, 2048},
        {F::R_UNORM8, 1000, 3000, F::R_UNORM8, 2048, 2048},
        {F::R_UNORM8, 2048, 1024, F::R_UNORM8, 2048, 1024},  // untouched
    };
    for (const Case& c : cases) {
        image_free(image);
        image = image_new("sky");
        Image_Layer* layer = nullptr;
        // No pixels are supplied. Only the layer's format, size, name and metadata are checked,
        // through the same pointer, so the transform must reshape the layer in place.
        ASSERT_TRUE(image_add_layer(image, "main", c.format, c.w, c.h, {}, Pixel_Mode::COPY, &layer));
        ASSERT_TRUE(image_layer_transform(image, &pool));
        EXPECT_EQ(layer->format, c.target);
        EXPECT_EQ(layer->width, c.tw);
        EXPECT_EQ(layer->height, c.th);
        EXPECT_EQ(layer->name, "main");
        // Only layers with a side above 2048 are transformed; the 2048 x 1024 case gets no
        // metadata.
        bool transformed = c.w > 2048 || c.h > 2048;
        EXPECT_EQ(layer->metadata.size(), transformed ? 2u : 0u);
        if (transformed) {
            EXPECT_EQ(layer->metadata.at("TRANSFER"), "HDRI_F32_TO_F16");
            EXPECT_EQ(layer->metadata.at("PROJECTION"), "OCTAHEDRAL");
        }
    }
}

TEST_F(Transform, EveryTargetPixelIsWrittenIncludingAShortLastTileRow) {
    // 1000 x 5000 gives a 2048 x 2500 target: the last row of tiles is 196 pixels high.
    Image_Layer* layer = make<float>(F::R_F32, 1000, 5000, [](uint64_t, uint64_t, int64_t) { return 1.0f; });
    ASSERT_TRUE(image_layer_transform(image, &pool));
    ASSERT_EQ(layer->height, 2500u);
    // Two bytes per R_F16 pixel.
    ASSERT_EQ(layer->pixels.size(), 2048u * 2500u * 2u);
    for (uint64_t i = 0; i < uint64_t(layer->width) * layer->height; ++i) {
        uint16_t h;
        std::memcpy(&h, layer->pixels.data() + i * 2, 2);
        ASSERT_EQ(h, 0x3C00) << i;
    }
}

TEST_F(Transform, LargeValuesAreCompressedIntoHalfRange) {
    struct Case {
        float value;
        uint16_t stored;
    } cases[] = {
        {654400.0f, 0x7BFD},
        {1.0e9f, 0x7BFD},
        {10000.0f, float_to_half(10000.0f)},
        {100000.0f, float_to_half(100000.0f * (100000.0f * -1.3350929e-7f + 0.1747371f) + 8265.98f)},
    };
    for (const Case& c : cases) {
        // make takes a plain function pointer, so the lambda cannot capture; each case's value
        // reaches it through this static.
        static float value;
        value = c.value;
        Image_Layer* layer = make<float>(F::R_F32, 4096, 8, [](uint64_t, uint64_t, int64_t) { return value; });
        ASSERT_TRUE(image_layer_transform(image, &pool));
        // The source is uniform, so any target pixel shows the mapping; (700, 900) is one pixel
        // inside the 2048 x 2048 target.
        EXPECT_EQ(at<uint16_t>(layer, 700, 900), c.stored) << c.value;
    }
}

TEST_F(Transform, TheCentreLooksUpAndTheCornersDown) {
    // Each source row holds its own row number.
    Image_Layer* layer = make<float>(F::R_F32, 4096, 2048, [](uint64_t, uint64_t y, int64_t) { return float(y); });
    ASSERT_TRUE(image_layer_transform(image, &pool));
    // Rows are numbered 0 to 2047, so the target's centre must come from the first source rows
    // (below 1) and its four corners from the last ones (above 2046).
    EXPECT_LT(half_to_float(at<uint16_t>(layer, 1024, 1024)), 1.0f);
    for (auto [x, y] : {std::pair{0u, 0u}, {2047u, 0u}, {0u, 2047u}, {2047u, 2047u}})
        EXPECT_GT(half_to_float(at<uint16_t>(layer, x, y)), 2046.0f) << x << "," << y;
}

TEST_F(Transform, IntegerLayersKeepTheirChannels) {
    Image_Layer* layer =
        make<uint8_t>(F::RGBA_U8, 4100, 10, [](uint64_t, uint64_t, int64_t c) { return uint8_t(10 * (c + 1)); });
    ASSERT_TRUE(image_layer_transform(image, &pool));
    EXPECT_EQ(layer->format, F::RGBA_U8);
    for (int64_t c = 0; c < 4; ++c) EXPECT_EQ(at<uint8_t>(layer, 2049, 2047, c), 10 * (c + 1));
}

}  // namespace
}  // namespace assetry
