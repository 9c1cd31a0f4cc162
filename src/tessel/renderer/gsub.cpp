// The GSUB reader.
//
// Every read goes through Table_Reader, which checks the offset against the bytes and
// counts the reads against a budget: offsets in a table may point at shared data, so a
// small malformed table could otherwise make the nested loops below run for billions of
// entries. A structure that fails a check fails its whole feature.

#include <algorithm>

#include "tessel/renderer/font.h"

namespace tessel_renderer {

namespace {

// Lookup type codes. read_subtable reads only these three types; a subtable of any other type
// stays empty, with no coverage and a monostate variant.
constexpr uint16_t LOOKUP_SINGLE = 1;
constexpr uint16_t LOOKUP_MULTIPLE = 2;
constexpr uint16_t LOOKUP_LIGATURE = 4;

// A view of one structure's bytes in which every read checks bounds and spends from a budget
// shared with every reader made from it by at(). Once any check fails, the shared flag stays set.
// Every later read then returns 0 or an empty array, so counts read afterwards are 0 and the loops
// that use them stop at once.
struct Table_Reader {
    std::span<const uint8_t> bytes;
    bool big_endian = true;
    int64_t* budget = nullptr;  // reads left, shared by every reader of one feature
    // Shared like budget and set by the first failing check of any reader in the same walk.
    // Callers test it after a run of reads rather than after each one.
    bool* failed = nullptr;

