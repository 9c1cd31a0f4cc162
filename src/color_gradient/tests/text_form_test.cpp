/*
 * Checks the Base64 text form of a gradient from both sides. Fixtures are built by hand: record
 * lays out the header and the little-endian half floats, base64 turns them into text, and
 * from_string must read them back in stored order and replace the gradient's space and keys. On
 * any bad text it must return false and leave the gradient untouched. to_string is checked by
 * reading its output back through from_string and by its limit on the key count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "color_gradient/color_gradient.h"

namespace {

using namespace color_gradient;

// Standard Base64 with padding, for building fixtures.
std::string base64(const std::vector<uint8_t>& bytes) {
    // Each group of up to three bytes becomes 24 bits and then four 6-bit indexes into this table;
    // a group short of bytes ends in one or two '='.
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(b >> 18) & 63];
        out += alphabet[(b >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(b >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[b & 63] : '=';
    }
    return out;
}

// The header, then one record of five half floats per key.
std::vector<uint8_t> record(uint8_t space, uint16_t count, const std::vector<std::array<uint16_t, 5>>& keys) {
    // Header: the color space byte, a zero byte, then the count low byte first; the count is
    // written as given, so it may disagree with the keys that follow.
    std::vector<uint8_t> bytes = {space, 0, uint8_t(count), uint8_t(count >> 8)};
    for (const auto& key : keys)
        for (uint16_t h : key) {
            bytes.push_back(uint8_t(h));
            bytes.push_back(uint8_t(h >> 8));
        }
    return bytes;
}

// Half float bit patterns; h1 has exponent field 15 and no mantissa, which the decoder reads as
// exactly 1.
constexpr uint16_t h0 = 0x0000, h_quarter = 0x3400, h_half = 0x3800, h1 = 0x3C00, h_minus2 = 0xC000;

TEST(ColorGradientText, DecodesKeysInStoredOrder) {
    // The gradient starts in another space with one key, so the checks below prove that decoding
    // replaces both rather than appending.
    Color_Gradient gradient{Color_Space::sRGB, {{{1, 1, 1, 1}, 0.3}}};
    const std::string text = base64(record(2, 3,
                                           {{h1, h1, h0, h0, h1},
                                            {h0, h0, h_half, h_quarter, h_half},
                                            {h_half, 0x0001, 0x7BFF, h_minus2, 0x8000}}));
    ASSERT_TRUE(from_string(gradient, text));
    EXPECT_EQ(gradient.color_space, Color_Space::HSV);
    ASSERT_EQ(gradient.keys.size(), 3u);
    EXPECT_EQ(gradient.keys[0].position, 1);
    EXPECT_EQ(gradient.keys[0].color, (RGBA{1, 0, 0, 1}));
    EXPECT_EQ(gradient.keys[1].position, 0);
    EXPECT_EQ(gradient.keys[1].color, (RGBA{0, 0.5, 0.25, 0.5}));
    EXPECT_EQ(gradient.keys[2].color[0], std::ldexp(1.0, -24));  // smallest subnormal
    EXPECT_EQ(gradient.keys[2].color[1], 65504);                  // largest half
    EXPECT_EQ(gradient.keys[2].color[2], -2);
    // 0x8000 reads as negative zero, which compares equal to 0, so only its sign bit shows it was
    // kept.
    EXPECT_TRUE(std::signbit(gradient.keys[2].color[3]));

    // Blanks (a file's line ends) and missing padding are accepted.
    std::string loose = text;
    while (loose.back() == '=') loose.pop_back();
    // A line break in the middle of the text, as a wrapped file would have.
    loose.insert(8, "\n");
    Color_Gradient again;
    ASSERT_TRUE(from_string(again, loose + "\r\n"));
    EXPECT_EQ(again.keys.size(), 3u);
}

TEST(ColorGradientText, CountZeroKeepsTheColorSpace) {
    Color_Gradient gradient{Color_Space::sRGB, {{{1, 1, 1, 1}, 0.3}}};
    // Space byte 4 with count 0: the header alone is a whole text; the space is set and the old
    // key is cleared.
    ASSERT_TRUE(from_string(gradient, base64(record(4, 0, {}))));
    EXPECT_EQ(gradient.color_space, Color_Space::OKLab);
    EXPECT_TRUE(gradient.keys.empty());
}

// The key count comes from the text: it is checked against the bytes that are really
// there (and the form's limit) before any key is read; a bad text changes nothing.
TEST(ColorGradientText, RejectsTextsThatDoNotHoldTheirKeys) {
    // 1025 keys, one over the limit these tests expect; one is dropped further down to test the
    // boundary.
    std::vector<std::array<uint16_t, 5>> many(1025, {h0, h0, h0, h0, h1});
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c : {
             // Three bytes, one short of the four-byte header.
             Case{"shorter than the header", base64({2, 0, 1})},
             Case{"count beyond the bytes", base64(record(0, 2, {{h0, h1, h1, h1, h1}}))},
             Case{"a key cut short", base64([] {
                      // One key needs 14 bytes in all; dropping the last byte leaves 13.
                      auto r = record(0, 1, {{h0, h1, h1, h1, h1}});
                      r.pop_back();
                      return r;
                  }())},
             Case{"count 65535, no keys", base64(record(0, 65535, {}))},
             Case{"more keys than the form holds", base64(record(0, 1025, many))},
             Case{"not Base64", "AgAB!AAAA"},
             Case{"text after the padding", base64({0, 0, 0, 0, 1}) + "AA"},
             Case{"empty", ""},
         }) {
        // A fresh gradient for each case, so a case that wrote anything before failing would show
        // in the checks below.
        Color_Gradient gradient{Color_Space::RGB, {{{0.5, 0.5, 0.5, 1}, 0.5}}};
        EXPECT_FALSE(from_string(gradient, c.text)) << c.what;
        EXPECT_EQ(gradient.color_space, Color_Space::RGB) << c.what;
        ASSERT_EQ(gradient.keys.size(), 1u) << c.what;
        EXPECT_EQ(gradient.keys[0].position, 0.5) << c.what;
    }
    // Exactly 1,024 keys fit.
    Color_Gradient full;
    many.pop_back();
    EXPECT_TRUE(from_string(full, base64(record(0, 1024, many))));
    EXPECT_EQ(full.keys.size(), 1024u);
}

}  // namespace

namespace {

using namespace color_gradient;

// A round trip: positions and channels go out as half floats and come back through the decoder.
TEST(ColorGradientText, EncodesWhatTheDecoderReadsBack) {
    // Values a half float holds exactly come back unchanged; others round to the nearest.
    const Color_Gradient gradient{Color_Space::OKLab,
                                  {{{1, 0.5, 0, 1}, 0}, {{0.25, -2, 65504, 0.1}, 0.75}, {{0, 0, 0, 0}, 1}}};
    const std::optional<std::string> text = to_string(gradient);
    ASSERT_TRUE(text);
    Color_Gradient back;
    ASSERT_TRUE(from_string(back, *text));
    EXPECT_EQ(back.color_space, Color_Space::OKLab);
    ASSERT_EQ(back.keys.size(), 3u);
    EXPECT_EQ(back.keys[0].color, (RGBA{1, 0.5, 0, 1}));
    EXPECT_EQ(back.keys[1].position, 0.75);
    EXPECT_EQ(back.keys[1].color[2], 65504);
    // 0.1 is 1.6 times 2^-4; its mantissa 0.6 times 1024 is 614.4, which rounds to 614, and (1024
    // + 614) / 16384 is 0.0999755859375.
    EXPECT_NEAR(back.keys[1].color[3], 0.1, 1e-4);
    EXPECT_EQ(back.keys[1].color[3], 0.0999755859375);  // the half nearest to 0.1
    EXPECT_EQ(back.keys[2].position, 1);

    // An empty gradient encodes to the four header bytes alone, so the expected text is exact.
    EXPECT_EQ(to_string(Color_Gradient{Color_Space::HSV, {}}), "AgAAAA==");
}

TEST(ColorGradientText, RefusesMoreKeysThanTheFormHolds) {
    Color_Gradient gradient;
    // Default keys; only their number matters to the limit.
    gradient.keys.resize(1024);
    EXPECT_TRUE(to_string(gradient));
    gradient.keys.resize(1025);
    EXPECT_FALSE(to_string(gradient));
}

}  // namespace
