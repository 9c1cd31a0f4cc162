// RAW images: options packed in the flags, byte counts, byte order and read flags.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assetry/image.h"
#include "assetry/image_raw.h"
#include "registry_fixture.h"

namespace assetry {
namespace {

using F = Image_Format;

class RawImages : public Registry_Test {
protected:
    // Writes the bytes under the temp dir and returns the path. EXPECT rather than ASSERT lets the
    // test go on.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::write_file(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }
};

// Bytes 0, 1, 2 … wrapping at 256.
std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i);
    return bytes;
}

TEST_F(RawImages, TheOptionsGiveSizeAndFormat) {
    std::string path = file("pixels.raw", counting(32));
    struct Case {
        Raw_Options options;
        Status status;
    } cases[] = {
        {{4, 2, F::RGBA_UNORM8, 0}, Status::COMPLETED},
        {{4, 2, F::RGBA_U8, 0}, Status::COMPLETED},  // four 8-bit channels, like RGBA_UNORM8
        {{2, 1, F::RGBA_U32, 0}, Status::COMPLETED},
        {{31, 1, F::R_UNORM8, 0}, Status::MALFORMED},
        {{33, 1, F::R_UNORM8, 0}, Status::MALFORMED},
        {{8, 1, Image_Format(30), 0}, Status::MALFORMED},  // no such format
        {{8, 1, Image_Format(0xFFFF), 0}, Status::MALFORMED},
    };
    for (const Case& c : cases) {
        // raw_options_pack packs width, height, format and raw flags into the read flags.
        Resource* r = read(path, raw_options_pack(c.options), "RAW");
        auto* image = static_cast<Image*>(wait(r));
        // The byte count must match exactly. 4 × 2 × 4 = 32 and 2 × 1 × 16 = 32 pass, while 31 or
        // 33 one-byte pixels against 32 bytes give MALFORMED.
        EXPECT_EQ(poll(r), c.status) << c.options.w << " " << int(c.options.format);
        if (image != nullptr) {
            // The image takes the path as its name and holds one layer called "main".
            EXPECT_EQ(image->name, path);
            ASSERT_EQ(image->layers.size(), 1u);
            EXPECT_EQ(image->layers[0]->name, "main");
            EXPECT_EQ(image->layers[0]->format, c.options.format);
            EXPECT_EQ(std::vector<uint8_t>(image->layers[0]->pixels.begin(), image->layers[0]->pixels.end()),
                      counting(32));
        }
        dispose(r);
    }
    // Without the "RAW" name the request ends UNSUPPORTED even with valid options.
    EXPECT_EQ(finish_and_dispose(read(path, raw_options_pack({4, 2, F::RGBA_UNORM8, 0}))), Status::UNSUPPORTED);
}

TEST_F(RawImages, BigEndianComponentsAreSwapped) {
    std::vector<uint8_t> bytes = counting(32);
    bytes[0] = 0x12, bytes[1] = 0x34, bytes[2] = 0x56, bytes[3] = 0x78;
    std::string path = file("big.raw", bytes);
    struct Case {
        F format;
        uint16_t w;
        uint32_t first;
    } cases[] = {{F::R_UNORM16, 16, 0x1234}, {F::R_F32, 8, 0x12345678}, {F::R_UNORM8, 32, 0x12}};
    for (const Case& c : cases) {
        // Each width fills all 32 bytes: 16 × 2, 8 × 4 and 32 × 1.
        Resource* r = read(path, raw_options_pack({c.w, 1, c.format, RAW_BIG_ENDIAN}), "RAW");
        auto* image = static_cast<Image*>(wait(r));
        ASSERT_NE(image, nullptr);
        uint32_t first = 0;
        // Only the component's own bytes are copied into the zeroed first, so an 8-bit read shows
        // just 0x12, since a single byte has nothing to swap.
        std::memcpy(&first, image->layers[0]->pixels.data(), component_bytes(format_info(c.format).component));
        EXPECT_EQ(first, c.first) << format_info(c.format).name;
        dispose(r);
    }
}

TEST_F(RawImages, ReadFlagsWidenForTheGpu) {
    std::vector<float> rgb(12, 0.5f);
    std::vector<uint8_t> bytes(rgb.size() * 4);
    std::memcpy(bytes.data(), rgb.data(), bytes.size());
    std::string path = file("rgb.raw", bytes);
    // Four RGB_F32 pixels, 48 bytes. RAW_GPU widens them to RGBA_F32 with alpha set to 1.
    Resource* r = read(path, raw_options_pack({4, 1, F::RGB_F32, RAW_GPU}), "RAW");
    auto* image = static_cast<Image*>(wait(r));
    ASSERT_NE(image, nullptr);
    const Image_Layer& layer = *image->layers[0];
    EXPECT_EQ(layer.format, F::RGBA_F32);
    float alpha;
    // Byte 12 is the first pixel's added alpha, after its three 4-byte channels.
    std::memcpy(&alpha, layer.pixels.data() + 12, 4);
    EXPECT_EQ(alpha, 1.0f);
    dispose(r);
}

TEST_F(RawImages, WrittenPixelsReadBack) {
    std::vector<uint8_t> pixels = counting(48);
    Image* image = image_new("");
    // 4 × 2 pixels × 3 channels × 2 bytes = 48 bytes.
    ASSERT_TRUE(image_add_layer(image, "main", F::RGB_UNORM16, 4, 2, pixels, Pixel_Mode::COPY));
    std::string path = dir.file("out.raw");
    Resource* w = write(path, "RAW", image);
    // The image is freed before the request is finished, and the write is still expected to
    // complete.
    image_free(image);
    EXPECT_EQ(finish(w), Status::COMPLETED);
    dispose(w);
    Resource* r = read(path, raw_options_pack({4, 2, F::RGB_UNORM16, 0}), "RAW");
    auto* back = static_cast<Image*>(wait(r));
    ASSERT_NE(back, nullptr);
    // RAW output has no header, so reading it with the same options gives back the same 48 bytes.
    EXPECT_EQ(std::vector<uint8_t>(back->layers[0]->pixels.begin(), back->layers[0]->pixels.end()), pixels);
    dispose(r);
}

}  // namespace
}  // namespace assetry
