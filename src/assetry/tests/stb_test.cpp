// Raster formats through stb: probes, the reader's formats and read flags, the writers.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "assetry/image.h"
#include "assetry/image_raw.h"
#include "registry_fixture.h"

namespace assetry {
namespace {

using F = Image_Format;

// Fixture helpers that go through the registry's write, read, finish, poll and dispose calls, so
// each test deals only in pixel bytes and statuses.
class StbFormats : public Registry_Test {
protected:
    // Builds a nameless one-layer image from a copy of `pixels`, writes it with the named handler
    // and returns the finished status. The image is freed before the resource finishes, so a
    // passing write also shows the write job no longer needs it. The resource is disposed on every
    // path.
    Status write_image(const std::string& path, std::string_view handler, F format, uint32_t w, uint32_t h,
                       std::vector<uint8_t> pixels) {
        Image* image = image_new("");
        EXPECT_TRUE(image_add_layer(image, "main", format, w, h, pixels, Pixel_Mode::COPY));
        Resource* r = write(path, handler, image);
        image_free(image);
        Status status = finish(r);
        dispose(r);
        return status;
    }
    // Reads the file; the first layer's copy is handed to `check` while the resource lives.
    Status read_image(const std::string& path, uint64_t flags, std::string_view handler,
                      const std::function<void(const Image_Layer&)>& check) {
        Resource* r = read(path, flags, handler);
        // wait blocks until the read ends and yields the decoded image, or nullptr on failure;
        // poll then gives the status returned to the caller.
        auto* image = static_cast<Image*>(wait(r));
        Status status = poll(r);
        // On failure check is never called, so a test's pixel expectations are skipped and only
        // the returned status is compared.
        if (image != nullptr) {
            EXPECT_EQ(image->name, "");
            EXPECT_EQ(image->layers.size(), 1u);
            check(*image->layers[0]);
        }
        // Disposing releases the image, so the layer passed to check must not be kept past this
        // call.
        dispose(r);
        return status;
    }
    // Reinterprets a typed vector as its raw host-order bytes, e.g. two uint16_t values give four
    // bytes.
    template <typename T>
    static std::vector<uint8_t> bytes_of(const std::vector<T>& values) {
        std::vector<uint8_t> out(values.size() * sizeof(T));
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    }
    // The inverse of bytes_of: the layer's bytes read as values of T. The pixel size must be a
    // whole number of T.
    template <typename T>
    static std::vector<T> values_of(const Image_Layer& layer) {
        std::vector<T> out(layer.pixels.size() / sizeof(T));
        std::memcpy(out.data(), layer.pixels.data(), layer.pixels.size());
        return out;
    }
};

// A seven-byte file is refused by detection when no handler is named, yet the RAW handler, given
// packed layout options, reads it without any probe.
TEST_F(StbFormats, AShortFileFailsTheProbesButStillReadsWhenNamed) {
    std::string path = dir.file("short.bin");
    ASSERT_TRUE(testsupport::write_file(path, "\x89PNG\r\n\x1a"));
    EXPECT_EQ(finish_and_dispose(read(path)), Status::UNSUPPORTED);
    uint64_t options = raw_options_pack({7, 1, F::R_UNORM8, 0});
    EXPECT_EQ(finish_and_dispose(read(path, options, "RAW")), Status::COMPLETED);
}

TEST_F(StbFormats, TargaProbeChecksTheHeader) {
    std::string path = dir.file("a.tga");
    // 24 bytes is 3 * 2 pixels of 4 channels.
    std::vector<uint8_t> pixels(24);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37);  // no runs to shorten
    ASSERT_EQ(write_image(path, "TGA", F::RGBA_UNORM8, 3, 2, pixels), Status::COMPLETED);
    EXPECT_EQ(read_image(path, 0, "",
                         [&](const Image_Layer& layer) {
                             // Eight-bit RGBA comes back tagged SRGBA, with the bytes unchanged.
                             EXPECT_EQ(layer.format, F::SRGBA);
                             EXPECT_EQ(values_of<uint8_t>(layer), pixels);
                         }),
              Status::COMPLETED);
    std::string bytes = testsupport::read_file(path);
    // The Targa header keeps the width as a little-endian 16-bit value at offset 12. After the
    // patch the header claims 40000 columns for a file holding six pixels, and detection refuses
    // it.
    bytes[12] = char(40000 & 0xFF);  // width 40,000
    bytes[13] = char(40000 >> 8);
    ASSERT_TRUE(testsupport::write_file(path, bytes));
    EXPECT_EQ(finish_and_dispose(read(path)), Status::UNSUPPORTED);
}

TEST_F(StbFormats, DecodedFormatsFollowTheContent) {
    // Grey and alpha at 16 bits, through the own encoder.
    std::string grey_alpha = dir.file("ga16.png");
    // Two grey-alpha pixels of two 16-bit channels each; the read must report RG_UNORM16 with the
    // exact values, so nothing is narrowed to eight bits.
    std::vector<uint16_t> ga = {1, 65535, 40000, 7};
    ASSERT_EQ(write_image(grey_alpha, "PNG", F::RG_UNORM16, 2, 1, bytes_of(ga)), Status::COMPLETED);
    EXPECT_EQ(read_image(grey_alpha, 0, "",
                         [&](const Image_Layer& layer) {
                             EXPECT_EQ(layer.format, F::RG_UNORM16);
                             EXPECT_EQ(values_of<uint16_t>(layer), ga);
                         }),
              Status::COMPLETED);

    // 8-bit RGB from an independent encoder; with read flag 2 it is widened for the GPU.
    std::string rgb = dir.file("rgb.png");
    // This needs /usr/bin/python3 with PIL. The file it saves holds two RGB pixels with bytes 1 to
    // 6, and a nonzero exit fails the test.
    std::string script = "import sys; from PIL import Image; "
                         "Image.frombytes('RGB', (2, 1), bytes([1, 2, 3, 4, 5, 6])).save(sys.argv[1])";
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\" " + rgb).c_str()), 0);
    EXPECT_EQ(read_image(rgb, 0, "",
                         [](const Image_Layer& layer) {
                             EXPECT_EQ(layer.format, F::SRGB);
                             EXPECT_EQ(values_of<uint8_t>(layer), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
                         }),
              Status::COMPLETED);
    // With IMAGE_READ_GPU each pixel gains a fourth channel at 255, e.g. (1, 2, 3) becomes (1, 2,
    // 3, 255).
    EXPECT_EQ(read_image(rgb, IMAGE_READ_GPU, "",
                         [](const Image_Layer& layer) {
                             EXPECT_EQ(layer.format, F::SRGBA);
                             EXPECT_EQ(values_of<uint8_t>(layer), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
                         }),
              Status::COMPLETED);

    // Radiance, from half floats: written as three single-precision channels.
    std::string hdr = dir.file("sky.hdr");
    std::vector<uint16_t> halves = {0x3C00, 0x4000, 0x3800};  // 1, 2, 0.5
    // The Radiance writer accepts half floats; the file must open with the Radiance signature and
    // read back as single-precision RGB holding exactly 1, 2 and 0.5.
    ASSERT_EQ(write_image(hdr, "HDR", F::RGB_F16, 1, 1, bytes_of(halves)), Status::COMPLETED);
    EXPECT_EQ(testsupport::read_file(hdr).substr(0, 10), "#?RADIANCE");
    EXPECT_EQ(read_image(hdr, 0, "",
                         [](const Image_Layer& layer) {
                             EXPECT_EQ(layer.format, F::RGB_F32);
                             EXPECT_EQ(values_of<float>(layer), (std::vector<float>{1.0f, 2.0f, 0.5f}));
                         }),
              Status::COMPLETED);

    // A JPEG named as PNG is still a JPEG to the decoder.
    std::string jpg = dir.file("photo.jpg");
    // 192 bytes is 8 * 8 * 3, all mid-grey. JPEG is lossy, so the values are only expected within
    // 2 of 128.
    ASSERT_EQ(write_image(jpg, "JPG", F::SRGB, 8, 8, std::vector<uint8_t>(192, 128)), Status::COMPLETED);
    // Naming the PNG handler does not force PNG decoding: the layer still comes back as an 8 by 8
    // SRGB image.
    EXPECT_EQ(read_image(jpg, 0, "PNG",
                         [](const Image_Layer& layer) {
                             EXPECT_EQ(layer.format, F::SRGB);
                             EXPECT_EQ(layer.width, 8u);
                             for (uint8_t v : values_of<uint8_t>(layer)) EXPECT_NEAR(v, 128, 2);
                         }),
              Status::COMPLETED);
}

TEST_F(StbFormats, WritersConvertToEightBitsOrRefuse) {
    std::string bmp = dir.file("floats.bmp");
    std::vector<float> rgba = {0.5f, 1.0f, 0.0f, 0.25f};
    // The BMP writer accepts floats and narrows them to eight bits. The file is checked with
    // stb_image directly, not with the registry reader.
    ASSERT_EQ(write_image(bmp, "BMP", F::RGBA_F32, 1, 1, bytes_of(rgba)), Status::COMPLETED);
    std::string file = testsupport::read_file(bmp);
    int w, h, n;
    stbi_uc* decoded =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &w, &h, &n, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(n, 4);
    // The expected bytes are not a linear scale: 0.5 becomes 191 and alpha 0.25 becomes 143, while
    // 0 and 1 stay at 0 and 255.
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 4), (std::vector<uint8_t>{191, 255, 0, 143}));
    stbi_image_free(decoded);

    std::string jpg = dir.file("deep.jpg");
    // JPG refuses 16-bit RGBA and HDR refuses 8-bit sRGB, both with MALFORMED.
    EXPECT_EQ(write_image(jpg, "JPG", F::RGBA_UNORM16, 1, 1, std::vector<uint8_t>(8)), Status::MALFORMED);
    EXPECT_EQ(write_image(jpg, "HDR", F::SRGB, 1, 1, std::vector<uint8_t>(3)), Status::MALFORMED);
    // Neither refused write may leave a file at the path.
    EXPECT_FALSE(std::filesystem::exists(jpg));
}

}  // namespace
}  // namespace assetry
