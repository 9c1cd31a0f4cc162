// EXR images written and read through asset requests.

#include <gtest/gtest.h>

#include "assetry/exr.h"
#include "assetry/image.h"
#include "registry_fixture.h"

namespace assetry {
namespace {

using Exr_Requests = Registry_Test;

// A multi-part write request followed by a read request; IMAGE_READ_GPU is expected to widen the
// RGB_F32 layer to RGBA_F32, filling alpha with 1, while the F16 layer keeps its size.
TEST_F(Exr_Requests, AMultiPartWriteReadsBackWithTheReadFlagsApplied) {
    const std::string path = dir.file("layers.exr");
    Image* image = image_new("");
    Image_Layer* color = nullptr;
    ASSERT_TRUE(image_add_layer(image, "color", Image_Format::RGB_F32, 4, 3, {}, Pixel_Mode::COPY, &color));
    // In a 4-wide RGB layer pixel (1, 1) is pixel 1 * 4 + 1 = 5, so its green is float 3 * 5 + 1 =
    // 16.
    reinterpret_cast<float*>(color->pixels.data())[3 * 5 + 1] = 0.75f;  // pixel (1, 1), green
    ASSERT_TRUE(image_add_layer(image, "alpha", Image_Format::R_F16, 2, 2, {}, Pixel_Mode::COPY));
    Resource* written = write(path, "EXR", image, EXR_WRITE_MULTI_PART);
    image_free(image);  // the request works on its clone
    EXPECT_EQ(finish(written), Status::COMPLETED);
    dispose(written);

    Resource* read_back = read(path, IMAGE_READ_GPU);  // probed by its magic number
    auto* copy = static_cast<Image*>(wait(read_back));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->layers.size(), 2u);
    const Image_Layer& rgba = *copy->layers[0];
    EXPECT_EQ(rgba.name, "color");
    EXPECT_EQ(rgba.format, Image_Format::RGBA_F32);  // widened for the GPU
    const float* pixels = reinterpret_cast<const float*>(rgba.pixels.data());
    // With four floats per pixel the same pixel's green is at 4 * 5 + 1 and its alpha at 4 * 5 +
    // 3.
    EXPECT_EQ(pixels[4 * 5 + 1], 0.75f);
    EXPECT_EQ(pixels[4 * 5 + 3], 1.0f);
    EXPECT_EQ(copy->layers[1]->width, 2u);
    dispose(read_back);
}

// Without EXR_WRITE_MULTI_PART the 16x16 and 4x4 layers cannot share one part, so the request is
// expected to finish MALFORMED.
TEST_F(Exr_Requests, LayersOfTwoSizesDoNotFitOnePart) {
    const std::string path = dir.file("mixed.exr");
    Image* image = image_new("");
    ASSERT_TRUE(image_add_layer(image, "main", Image_Format::RGBA_F16, 16, 16, {}, Pixel_Mode::COPY));
    ASSERT_TRUE(image_add_layer(image, "small", Image_Format::RGBA_F16, 4, 4, {}, Pixel_Mode::COPY));
    Resource* written = write(path, "EXR", image, 0);
    image_free(image);
    EXPECT_EQ(finish(written), Status::MALFORMED);
    dispose(written);
}

}  // namespace
}  // namespace assetry
