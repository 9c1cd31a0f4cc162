// Damaged and hostile files through the stb reader: files cut short, PNG chunks whose
// checksums no longer match, and headers that claim far more pixels than the file holds.
// The intact files come from an independent encoder (PIL); pngcheck confirms the damage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetry/image.h"
#include "assetry/image_stb.h"
#include "registry_fixture.h"
#include "testsupport/command.h"
#include "testsupport/log_capture.h"

namespace assetry {
namespace {

constexpr uint32_t W = 23, H = 17;

// The pixels every peer file holds: RGB without runs, so run-length packets stay raw.
std::string rgb_pattern() {
    std::string bytes(W * H * 3, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 37 % 256);
    return bytes;
}

void put_le16(std::string* b, size_t at, uint16_t v) {
    (*b)[at] = char(v & 0xFF);
    (*b)[at + 1] = char(v >> 8);
}

std::string tga_header(uint8_t type, uint16_t width, uint16_t height, uint8_t bits) {
    std::string h(18, '\0');
    h[2] = char(type);
    put_le16(&h, 12, width);
    put_le16(&h, 14, height);
    h[16] = char(bits);
    h[17] = 0x20;  // rows from the top
    return h;
}

class StbDamage : public Registry_Test {
protected:
    // Files written by PIL from rgb_pattern(): "plain.tga", "rle.tga", "plain.bmp", "plain.png".
    void make_peer_files() {
        std::string script = "import sys; from PIL import Image; "
                             "im = Image.frombytes('RGB', (23, 17), bytes(i * 37 % 256 for i in range(23 * 17 * 3))); "
                             "d = sys.argv[1]; im.save(d + '/plain.tga'); im.save(d + '/rle.tga', compression='tga_rle'); "
                             "im.save(d + '/plain.bmp'); im.save(d + '/plain.png')";
        ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\" " + dir.path()).c_str()), 0);
    }
    Status read_status(const std::string& path) { return finish_and_dispose(read(path)); }
    // The reader called on this thread, so that its log lines can be captured.
    bool read_here(const std::string& path) {
        vfsys::Stream s = vfsys::stream_open_file(&fs, path, {vfsys::Stream_Flag::READ}, TEST_CACHE_POLICY);
        EXPECT_NE(s, nullptr);
        void* image = nullptr;
        bool ok = image_read_stb(&assets, s, 0, &image);
        image_free(static_cast<Image*>(image));
        vfsys::stream_close(s);
        return ok;
    }
    bool pngcheck_accepts(const std::string& path) {
        return testsupport::run_command("pngcheck -q " + path + " 2>&1").status == 0;
    }
};

// Each file read whole gives the pixels; each copy that lacks a pixel byte is refused:
// stb's TGA and BMP decoders leave what they could not read as the heap's old contents.
TEST_F(StbDamage, FilesCutShortAreRefused) {
    ASSERT_NO_FATAL_FAILURE(make_peer_files());
    struct Case {
        const char* name;
        size_t after_pixels;  // bytes after the last pixel byte: the TGA footer, a BMP row's padding
    };
    for (Case c : {Case{"plain.tga", 26}, Case{"rle.tga", 26}, Case{"plain.bmp", 3}}) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        std::string whole = testsupport::read_file(path);
        Resource* r = read(path);
        auto* image = static_cast<Image*>(wait(r));
        ASSERT_NE(image, nullptr);
        const Image_Layer& layer = *image->layers[0];
        EXPECT_EQ(layer.width, W);
        EXPECT_EQ(layer.height, H);
        EXPECT_EQ(std::string(layer.pixels.begin(), layer.pixels.end()), rgb_pattern());
        dispose(r);

        size_t last_pixel_byte = whole.size() - c.after_pixels - 1;
        for (size_t length : {size_t(18), size_t(60), size_t(121), last_pixel_byte}) {
            std::string cut = dir.file(std::string("cut_") + c.name);
            ASSERT_TRUE(testsupport::write_file(cut, whole.substr(0, length)));
            EXPECT_EQ(read_status(cut), Status::MALFORMED) << length << " bytes";
        }
    }
}

TEST_F(StbDamage, PngChunksFailingTheirChecksumAreRefusedByName) {
    ASSERT_NO_FATAL_FAILURE(make_peer_files());
    std::string path = dir.file("plain.png");
    std::string whole = testsupport::read_file(path);
    ASSERT_TRUE(pngcheck_accepts(path));
    EXPECT_TRUE(read_here(path));

    size_t idat = whole.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* chunk;
        size_t at;
        char value;
    };
    for (Case c : {Case{"IDAT", idat + 4 + 10, char(whole[idat + 4 + 10] ^ 0x10)},  // one bit of the data
                   Case{"IHDR", 8 + 8 + 7, char(H - 1)}}) {                           // height's low byte
        SCOPED_TRACE(c.chunk);
        std::string damaged = whole;
        damaged[c.at] = c.value;
        std::string bad = dir.file(std::string("bad_") + c.chunk + ".png");
        ASSERT_TRUE(testsupport::write_file(bad, damaged));
        EXPECT_FALSE(pngcheck_accepts(bad));
        testsupport::Log_Capture log;
        EXPECT_FALSE(read_here(bad));
        EXPECT_TRUE(log.contains(std::string("chunk ") + c.chunk)) << log.all();
        EXPECT_EQ(read_status(bad), Status::MALFORMED);
    }
}

// A few bytes whose header claims an image of gigabytes: the decoders would allocate for
// the claim before finding the data missing. An image over the pixel cap is refused even
// when its file is whole.
TEST_F(StbDamage, ClaimsBeyondTheFileOrTheCapAreRefused) {
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    put_le16(&bmp, 18, 10000);  // width
    put_le16(&bmp, 22, 10000);  // height
    bmp[26] = 1;                // planes
    bmp[28] = 24;               // bits per pixel
    bmp += std::string(6, '\x7F');

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"claim.tga", tga_header(2, 10000, 10000, 24) + std::string(8, '\x7F'), "need at least"},
        {"claim_rle.tga", tga_header(10, 10000, 10000, 24) + "\x7F" + std::string(8, '\x10'), "need at least"},
        {"claim.bmp", bmp, "need at least"},
    };
    // 16384 x 16385 grey pixels, whole: runs of 128 equal pixels, two bytes each.
    const uint64_t pixels = 16384ull * 16385ull;
    std::string runs;
    runs.reserve(pixels / 128 * 2);
    for (uint64_t done = 0; done < pixels; done += 128) runs += "\xFF\x80";
    cases.push_back({"over_cap.tga", tga_header(11, 16384, 16385, 8) + runs, "more than the"});

    for (const Case& c : cases) {
        std::string path = dir.file(c.name);
        ASSERT_TRUE(testsupport::write_file(path, c.bytes));
        testsupport::Log_Capture log;
        EXPECT_FALSE(read_here(path)) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name << ": " << log.all();
    }

    // The same kind of file within the cap reads.
    std::string small = dir.file("small.tga");
    ASSERT_TRUE(testsupport::write_file(small, tga_header(11, 256, 2, 8) + std::string("\xFF\x80\xFF\x80\xFF\x80\xFF\x80")));
    EXPECT_EQ(read_status(small), Status::COMPLETED);
}

}  // namespace
}  // namespace assetry
