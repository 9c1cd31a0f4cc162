// The PNG writer: the own 16-bit encoder byte for byte, decoded by independent readers
// (Pillow and stb_image), and the 8-bit path through stb_image_write.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "assetry/image.h"
#include "registry_fixture.h"
#include "testsupport/command.h"

namespace assetry {
namespace {

using F = Image_Format;

// Big-endian four bytes, the order PNG uses for lengths and CRCs.
std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// zlib's crc32 seeded with 0.
uint32_t crc_of(const std::string& bytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Builds a PNG chunk: the length counts only the data, and the CRC covers the type and the data.
std::string chunk(const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc_of(type + data));
}

class PngWriter : public Registry_Test {
protected:
    // Writes the image as "PNG" through the registry and returns the file's bytes.
    std::string write_png(Image* image, const std::string& name, uint64_t flags = 0) {
        std::string path = dir.file(name);
        // flags is passed straight to the write request; one test below passes 1 to share the
        // image.
        Resource* r = write(path, "PNG", image, flags);
        EXPECT_EQ(finish(r), Status::COMPLETED);
        dispose(r);
        return testsupport::read_file(path);
    }
};

TEST_F(PngWriter, SixteenBitLayerByteForByte) {
    Image* image = image_new("");
    std::vector<uint8_t> pixel = {0x34, 0x12};  // 0x1234, little-endian in memory
    ASSERT_TRUE(image_add_layer(image, "main", F::R_UNORM16, 1, 1, pixel, Pixel_Mode::COPY));
    std::string file = write_png(image, "one.png");
    image_free(image);

    // A single row: filter byte 0, then the sample in big-endian order.
    std::string row = std::string("\x00\x12\x34", 3);
    uint32_t adler = uint32_t(adler32(1, reinterpret_cast<const Bytef*>(row.data()), 3));
    // zlib header 78 01, then one final stored block with LEN 3 and NLEN ~3, both little-endian,
    // then the row and the big-endian Adler-32. In all, 2 + 5 + 3 + 4 = 14 bytes.
    std::string idat = std::string("\x78\x01\x01\x03\x00\xFC\xFF", 7) + row + be32(adler);
    ASSERT_EQ(idat.size(), 14u);
    std::string expected = std::string("\x89PNG\r\n\x1a\n", 8) +
                           chunk("IHDR", be32(1) + be32(1) + std::string("\x10\x00\x00\x00\x00", 5)) +
                           chunk("IDAT", idat) + chunk("IEND", "");
    EXPECT_EQ(file, expected);
}

TEST_F(PngWriter, OneStoredBlockPerRow) {
    Image* image = image_new("");
    ASSERT_TRUE(image_add_layer(image, "main", F::RGBA_UNORM16, 2, 2, {}, Pixel_Mode::COPY));
    std::string file = write_png(image, "rgba.png");
    image_free(image);
    // The colour type sits after the 8-byte signature, the 8-byte length and type, and 9 bytes of
    // IHDR data; 6 means RGBA.
    EXPECT_EQ(uint8_t(file[8 + 8 + 9]), 6);  // colour type
    size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Each row is 1 + 2 × 8 = 17 bytes and gets a 5-byte stored header. With 2 zlib bytes and 4
    // Adler bytes the total is 2 + 44 + 4 = 50.
    EXPECT_EQ(file.substr(idat - 4, 4), be32((16 + 6) * 2 + 6));
    size_t blocks = idat + 4 + 2;
    // The first row's block is not final and has LEN 17 (0x0011) and NLEN 0xFFEE. The second block
    // follows 5 + 17 bytes later with the final bit set.
    EXPECT_EQ(file.substr(blocks, 5), std::string("\x00\x11\x00\xEE\xFF", 5));
    EXPECT_EQ(file.substr(blocks + 5 + 17, 5), std::string("\x01\x11\x00\xEE\xFF", 5));
}

TEST_F(PngWriter, SixteenBitFilesDecodeToTheSameValues) {
    std::mt19937 random(3);
    struct Case {
        F format;
        uint32_t w, h;
    } cases[] = {{F::R_UNORM16, 5, 3}, {F::RG_UNORM16, 4, 2}, {F::RGB_UNORM16, 3, 3},
                 {F::RGBA_UNORM16, 2, 5}, {F::R_UNORM16, 40000, 2}};  // rows longer than one stored block
    for (const Case& c : cases) {
        int64_t channels = format_info(c.format).channels;
        std::vector<uint16_t> values(size_t(c.w) * c.h * channels);
        for (uint16_t& v : values) v = uint16_t(random());
        std::vector<uint8_t> original(values.size() * 2);
        std::memcpy(original.data(), values.data(), original.size());
        std::vector<uint8_t> pixels = original;

        Image* image = image_new("");
        // REFERENCE makes the layer use the test's own buffer, so the comparison below checks that
        // the 16-bit byte swap left that buffer untouched.
        ASSERT_TRUE(image_add_layer(image, "main", c.format, c.w, c.h, pixels, Pixel_Mode::REFERENCE));
        std::string name = std::string(format_info(c.format).name) + std::to_string(c.w) + ".png";
        // A sharing clone: the encoder must leave the caller's pixels alone.
        std::string file = write_png(image, name, 1);
        image_free(image);
        EXPECT_EQ(pixels, original) << name;

        int w = 0, h = 0, n = 0;
        // With a requested channel count of 0, stb keeps the file's own channels and returns
        // native 16-bit samples.
        stbi_us* decoded = stbi_load_16_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()),
                                                    &w, &h, &n, 0);
        ASSERT_NE(decoded, nullptr) << name;
        EXPECT_EQ(w, int(c.w));
        EXPECT_EQ(h, int(c.h));
        EXPECT_EQ(n, channels);
        EXPECT_EQ(std::vector<uint16_t>(decoded, decoded + values.size()), values) << name;
        stbi_image_free(decoded);

