#include "tessel/renderer/image.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "assetry/in_memory_services.h"
#include "assetry/image.h"
#include "tessel/renderer/renderer.h"

namespace tessel_renderer {
namespace {

// An RGBA_UNORM8 layer comes through byte for byte. An RGB_UNORM8 layer yields an empty Image:
// zero size, Channel_Kind::NONE and no data.
TEST(Image_Layers, SupportedFormatsAreCopiedAsTheyAre) {
    std::vector<uint8_t> rgba(16);
    // Bytes i * 7 give 16 distinct values (0 to 105), so any reordering or dropped byte would fail
    // the comparison.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    assetry::Image_Layer layer;
    ASSERT_TRUE(assetry::image_layer_init(&layer, "l", assetry::Image_Format::RGBA_UNORM8, 2, 2, rgba,
                                          assetry::Pixel_Mode::COPY));
    Image image = create_image_from_assetry_image_layer(layer);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.channels, Channel_Kind::RGBA);
    EXPECT_EQ(image.data, rgba);

    assetry::Image_Layer rgb;
    ASSERT_TRUE(assetry::image_layer_init(&rgb, "l", assetry::Image_Format::RGB_UNORM8, 2, 2, {},
                                          assetry::Pixel_Mode::COPY));
    Image none = create_image_from_assetry_image_layer(rgb);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.channels, Channel_Kind::NONE);
    EXPECT_TRUE(none.data.empty());
}

TEST(Image_Layers, BlankImagesAreZeroed) {
    Image image = create_image_blank(3, 2, Channel_Kind::RGBAF16);
    // RGBAF16 takes 8 bytes per pixel, so a 3x2 image is 48 zero bytes.
    EXPECT_EQ(image.data, std::vector<uint8_t>(3 * 2 * 8, 0));
    destroy_image(&image);
    // After destroy_image the Image owns no pixel bytes.
    EXPECT_TRUE(image.data.empty());
}

// What the back end was asked to make a texture of.
Image created_image;
// Keeps a copy of the requested Image, then forwards to the null back end so texture creation
// still returns its usual result.
Texture_Result recording_texture_create(void* ctx, const Image& image, Texture_Filter filter, Texture_Wrap wrap,
                                        std::string_view label, const std::source_location& location) {
    created_image = image;
    return null_backend.texture_create(ctx, image, filter, wrap, label, location);
}

class Image_File_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(assetry::start_in_memory_services(&services));
        backend = null_backend;
        // Only texture_create is replaced; every other entry stays the null back end's.
        backend.texture_create = recording_texture_create;
        const Backend* tables[] = {&backend};
        // Hands the in-memory pool, file system and asset services to the renderer and selects the
        // back end named "null".
        Backend_Options backend_options{nullptr, &services.pool, &services.fs, &services.assets, "null", nullptr};
        ASSERT_TRUE(init(&renderer, backend_options, tables));
        // Cleared after init, so only textures created inside the test body are recorded.
        created_image = {};
    }
    void TearDown() override {
        fini(&renderer);
        assetry::stop_in_memory_services(&services);
    }
    bool memory_mount_is_empty() {
        std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(&services.fs, "mem:///tmp");
        // A missing mount (no listing) counts as empty.
        return !entries || entries->empty();
    }

    assetry::In_Memory_Services services;
    Backend backend;
    Renderer renderer;
};

// Encodes tightly packed pixels (row stride width * components) as a PNG held in memory. The
// lambda has no captures, so it converts to stb's callback pointer and appends each chunk to the
// vector passed as context.
std::vector<uint8_t> png_of(int width, int height, int components, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &file, width, height, components, pixels.data(), width * components);
    return file;
}

TEST_F(Image_File_Test, EncodedFileBecomesATextureAndLeavesNothingMounted) {
    // Four RGB pixels: red, green, blue, then grey 9.
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    std::vector<uint8_t> file = png_of(2, 2, 3, rgb);
    Texture* texture = create_image_from_file(&renderer, file, "test.png");
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(created_image.width, 2);
    EXPECT_EQ(created_image.channels, Channel_Kind::RGBA);  // widened for the GPU
    // 2x2 RGBA is 16 bytes. The green pixel occupies bytes 4 to 7: byte 4 is R = 0, byte 5 is G =
    // 255, and byte 7 is the alpha 255 added by widening.
    ASSERT_EQ(created_image.data.size(), 16u);
    EXPECT_EQ(created_image.data[4], 0);
    EXPECT_EQ(created_image.data[5], 255);
    EXPECT_EQ(created_image.data[7], 255);
    EXPECT_TRUE(memory_mount_is_empty());
}

TEST_F(Image_File_Test, UnreadableBytesGiveNoTextureAndLeaveNothingMounted) {
    const std::vector<uint8_t> garbage(64, 0x5A);
    EXPECT_EQ(create_image_from_file(&renderer, garbage, "garbage"), nullptr);
    // Width 0 means texture_create was never called, because SetUp reset created_image.
    EXPECT_EQ(created_image.width, 0);
    EXPECT_TRUE(memory_mount_is_empty());
}

}  // namespace
}  // namespace tessel_renderer
