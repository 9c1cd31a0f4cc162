// Damaged and hostile files through the image reader: files cut short, PNG chunks whose
// checksums no longer match, JPEG markers that no longer fit the data, headers that claim
// far more pixels than the file holds, and formats the reader does not take. The intact
// files come from an independent encoder (PIL); pngcheck confirms the damage.

#include <gtest/gtest.h>

#include <functional>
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
    // Files written by PIL from rgb_pattern(): "plain.tga", "rle.tga", "plain.bmp",
    // "plain.png", "plain.jpg".
    void make_peer_files() {
        std::string script = "import sys; from PIL import Image; "
                             "im = Image.frombytes('RGB', (23, 17), bytes(i * 37 % 256 for i in range(23 * 17 * 3))); "
                             "d = sys.argv[1]; im.save(d + '/plain.tga'); im.save(d + '/rle.tga', compression='tga_rle'); "
                             "im.save(d + '/plain.bmp'); im.save(d + '/plain.png'); im.save(d + '/plain.jpg')";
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

void put_be16(std::string* b, size_t at, uint16_t v) {
    (*b)[at] = char(v >> 8);
    (*b)[at + 1] = char(v & 0xFF);
}

// A JPEG whose markers no longer fit its data is refused: the decoder would otherwise
// fill what it cannot decode with pixels of its own (or of the heap's old contents).
TEST_F(StbDamage, DamagedJpegsAreRefused) {
    ASSERT_NO_FATAL_FAILURE(make_peer_files());
    const std::string path = dir.file("plain.jpg");
    const std::string whole = testsupport::read_file(path);
    EXPECT_TRUE(read_here(path));
    const size_t dqt = whole.find("\xFF\xDB");
    const size_t sof = whole.find("\xFF\xC0");
    const size_t sos = whole.find("\xFF\xDA");
    ASSERT_NE(dqt, std::string::npos);
    ASSERT_NE(sof, std::string::npos);
    ASSERT_NE(sos, std::string::npos);
    ASSERT_EQ(uint8_t(whole[sof + 6]), H);

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"a quantisation table under another number", [&](std::string& b) { b[dqt + 4] ^= 2; }, "JPEG data is refused"},
        {"one bit more of height", [&](std::string& b) { b[sof + 5] ^= 0x40; }, "JPEG data is refused"},
        {"16384 x 16384 in a few hundred bytes",
         [&](std::string& b) {
             put_be16(&b, sof + 5, 16384);
             put_be16(&b, sof + 7, 16384);
         },
         "cannot be held"},
        {"cut inside the scan", [&](std::string& b) { b.resize(sos + (b.size() - sos) / 2); }, "JPEG data is refused"},
        {"cut before the scan", [&](std::string& b) { b.resize(sos); }, "JPEG header is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = whole;
        c.damage(damaged);
        const std::string bad = dir.file("bad.jpg");
        ASSERT_TRUE(testsupport::write_file(bad, damaged));
        testsupport::Log_Capture log;
        EXPECT_FALSE(read_here(bad));
        EXPECT_TRUE(log.contains(c.reason)) << log.all();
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
    // Photoshop's format, which stb would decode: 16384 x 16384, run-length coded.
    std::string psd = std::string("8BPS\0\x01", 6) + std::string(6, '\0') + std::string("\0\x03\0\0\x40\0\0\0\x40\0\0\x08\0\x03", 14);
    psd += std::string(12, '\0') + std::string("\0\x01", 2);
    psd.resize(104, '\x7F');
    std::vector<Case> cases = {
        {"claim.tga", tga_header(2, 10000, 10000, 24) + std::string(8, '\x7F'), "need at least"},
        {"claim_rle.tga", tga_header(10, 10000, 10000, 24) + "\x7F" + std::string(8, '\x10'), "need at least"},
        {"claim.bmp", bmp, "need at least"},
        {"claim.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16000 +X 16000\n" + std::string(64, '\x02'),
         "need at least"},
        {"huge.psd", psd, "not an image format this reader knows"},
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
