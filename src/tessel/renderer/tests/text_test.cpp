#include <gtest/gtest.h>

#include <string>

#include "font_fixture.h"
#include "tessel/renderer/primitives.h"
#include "testsupport/command.h"

namespace tessel_renderer {
namespace {

TEST(Utf8, InvalidBytesDecodeAsReplacementOneByteAtATime) {
    struct Case {
        std::string bytes;
        char32_t rune;
        int length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x82\xAC", U'\u20AC', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xC3\x28", 0xFFFD, 1},          // continuation byte out of range
        {"\xC3", 0xFFFD, 1},              // too few bytes
        {"\x80", 0xFFFD, 1},              // bad lead byte
        {"\xC0\xAF", 0xFFFD, 1},          // overlong
        {"\xE0\x80\xAF", 0xFFFD, 1},      // overlong
        {"\xED\xA0\x80", 0xFFFD, 1},      // surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        Decoded_Rune d = decode_utf8(c.bytes);
        EXPECT_EQ(d.rune, c.rune) << c.bytes;
        EXPECT_EQ(d.length, c.length) << c.bytes;
    }
}

using Text_Test = Font_Test;

TEST_F(Text_Test, InvalidBytesBecomeReplacementGlyphs) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    convert_to_temp_glyphs(font, "\xC3\x28");
    ASSERT_EQ(font->temp_glyphs.size(), 2u);
    EXPECT_EQ(font->temp_glyphs[0]->char_, 0xFFFDu);
    EXPECT_EQ(font->temp_glyphs[0]->glyph_id, 0);
    EXPECT_EQ(font->temp_glyphs[1]->char_, U'(');
    EXPECT_TRUE(font->glyph_conversion_failed);
    EXPECT_EQ(font->temp_glyphs_width_in_pixels, 20);
}

TEST_F(Text_Test, FixedAdvanceFontMeasuresHalfItsSizePerCharacter) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(measure_text(font, ""), 0);
    EXPECT_EQ(measure_text(font, "Hello, world!"), 130);
    EXPECT_FALSE(font->glyph_conversion_failed);
    EXPECT_EQ(measure_text(font, std::string("a\0b", 3)), 20);  // code point 0 is skipped
}

TEST_F(Text_Test, CaretHitTest) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    struct Case {
        float x;
        int64_t index;
    };
    const Case cases[] = {{-5, 0}, {4, 0}, {5, 0} /* halfway: the left one */, {6, 1}, {29, 3}, {500, 3}};
    for (const Case& c : cases) EXPECT_EQ(byte_index_at_x(font, "abc", c.x), c.index) << c.x;
    // é is two bytes (and missing from the font, drawn with glyph 0 of the same advance).
    EXPECT_EQ(byte_index_at_x(font, "\xC3\xA9" "a", 11), 2);
    EXPECT_EQ(byte_index_at_x(font, "", 3), 0);
}

// Pixel kerning of the pair as FreeType's default mode gives it, from the 'kern'
// table as fontTools reads it: scaled by the em, then rounded to whole pixels.
float fonttools_kerning(const std::string& path, int size, const char* left, const char* right) {
    const std::string script =
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont('" + path + "')\n"
        "k = 0\n"
        "for t in f['kern'].kernTables:\n"
        "    k = t.kernTable.get(('" + left + "', '" + right + "'), k)\n"
        "em = f['head'].unitsPerEm\n"
        "def mulfix(a, b):\n"
        "    s = -1 if (a < 0) != (b < 0) else 1\n"
        "    return s * ((abs(a) * abs(b) + 0x8000) >> 16)\n"
        "scale = ((" + std::to_string(size) + " * 64 << 16) + em // 2) // em\n"
        "x = mulfix(k, scale)\n"
        "print(((x + 32) & ~63) / 64)\n";
    testsupport::Command_Result r = testsupport::run_command("/usr/bin/python3 -c \"" + script + "\"");
    EXPECT_EQ(r.status, 0) << r.output;
    return std::stof(r.output);
}

TEST_F(Text_Test, KerningIsAddedWhereTheFaceHasAKernTable) {
    // 32 pixels: below 25 FreeType shrinks kerning before rounding it.
    const int size = 32;
    Font* dejavu = font_file(SYSTEM_FONTS, "DejaVuSans.ttf", size);
    ASSERT_NE(dejavu, nullptr);
    const float kerning = fonttools_kerning(SYSTEM_FONTS + "/DejaVuSans.ttf", size, "A", "V");
    EXPECT_LT(kerning, 0);
    const float a = measure_text(dejavu, "A"), v = measure_text(dejavu, "V");
    EXPECT_EQ(measure_text(dejavu, "AV"), a + v + kerning);
    EXPECT_EQ(add_text(&renderer, dejavu, "AV", {0, 0}, {0, 0, 0, 0}), a + v + kerning);
    EXPECT_EQ(list()->vertex_len, 0);  // transparent text only measures

    Font* roboto = load_builtin("Roboto-Medium.ttf", size).font;
    ASSERT_NE(roboto, nullptr);
    EXPECT_EQ(measure_text(roboto, "AV"), measure_text(roboto, "A") + measure_text(roboto, "V"));
}

TEST_F(Text_Test, DrawnTextAdvancesLikeItMeasures) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    // The space has no bitmap but still advances.
    EXPECT_EQ(add_text(&renderer, font, "ab c", {10.4f, 30}, {255, 255, 255, 255}), 40 - 0.4f);
    EXPECT_EQ(list()->vertex_len, 4 * 6);
    EXPECT_FALSE(library().atlases[0]->dirty);  // uploaded before use
    const Rect_Textured_Record& first = *record_at<Rect_Textured_Record>(list(), 16);
    const Glyph_Data* a = find_or_create_glyph(font, 'a');
    EXPECT_EQ(first.position.x, 10 + a->horizontal_bearing);
    EXPECT_EQ(first.position.y, 30 - a->horizontal_ascent);
    EXPECT_EQ(first.size.x, a->width);
}

}  // namespace
}  // namespace tessel_renderer
