#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "font_fixture.h"

namespace tessel_renderer {
namespace {

// A page as the packer sees it: only its size matters.
Font_Atlas empty_page() {
    Font_Atlas atlas;
    atlas.bitmap.width = atlas.bitmap.height = 4096;
    return atlas;
}

TEST(Atlas_Shelves, FirstGlyphOpensAShelfWithSpareHeight) {
    Font_Atlas atlas = empty_page();
    Font_Line* line = find_line_in_atlas(&atlas, 9, 12);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 0);
    EXPECT_EQ(line->y, 0);
    EXPECT_EQ(line->height, 13);
    EXPECT_EQ(atlas.line_cursor_y, 14);
    Font_Line* next = find_line_in_atlas(&atlas, 9, 30);  // too tall for the first shelf
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->y, 14);
}

TEST(Atlas_Shelves, ShelvesServeGlyphsOf70To100PercentOfTheirHeight) {
    struct Case {
        int32_t shelf_glyph_height;  // opens the shelf: shelf height = this * 11 / 10
        int32_t glyph_height;
        bool reused;
    };
    const Case cases[] = {
        {14, 10, true},   // shelf 15: 15 * 7 / 10 = 10
        {15, 10, false},  // shelf 16: 16 * 7 / 10 = 11
        {10, 11, true},   // shelf 11 takes a glyph of exactly its height
        {12, 14, false},  // taller than the shelf
        {0, 0, true},     // empty bitmaps share one zero-height shelf
    };
    for (const Case& c : cases) {
        Font_Atlas atlas = empty_page();
        Font_Line* first = find_line_in_atlas(&atlas, 5, c.shelf_glyph_height);
        Font_Line* second = find_line_in_atlas(&atlas, 5, c.glyph_height);
        EXPECT_EQ(first == second, c.reused) << c.shelf_glyph_height << " then " << c.glyph_height;
    }
}

TEST(Atlas_Shelves, FullPageAndOversizedBitmapsHaveNoPlace) {
    Font_Atlas atlas = empty_page();
    EXPECT_EQ(find_line_in_atlas(&atlas, 5, 4097), nullptr);
    EXPECT_EQ(find_line_in_atlas(&atlas, 4097, 5), nullptr);
    atlas.line_cursor_y = 4090;
    EXPECT_EQ(find_line_in_atlas(&atlas, 5, 7), nullptr);
    Font_Line* last = find_line_in_atlas(&atlas, 5, 6);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->height, 6);  // the spare tenth is cut at the page's end
}

using Glyph_Test = Font_Test;

TEST_F(Glyph_Test, GlyphsArePlacedOnePixelApartAndMarkTheirPageDirty) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(library().atlases.size(), 1u);
    Font_Atlas* page = library().atlases[0].get();
    EXPECT_TRUE(page->dirty);
    EXPECT_NE(page->texture, nullptr);

    const Glyph_Data* a = find_or_create_glyph(font, 'A');
    const Glyph_Data* b = find_or_create_glyph(font, 'B');
    ASSERT_EQ(a->atlas, page);
    EXPECT_EQ(a->char_, U'A');
    EXPECT_EQ(a->horizontal_advance, 10);
    EXPECT_EQ(b->y0, a->y0);
    EXPECT_GT(b->x0, a->x0 + a->width);
    EXPECT_FLOAT_EQ(a->uv0[0], a->x0 / 4096.0f);
    EXPECT_FLOAT_EQ(a->uv1[1], (a->y0 + a->height) / 4096.0f);
    // The box's texels hold white with coverage in alpha.
    const uint8_t* texel = page->bitmap.data.data() + (int64_t(a->y0 + 2) * 4096 + int64_t(a->x0 + 2)) * 4;
    EXPECT_EQ(texel[0], 255);
    EXPECT_GT(texel[3], 0);
}

TEST_F(Glyph_Test, MissingCodePointGivesGlyphZeroAndIndexLookupFindsItsCodePoint) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    ASSERT_NE(font, nullptr);
    const Glyph_Data* missing = find_or_create_glyph(font, U'\u4E2D');
    EXPECT_EQ(missing->glyph_id, 0);
    EXPECT_EQ(font->glyph_lookup_by_rune.at(U'\u4E2D'), missing);

    // A glyph no code point maps to (the f_i ligature, after the ASCII range).
    const Glyph_Data* ligature = find_or_create_glyph_from_index(font, 96, 0);
    EXPECT_EQ(ligature->char_, 0u);
    EXPECT_EQ(font->glyph_lookup_by_id.at(96), ligature);

    // A glyph reached by index alone gets its code point from the charmap.
    Font_Load_Result mono = load_builtin("DejaVuSansMono.ttf", 14);
    ASSERT_TRUE(mono.ok);
    const uint16_t e_acute = uint16_t(FT_Get_Char_Index(mono.font->ft_face, 0xE9));
    ASSERT_NE(e_acute, 0);
    EXPECT_EQ(find_or_create_glyph_from_index(mono.font, e_acute, 0)->char_, U'\u00E9');
}

}  // namespace
}  // namespace tessel_renderer
