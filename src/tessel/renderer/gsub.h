#pragma once
// Records read from a font's OpenType GSUB table (glyph substitutions). The font loader
// keeps the FeatureList of every font and expands nine named features into lookup
// records; of these only ligatures are applied, to runs set in a font's companion font.
//
// The reader checks every offset and count against the table: a malformed feature is
// dropped (its reference stays null), never read past the end of the bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace tessel_renderer {

struct Font;

struct Font_Range {
    int32_t start = 0, end = 0, start_coverage_index = 0;
};
struct Font_Coverage_Format1 {
    std::vector<uint16_t> glyphs;
};
struct Font_Coverage_Format2 {
    std::vector<Font_Range> range_records;
};
using Font_Coverage_Table = std::variant<Font_Coverage_Format1, Font_Coverage_Format2>;

struct Font_Single_Subst_Format_1 {
    uint16_t delta_glyph_id = 0;
};
struct Font_Single_Subst_Format_2 {
    std::vector<uint16_t> glyphs;  // substitute glyph ids
};
struct Font_Sequence_Table_Entry {
    std::vector<uint16_t> glyphs;
};
struct Font_Sequence_Table {
    std::vector<Font_Sequence_Table_Entry> entries;
};
struct Font_Ligature_Table {
    uint16_t glyph_id_to_substitute = 0;
    std::vector<uint16_t> components;  // the second and later components
};
struct Font_Ligature_Set {
    uint16_t glyph_id = 0;  // the first component
    std::vector<Font_Ligature_Table> ligatures;
};
struct Font_Sequence_Ligature_Sets {
    std::vector<Font_Ligature_Set> sets;
};

struct Font_Lookup_Subtable {
    std::optional<Font_Coverage_Table> coverage_table;
    std::variant<std::monostate, Font_Single_Subst_Format_1, Font_Single_Subst_Format_2, Font_Sequence_Table,
                 Font_Sequence_Ligature_Sets>
        variant;
};

struct Font_Lookup_Table {
    uint16_t lookup_type = 0;
    uint32_t lookup_flags = 0;
    std::vector<Font_Lookup_Subtable> subtables;
};

struct Font_Feature {
    uint32_t tag = 0;  // the tag bytes as a big-endian number
    // The GSUB table from this feature's Feature table to its end: a view of the font's
    // one copy of the table (a copy per feature would let a table of many features claim
    // memory in proportion to their count times the table's size).
    std::span<const uint8_t> tables_data;
    bool expanded = false;
    std::vector<uint16_t> lookup_lists;  // the Feature table's lookup indices
    // Same length; only the first entry is read, the others stay empty.
    std::vector<Font_Lookup_Table> lookup_tables;
};

// Keeps a copy of the table in the font and reads the header, the FeatureList and the
// nine named features from it. False
// when the table is not a GSUB table of version 1.0 or 1.1 (in either byte order); the
// font then does not load.
bool read_gsub(Font* font, std::span<const uint8_t> table);

// The first feature of the font with that tag, expanded on first use from the
// LookupList bytes. nullptr when the font has none or its tables are malformed.
Font_Feature* create_font_feature(Font* font, std::string_view tag, std::span<const uint8_t> lookup_list);

// A coverage table at the start of the bytes; none for an unknown format, a format 1
// table without glyphs, or a table that runs past the bytes.
std::optional<Font_Coverage_Table> read_coverage_table(std::span<const uint8_t> bytes, bool big_endian);
std::optional<int32_t> get_index_in_coverage_table(const Font_Coverage_Table& coverage, uint16_t glyph_id);

// Applies the companion font's ligatures to its pending run and appends the run to the
// font's own. Nothing happens for a font without companion.
void accumulate_glyphs_to_font(Font* font);

}  // namespace tessel_renderer
