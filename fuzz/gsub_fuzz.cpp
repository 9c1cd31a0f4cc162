// The GSUB reader on arbitrary bytes: header, FeatureList, the nine named features and
// their coverage lookups. Corpus: the GSUB tables of the test and built-in fonts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "tessel/renderer/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessel_renderer;
    std::span<const uint8_t> bytes(data, size);
    Font font;
    // Features are walked only when the GSUB read succeeds; any of the nine feature slots may be
    // null, and a null slot is skipped.
    if (read_gsub(&font, bytes)) {
        for (const Font_Feature* feature : {font.feature_small_caps, font.feature_ligatures,
                                            font.feature_discretionary_ligatures, font.feature_swashes,
                                            font.feature_lining_numbers, font.feature_case_sensitive_forms,
                                            font.feature_small_caps_from_caps, font.feature_superscript,
                                            font.feature_subscript}) {
            if (feature == nullptr) continue;
            // Every subtable that has a coverage table is probed at glyphs 0, 1, 70 and 0xFFFF, so
            // the lookup is tried at both ends of the 16-bit glyph range.
            for (const Font_Lookup_Table& lookup : feature->lookup_tables)
                for (const Font_Lookup_Subtable& subtable : lookup.subtables)
                    if (subtable.coverage_table)
                        for (uint16_t glyph : {uint16_t(0), uint16_t(1), uint16_t(70), uint16_t(0xFFFF)})
                            get_index_in_coverage_table(*subtable.coverage_table, glyph);
        }
    }
    // The raw input is also read directly as a coverage table in both byte orders, whether or not
    // the GSUB read succeeded.
    for (bool big_endian : {true, false}) read_coverage_table(bytes, big_endian);
    return 0;
}