    bool fail() const {
        *failed = true;
        return false;
    }
    bool can_read(size_t at, size_t size) const {
        if (*failed) return false;
        // The test is written as bytes.size() - at < size so that a huge size cannot overflow a
        // sum. Every call spends one unit of budget, even for a zero size.
        if (at > bytes.size() || bytes.size() - at < size || --*budget < 0) return fail();
        return true;
    }
    uint16_t u16(size_t at) const {
        if (!can_read(at, 2)) return 0;
        uint8_t a = bytes[at], b = bytes[at + 1];
        return big_endian ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
    }
    uint32_t u32(size_t at) const {
        if (!can_read(at, 4)) return 0;
        const uint8_t* p = bytes.data() + at;
        return big_endian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                          : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // `count` u16 values from `at`; the whole array is checked before anything is kept.
    std::vector<uint16_t> u16_array(size_t at, size_t count) const {
        // One check covers the whole array, and then each element read spends one more unit, so an
        // array of count values costs count + 1. A count of 0 gives an empty vector without
        // failing, provided at is within the bytes.
        if (!can_read(at, count * 2)) return {};
        std::vector<uint16_t> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = u16(at + 2 * i);
        return values;
    }
    // The structure at `offset`, with the same byte order and budget.
    Table_Reader at(size_t offset) const {
        // The copy keeps the budget and failed pointers, so the substructure draws on the same
        // budget and reports into the same flag. The offset is taken from this reader's start, as
        // GSUB offsets are relative to their parent structure.
        Table_Reader sub = *this;
        if (offset > bytes.size()) {
            fail();
            // An out-of-range offset sets the flag and leaves an empty reader, whose reads all
            // return 0.
            sub.bytes = {};
        } else {
            sub.bytes = bytes.subspan(offset);
        }
        return sub;
    }
};

// Format 1 has its glyph count at 2 and glyph ids at 4; format 2 has its range count at 2 and
// 6-byte records (start, end, start index) at 4. An unknown format or an empty format 1 list gives
// nullopt without setting the failed flag, so the feature itself is not failed.
std::optional<Font_Coverage_Table> read_coverage(const Table_Reader& r) {
    switch (r.u16(0)) {
        case 1: {
            uint16_t count = r.u16(2);
            std::vector<uint16_t> glyphs = r.u16_array(4, count);
            if (*r.failed || glyphs.empty()) return std::nullopt;
            return Font_Coverage_Table{Font_Coverage_Format1{std::move(glyphs)}};
        }
        case 2: {
            uint16_t count = r.u16(2);
            // The whole record array is checked before reserve, so a count read from a short table
            // cannot reserve memory for records that are not there.
            if (!r.can_read(4, size_t(count) * 6)) return std::nullopt;
            Font_Coverage_Format2 ranges;
            ranges.range_records.reserve(count);
            for (size_t i = 0; i < count; ++i)
                ranges.range_records.push_back({r.u16(4 + 6 * i), r.u16(6 + 6 * i), r.u16(8 + 6 * i)});
            if (*r.failed) return std::nullopt;
            return Font_Coverage_Table{std::move(ranges)};
        }
        default: return std::nullopt;
    }
}

// The subtable has its set count at 4 and set offsets at 6. Each set lists ligature offsets
// relative to the set. Each ligature has its glyph at 0, its component count at 2 and the
// components after the first at 4.
Font_Sequence_Ligature_Sets read_ligature_sets(const Table_Reader& sub, const Font_Coverage_Format1& coverage) {
    Font_Sequence_Ligature_Sets result;
    uint16_t set_count = sub.u16(4);
    std::vector<uint16_t> set_offsets = sub.u16_array(6, set_count);
    for (size_t i = 0; i < set_offsets.size() && !*sub.failed; ++i) {
        Font_Ligature_Set set;
        // Set i belongs to coverage glyph i; a set beyond the end of the coverage list gets glyph
        // 0.
        set.glyph_id = i < coverage.glyphs.size() ? coverage.glyphs[i] : 0;
        Table_Reader set_reader = sub.at(set_offsets[i]);
        std::vector<uint16_t> ligature_offsets = set_reader.u16_array(2, set_reader.u16(0));
        for (uint16_t offset : ligature_offsets) {
            Table_Reader lig = set_reader.at(offset);
            Font_Ligature_Table ligature;
            ligature.glyph_id_to_substitute = lig.u16(0);
            uint16_t component_count = lig.u16(2);
            // The count includes the first component, which is the coverage glyph, so only count -
            // 1 glyphs are stored. A count of 0 leaves components empty.
            if (component_count > 0) ligature.components = lig.u16_array(4, component_count - 1u);
            set.ligatures.push_back(std::move(ligature));
        }
        result.sets.push_back(std::move(set));
    }
    return result;
}

// Each subtable of the three types starts with its format at 0 and its coverage offset at 2,
// relative to the subtable.
Font_Lookup_Subtable read_subtable(const Table_Reader& sub, uint16_t lookup_type) {
    Font_Lookup_Subtable subtable;
    if (lookup_type != LOOKUP_SINGLE && lookup_type != LOOKUP_MULTIPLE && lookup_type != LOOKUP_LIGATURE)
        return subtable;
    uint16_t format = sub.u16(0);
    subtable.coverage_table = read_coverage(sub.at(sub.u16(2)));
    if (lookup_type == LOOKUP_SINGLE) {
        // Format 1 keeps the 16-bit delta at 4; format 2 keeps the substitute count at 4 and the
        // substitutes at 6. Any other format leaves the variant empty but keeps the coverage.
        if (format == 1) subtable.variant = Font_Single_Subst_Format_1{sub.u16(4)};
        if (format == 2) subtable.variant = Font_Single_Subst_Format_2{sub.u16_array(6, sub.u16(4))};
    } else if (lookup_type == LOOKUP_MULTIPLE) {
        Font_Sequence_Table sequences;
        // The sequence count is at 4 and the sequence offsets at 6; each sequence has its glyph
        // count at 0 and its glyphs at 2.
        for (uint16_t offset : sub.u16_array(6, sub.u16(4))) {
            Table_Reader seq = sub.at(offset);
            sequences.entries.push_back({seq.u16_array(2, seq.u16(0))});
        }
        subtable.variant = std::move(sequences);
    } else {
        // Ligature sets are matched to coverage glyphs by position, which only format 1
        // coverage lists; other forms occur in no font we ship and stay unread.
        const auto* coverage = subtable.coverage_table ? std::get_if<Font_Coverage_Format1>(&*subtable.coverage_table)
                                                        : nullptr;
        // Returning {} also drops the coverage just read, so match_ligature skips this subtable.
        if (format != 1 || coverage == nullptr) return {};
        subtable.variant = read_ligature_sets(sub, *coverage);
    }
    return subtable;
}

uint32_t tag_number(std::string_view tag) {
    uint32_t v = 0;
    // Packs the bytes with the first in the top byte, padding a short tag with spaces, to match a
    // FeatureRecord tag read as a big-endian u32. For example, "ab" packs as "ab  ".
    for (size_t i = 0; i < 4; ++i) v = v << 8 | uint8_t(i < tag.size() ? tag[i] : ' ');
    return v;
}

// At least 65536 reads, or 16 per table byte: a 1000-byte table gets 65536 and a 10000-byte table
// gets 160000.
int64_t read_budget(size_t table_size) { return std::max<int64_t>(1 << 16, int64_t(table_size) * 16); }

}  // namespace

std::optional<Font_Coverage_Table> read_coverage_table(std::span<const uint8_t> bytes, bool big_endian) {
    int64_t budget = read_budget(bytes.size());
    bool failed = false;
    return read_coverage(Table_Reader{bytes, big_endian, &budget, &failed});
}

std::optional<int32_t> get_index_in_coverage_table(const Font_Coverage_Table& coverage, uint16_t glyph_id) {
    if (const auto* ranges = std::get_if<Font_Coverage_Format2>(&coverage)) {
        for (const Font_Range& r : ranges->range_records)
            if (r.start <= glyph_id && glyph_id <= r.end) return glyph_id - r.start + r.start_coverage_index;
        return std::nullopt;
    }
    const std::vector<uint16_t>& glyphs = std::get<Font_Coverage_Format1>(coverage).glyphs;
    // This is a linear search, so the list need not be sorted; the index is the glyph's position
    // in the list.
    auto it = std::find(glyphs.begin(), glyphs.end(), glyph_id);
    if (it == glyphs.end()) return std::nullopt;
    return int32_t(it - glyphs.begin());
}

Font_Feature* create_font_feature(Font* font, std::string_view tag, std::span<const uint8_t> lookup_list) {
    const uint32_t wanted = tag_number(tag);
    // Only the first feature with the tag is considered; an already expanded one is returned
    // without being read again.
    auto it = std::find_if(font->features.begin(), font->features.end(),
                           [&](const Font_Feature& f) { return f.tag == wanted; });
    if (it == font->features.end()) return nullptr;
    Font_Feature& feature = *it;
    if (feature.expanded) return &feature;

    // One budget covers both the Feature table and the LookupList walk.
    int64_t budget = read_budget(feature.tables_data.size() + lookup_list.size());
    bool failed = false;
    Table_Reader table{feature.tables_data, font->is_big_endian, &budget, &failed};
    Table_Reader lookups{lookup_list, font->is_big_endian, &budget, &failed};

    // The Feature table has its lookup index count at 2 and its indices at 4.
    std::vector<uint16_t> indices = table.u16_array(4, table.u16(2));
    std::vector<Font_Lookup_Table> lookup_tables(indices.size());
    if (!indices.empty()) {
        // Only the first lookup is read; the others stay empty.
        Table_Reader lookup = lookups.at(lookups.u16(2 + 2 * size_t(indices[0])));
        Font_Lookup_Table& first = lookup_tables[0];
        first.lookup_type = lookup.u16(0);
        first.lookup_flags = lookup.u16(2);
        for (uint16_t offset : lookup.u16_array(6, lookup.u16(4)))
            first.subtables.push_back(read_subtable(lookup.at(offset), first.lookup_type));
    }
    // Nothing is kept from a malformed feature, which is read (and refused) again if
    // asked for again.
    if (failed) return nullptr;
    // Only a fully read feature is marked expanded; lookup_tables keeps the same length as
    // lookup_lists.
    feature.expanded = true;
    feature.lookup_lists = std::move(indices);
    feature.lookup_tables = std::move(lookup_tables);
    return &feature;
}

bool read_gsub(Font* font, std::span<const uint8_t> bytes) {
    // Every feature's tables_data points into this copy, so the vector must not be reassigned or
    // resized while the font's features are in use.
    font->gsub_table.assign(bytes.begin(), bytes.end());
    std::span<const uint8_t> table = font->gsub_table;
    constexpr uint32_t VERSION_1_0 = 0x0001'0000, VERSION_1_1 = 0x0001'0001;
    int64_t budget = read_budget(table.size());
    bool failed = false;
    // Version 1.1 only adds a FeatureVariations offset after the fields read here.
    Table_Reader header{table, true, &budget, &failed};
    // The version is tried big-endian first and then little-endian; the byte order that matches is
    // used for every later read of this font's tables.
    uint32_t version = header.u32(0);
    if (version != VERSION_1_0 && version != VERSION_1_1) {
        header.big_endian = false;
        version = header.u32(0);
        if (version != VERSION_1_0 && version != VERSION_1_1) return false;
    }
    font->is_big_endian = header.big_endian;
    // The ScriptList offset at 4 is not read; the FeatureList offset is at 6 and the LookupList
    // offset at 8, both relative to the table start.
    const size_t feature_list_offset = header.u16(6), lookup_list_offset = header.u16(8);
    if (failed) return false;

    // A malformed FeatureList leaves the font without features; it still loads.
    Table_Reader feature_list = header.at(feature_list_offset);
    const uint16_t feature_count = feature_list.u16(0);
    // Each FeatureRecord is 6 bytes: a 4-byte tag followed by a 2-byte offset relative to the
    // FeatureList.
    if (feature_list.can_read(2, size_t(feature_count) * 6)) {
        font->features.resize(feature_count);
        for (size_t i = 0; i < feature_count; ++i) {
            Font_Feature& feature = font->features[i];
            feature.tag = feature_list.u32(2 + 6 * i);
            // The FeatureList offset is added so that tables_data starts at the Feature table
            // within the whole table. An offset at or past the end leaves tables_data empty, and
            // expanding that feature then fails.
            size_t offset = feature_list_offset + feature_list.u16(6 + 6 * i);
            if (offset < table.size()) feature.tables_data = table.subspan(offset);
        }
    }
    if (failed) font->features.clear();

    std::span<const uint8_t> lookup_list =
        lookup_list_offset <= table.size() ? table.subspan(lookup_list_offset) : std::span<const uint8_t>();
    // named and tags must stay in the same order, because entry i of one is filled from entry i of
    // the other.
    Font_Feature** named[] = {
        &font->feature_small_caps,           &font->feature_ligatures,     &font->feature_discretionary_ligatures,
        &font->feature_swashes,              &font->feature_lining_numbers, &font->feature_case_sensitive_forms,
        &font->feature_small_caps_from_caps, &font->feature_superscript,   &font->feature_subscript,
    };
    const std::string_view tags[] = {"smcp", "liga", "dlig", "swsh", "lnum", "case", "c2sc", "sups", "subs"};
    // A tag the font lacks, or a feature that fails to read, leaves its pointer null.
    for (size_t i = 0; i < std::size(tags); ++i) *named[i] = create_font_feature(font, tags[i], lookup_list);
    return true;
}

}  // namespace tessel_renderer
