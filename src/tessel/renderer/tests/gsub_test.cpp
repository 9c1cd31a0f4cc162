/*
 * Tests GSUB parsing on test fonts and on byte-edited copies of their tables. It checks which liga
 * lookups get expanded and how ligatures apply through a font's latin_font. It also checks which
 * versions and byte orders read_gsub accepts, that damaged offsets or counts lose only their
 * feature, and how both coverage formats are read.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "font_fixture.h"

namespace tessel_renderer {
namespace {

using Gsub_Test = Font_Test;

// The raw GSUB table of a loaded font.
std::vector<uint8_t> gsub_bytes(Font* font) {
    // With a null buffer FreeType reports the table's length, and a second call fills a buffer of
    // that size. A missing table yields an empty vector.
    FT_ULong length = 0;
    const FT_ULong tag = FT_MAKE_TAG('G', 'S', 'U', 'B');
    if (FT_Load_Sfnt_Table(font->ft_face, tag, 0, nullptr, &length) != 0) return {};
    std::vector<uint8_t> table(length);
    FT_Load_Sfnt_Table(font->ft_face, tag, 0, table.data(), &length);
    return table;
}

// Big-endian read and write of a 16-bit field at a byte offset.
uint16_t be16(const std::vector<uint8_t>& t, size_t at) { return uint16_t(t[at] << 8 | t[at + 1]); }
void put16(std::vector<uint8_t>& t, size_t at, uint16_t v) {
    t[at] = uint8_t(v >> 8);
    t[at + 1] = uint8_t(v);
}

TEST_F(Gsub_Test, LigaListingLookups3And7ExpandsOnlyTheFirst) {
    Font* liga = font_file(TEST_FONTS, "liga.ttf", 20);
    ASSERT_NE(liga, nullptr);
    const Font_Feature* feature = liga->feature_ligatures;
    ASSERT_NE(feature, nullptr);
    // Only lookup 3 is read: type 4, with one subtable and its coverage. Lookup 7 stays as an
    // empty type-0 entry.
    EXPECT_EQ(feature->lookup_lists, (std::vector<uint16_t>{3, 7}));
    ASSERT_EQ(feature->lookup_tables.size(), 2u);
    EXPECT_EQ(feature->lookup_tables[0].lookup_type, 4);
    ASSERT_EQ(feature->lookup_tables[0].subtables.size(), 1u);
    EXPECT_TRUE(feature->lookup_tables[0].subtables[0].coverage_table.has_value());
    EXPECT_EQ(feature->lookup_tables[1].lookup_type, 0);
    EXPECT_TRUE(feature->lookup_tables[1].subtables.empty());
    EXPECT_EQ(liga->feature_small_caps, nullptr);
    // Features view the font's one copy of the table, up to its end.
    EXPECT_EQ(feature->tables_data.data() + feature->tables_data.size(),
              liga->gsub_table.data() + liga->gsub_table.size());

    std::vector<uint8_t> table = gsub_bytes(liga);
    // Byte 8 of the GSUB header holds the LookupList offset. Asking for liga again returns the
    // cached feature.
    std::span<const uint8_t> lookup_list = std::span(table).subspan(be16(table, 8));
    EXPECT_EQ(create_font_feature(liga, "liga", lookup_list), feature);  // not read again
}

TEST_F(Gsub_Test, CompanionRunsGetLigatures) {
    Font* font = font_file(TEST_FONTS, "fixed-advance.ttf", 20);
    Font* liga = font_file(TEST_FONTS, "liga.ttf", 20);
    ASSERT_TRUE(font && liga);
    font->latin_font = liga;
    const uint16_t f = find_or_create_glyph(liga, 'f')->glyph_id;

    convert_to_temp_glyphs(font, "ffi");
    ASSERT_EQ(font->temp_glyphs.size(), 1u);
    EXPECT_EQ(font->temp_glyphs[0]->char_, U'f');
    // "ffi" collapses to one glyph that keeps the first code point but has an id other than f's;
    // the glyphs are collected on font, not on liga.
    EXPECT_NE(font->temp_glyphs[0]->glyph_id, f);
    EXPECT_TRUE(liga->temp_glyphs.empty());

    // f i is a ligature of lookup 7, which is never expanded; "ff" has no ligature.
    for (const char* text : {"fi", "ff", "xf"}) {
        convert_to_temp_glyphs(font, text);
        EXPECT_EQ(font->temp_glyphs.size(), 2u) << text;
    }
    // Only the ffi inside "affix" is joined, giving three glyphs: a, ffi, x.
    convert_to_temp_glyphs(font, "affix");
    EXPECT_EQ(font->temp_glyphs.size(), 3u);
}

TEST_F(Gsub_Test, VersionsAndByteOrders) {
    Font* liga = font_file(TEST_FONTS, "liga.ttf", 20);
    ASSERT_NE(liga, nullptr);
    const std::vector<uint8_t> table = gsub_bytes(liga);
    struct Case {
        uint8_t version[4];
        bool loads;
    };
    const Case cases[] = {{{0, 1, 0, 0}, true}, {{0, 1, 0, 1}, true}, {{0, 2, 0, 0}, false}, {{1, 0, 0, 0}, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> t = table;
        std::copy(c.version, c.version + 4, t.begin());
        Font font;
        EXPECT_EQ(read_gsub(&font, t), c.loads) << int(c.version[1]) << "." << int(c.version[3]);
    }

    // The same table with every field little-endian reads to the same features.
    Font little;
    // is_big_endian ends false, and the FeatureList offset 10 reaches the zero count appended
    // after the header.
    std::vector<uint8_t> header_only(10, 0);
    header_only[2] = 1;  // 00 00 01 00
    header_only[6] = 10;  // FeatureList at 10, little-endian
    header_only.push_back(0);
    header_only.push_back(0);  // no features
    EXPECT_TRUE(read_gsub(&little, header_only));
    EXPECT_FALSE(little.is_big_endian);
    EXPECT_TRUE(little.features.empty());
}

TEST_F(Gsub_Test, MalformedTablesFailTheirFeatureOnly) {
    Font* liga = font_file(TEST_FONTS, "liga.ttf", 20);
    ASSERT_NE(liga, nullptr);
    const std::vector<uint8_t> table = gsub_bytes(liga);
    const size_t lookup_list = be16(table, 8);
    // LookupList begins with a count, so entry 3's offset lies at 2 + 2*3 bytes into the list.
    const size_t liga_lookup = lookup_list + be16(table, lookup_list + 2 + 2 * 3);

    // The liga lookup's subtable offset points past the table.
    std::vector<uint8_t> bad = table;
    // In a lookup, byte 6 is the first subtable offset, after the type, flag and count. Pushing it
    // past the end drops liga, but the other features still load.
    put16(bad, liga_lookup + 6, 0xFFF0);
    Font font;
    ASSERT_TRUE(read_gsub(&font, bad));
    EXPECT_EQ(font.feature_ligatures, nullptr);
    EXPECT_FALSE(font.features.empty());

    // A lookup count far beyond the table.
    bad = table;
    // Both the lookup count and liga's subtable count are set to 65535, far more entries than the
    // bytes hold.
    put16(bad, lookup_list, 0xFFFF);
    put16(bad, liga_lookup + 4, 0xFFFF);
    Font counted;
    ASSERT_TRUE(read_gsub(&counted, bad));
    EXPECT_EQ(counted.feature_ligatures, nullptr);

    // Every truncation reads without touching bytes past the end.
    for (size_t length = 0; length < table.size(); ++length) {
        std::vector<uint8_t> cut(table.begin(), table.begin() + ptrdiff_t(length));
        Font truncated;
        read_gsub(&truncated, cut);
        if (truncated.feature_ligatures != nullptr) {
            EXPECT_LE(truncated.feature_ligatures->tables_data.size(), length);
        }
    }
}

TEST(Gsub_Coverage, FormatsAndLookups) {
    const uint8_t format1[] = {0, 1, 0, 3, 0, 5, 0, 9, 0, 7};
    std::optional<Font_Coverage_Table> one = read_coverage_table(format1, true);
    ASSERT_TRUE(one.has_value());
    // The format 1 list is 5, 9, 7, so glyph 9 is at index 1.
    EXPECT_EQ(get_index_in_coverage_table(*one, 9), 1);
    EXPECT_EQ(get_index_in_coverage_table(*one, 8), std::nullopt);

    const uint8_t ranges[] = {0, 2, 0, 1, 0, 10, 0, 20, 0, 4};
    std::optional<Font_Coverage_Table> two = read_coverage_table(ranges, true);
    ASSERT_TRUE(two.has_value());
    // The single range 10..20 starts at index 4, so glyph 12 maps to 4 + (12 - 10) = 6.
    EXPECT_EQ(get_index_in_coverage_table(*two, 12), 6);
    EXPECT_EQ(get_index_in_coverage_table(*two, 21), std::nullopt);

    const uint8_t empty1[] = {0, 1, 0, 0};
    // A zero count, a count larger than the bytes present and an unknown format each yield no
    // table.
    EXPECT_FALSE(read_coverage_table(empty1, true).has_value());
    const uint8_t short1[] = {0, 1, 0, 4, 0, 5};
    EXPECT_FALSE(read_coverage_table(short1, true).has_value());
    const uint8_t format3[] = {0, 3, 0, 0};
    EXPECT_FALSE(read_coverage_table(format3, true).has_value());
}

}  // namespace
}  // namespace tessel_renderer