        // Pillow checks every CRC and the zlib stream; for grey it keeps all 16 bits.
        std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                             "print(im.size[0], im.size[1]); "
                             "print(' '.join(map(str, im.getdata())) if im.mode.startswith('I') else '')";
        // stderr is merged, so a Python error shows up in the mismatch.
        std::string out = testsupport::run_command("/usr/bin/python3 -c \"" + script + "\" " + dir.file(name) + " 2>&1").output;
        std::string expected = std::to_string(c.w) + " " + std::to_string(c.h) + "\n";
        if (channels == 1) {
            std::string list;
            for (uint16_t v : values) list += (list.empty() ? "" : " ") + std::to_string(v);
            expected += list + "\n";
        } else {
            expected += "\n";
        }
        EXPECT_EQ(out, expected) << name;
    }
}

TEST_F(PngWriter, OtherLayersGoThroughEightBits) {
    Image* image = image_new("");
    std::vector<float> floats = {0.0f, 0.5f, 1.0f, 2.0f, -1.0f, 0.25f};
    std::vector<uint8_t> bytes(floats.size() * 4);
    std::memcpy(bytes.data(), floats.data(), bytes.size());
    ASSERT_TRUE(image_add_layer(image, "main", F::RGB_F32, 2, 1, bytes, Pixel_Mode::COPY));
    std::string file = write_png(image, "floats.png");
    EXPECT_EQ(image->layers[0]->format, F::RGB_F32);  // the caller's image is not converted
    image_free(image);
    int w, h, n;
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &w, &h,
                                             &n, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(n, 3);
    // Values above 1 clamp to 255 and negatives to 0. The mid values map non-linearly: 0.5 becomes
    // 191 and 0.25 becomes 143.
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 6), (std::vector<uint8_t>{0, 191, 255, 255, 0, 143}));
    stbi_image_free(decoded);

    Image* rgba = image_new("");
    std::vector<uint8_t> rgba_pixels = {10, 20, 30, 40};
    ASSERT_TRUE(image_add_layer(rgba, "main", F::SRGBA, 1, 1, rgba_pixels, Pixel_Mode::COPY));
    file = write_png(rgba, "srgba.png");
    image_free(rgba);
    decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &w, &h, &n, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(n, 4);
    // Eight-bit SRGBA bytes come back unchanged.
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
    stbi_image_free(decoded);
}

}  // namespace
}  // namespace assetry
