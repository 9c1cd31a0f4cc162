// Ligature substitution on a companion font's pending run. Only ligatures are applied;
// the single and multiple substitutions read from GSUB are kept but unused.

#include "tessel/renderer/font.h"

namespace tessel_renderer {

namespace {

// The ligature that starts at run[s], with how many glyphs it swallows after it.
struct Ligature_Match {
    const Font_Ligature_Table* ligature = nullptr;
    size_t components = 0;
};

// Tries every lookup and subtable in order and returns the first ligature whose components match
// the glyphs right after run[s]; within a set, the font's listed order decides. Subtables without
// ligature sets or coverage are skipped, as is a first glyph outside the coverage.
Ligature_Match match_ligature(const Font_Feature& feature, std::span<Glyph_Data* const> run, size_t s) {
    for (const Font_Lookup_Table& lookup : feature.lookup_tables) {
        for (const Font_Lookup_Subtable& subtable : lookup.subtables) {
            const auto* sets = std::get_if<Font_Sequence_Ligature_Sets>(&subtable.variant);
            if (sets == nullptr || !subtable.coverage_table) continue;
            std::optional<int32_t> index = get_index_in_coverage_table(*subtable.coverage_table, run[s]->glyph_id);
            if (!index || *index < 0 || size_t(*index) >= sets->sets.size()) continue;
            for (const Font_Ligature_Table& ligature : sets->sets[*index].ligatures) {
                const size_t k = ligature.components.size();
                // The caller keeps s below run.size() - 1, so this cannot wrap. It skips ligatures
                // with more components than the glyphs left in the run.
                if (run.size() - s - 1 < k) continue;
                bool equal = true;
                for (size_t c = 0; c < k && equal; ++c) equal = run[s + 1 + c]->glyph_id == ligature.components[c];
                if (equal) return {&ligature, k};
            }
        }
    }
    return {};
}

}  // namespace

void accumulate_glyphs_to_font(Font* font) {
    Font* companion = font->latin_font;
    if (companion == nullptr) return;
    std::vector<Glyph_Data*>& run = companion->temp_glyphs;
    if (run.empty()) return;
    if (const Font_Feature* ligatures = companion->feature_ligatures) {
        // The last glyph is never tried as a start. After a substitution s moves past the new
        // glyph, so a ligature never becomes the first component of another. For example, with ffi
        // listed for f followed by (f, i), the run f f i becomes ffi in one step.
        for (size_t s = 0; s + 1 < run.size(); ++s) {
            Ligature_Match match = match_ligature(*ligatures, run, s);
            if (match.ligature == nullptr) continue;
            Glyph_Data* replacement = find_or_create_glyph_from_index(companion, match.ligature->glyph_id_to_substitute, 0);
            // The ligature takes the character of its first component.
            replacement->char_ = run[s]->char_;
            run[s] = replacement;
            run.erase(run.begin() + ptrdiff_t(s + 1), run.begin() + ptrdiff_t(s + 1 + match.components));
        }
    }
    // The run is appended whether or not anything was substituted, and the companion's run is then
    // emptied.
    font->temp_glyphs.insert(font->temp_glyphs.end(), run.begin(), run.end());
    run.clear();
}

}  // namespace tessel_renderer
