// Text to glyph runs, measuring with kerning, and caret hit-testing. The text drawer
// uses the same conversion and kerning, so measured and drawn widths agree.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "runtime/context.h"
#include "tessel/renderer/font.h"

namespace tessel_renderer {

namespace {

// Returned for any invalid UTF-8, and by next_rune past the end of the text.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Code points below U+0250, or from U+2000 to U+218F, count as Latin. text_draw.cpp tests the same
// ranges in decimal.
bool is_latin(char32_t c) { return c < 0x250 || (c >= 0x2000 && c <= 0x218F); }

// Only digits, ASCII letters and quote marks may open a run in the companion font. Other Latin
// characters, such as spaces, join only a run that is already open.
bool starts_companion_run(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"';
}

void add_glyph_to_temporaries(Font* font, Glyph_Data* glyph) {
    font->temp_glyphs.push_back(glyph);
    font->temp_glyphs_width_in_pixels += glyph->horizontal_advance;
    // Glyph id 0 is the face's missing glyph, so the conversion is marked as failed.
    if (glyph->glyph_id == 0) font->glyph_conversion_failed = true;
}

void clear_temporaries(Font* font, size_t room) {
    font->glyph_conversion_failed = false;
    font->temp_glyphs.clear();
    // One slot per byte is enough, since each decoded rune consumes at least one byte.
    font->temp_glyphs.reserve(room);
}

// The code point after the one at `at`; U+FFFD at the end of the text.
char32_t next_rune(std::string_view text, size_t at) {
    if (at >= text.size()) return REPLACEMENT_CHARACTER;
    return decode_utf8(text.substr(at)).rune;
}

float kerning_x_between(Font* font, const Glyph_Data* left, const Glyph_Data* right) {
    if (left == nullptr || right == nullptr) return 0;
    // A missing neighbour contributes no kerning.
    return glyph_kerning(font, left, right).x;
}

}  // namespace

// Returns the rune and the bytes it used. Any invalid sequence consumes exactly one byte, so
// decoding resumes at the next byte. Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9, length 2.
Decoded_Rune decode_utf8(std::string_view text) {
    if (text.empty()) return {REPLACEMENT_CHARACTER, 0};
    // Reading past the end yields 0, which fails the continuation range check, so truncated
    // sequences become U+FFFD of length 1.
    const auto byte = [&](size_t i) { return i < text.size() ? uint8_t(text[i]) : uint8_t(0); };
    const uint8_t b0 = byte(0);
    if (b0 < 0x80) return {b0, 1};
    int length;
    char32_t rune;
    uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    // Leads C0 and C1 would be overlong two-byte forms, and F5 and above exceed U+10FFFF; all of
    // these fall to the final branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, rune = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, rune = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;  // no overlong forms
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, rune = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {REPLACEMENT_CHARACTER, 1};
    }
    for (int i = 1; i < length; ++i) {
        const uint8_t b = byte(size_t(i));
        // Only the second byte has a narrowed range; later bytes must lie in 80 to BF.
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {REPLACEMENT_CHARACTER, 1};
        rune = rune << 6 | (b & 0x3F);
    }
    return {rune, length};
}

// FreeType reports kerning in 26.6 fixed point, in DEFAULT mode, and this splits it into whole and
// fractional pixels. Example: -70 gives (-70 >> 6) + 58 / 64 = -1.09375. A missing face, no
// kerning table or a FreeType error gives zero.
Kerning glyph_kerning(Font* font, const Glyph_Data* left, const Glyph_Data* right) {
    FT_Face face = font->ft_face;
    if (face == nullptr || !FT_HAS_KERNING(face)) return {};
    FT_Vector k;
    if (FT_Get_Kerning(face, left->glyph_id, right->glyph_id, FT_KERNING_DEFAULT, &k) != 0) return {};
    return {float(k.x & 63) / 64.0f + float(k.x >> 6), float(k.y & 63) / 64.0f + float(k.y >> 6)};
}

// Fills font->temp_glyphs for text, skipping code point 0. With a latin_font companion, runs of
// Latin text collect in the companion's temporaries and go through accumulate_glyphs_to_font
// before the next main-font glyph and at the end.
void convert_to_temp_glyphs(Font* font, std::string_view text) {
    Font* companion = font->latin_font;
    clear_temporaries(font, text.size());
    if (companion != nullptr) clear_temporaries(companion, text.size());
    if (text.empty()) return;
    font->temp_glyphs_width_in_pixels = 0;
    bool all_latin = true;

    for (size_t at = 0; at < text.size();) {
        Decoded_Rune decoded = decode_utf8(text.substr(at));
        at += size_t(decoded.length);
        const char32_t c = decoded.rune;
        if (c == 0) continue;
        if (companion != nullptr) {
            const bool latin = is_latin(c);
            bool joins = false;
            if (latin && font->use_other_font_for_latin_always) {
                // With no open run, only starts_companion_run characters join. With a run open,
                // any Latin character joins except a space before non-Latin text. At the end of
                // the text next_rune gives U+FFFD, so a trailing space stays with the main font.
                joins = companion->temp_glyphs.empty() ? starts_companion_run(c)
                                                       : !(c == ' ' && !is_latin(next_rune(text, at)));
            }
            if (joins) {
                add_glyph_to_temporaries(companion, find_or_create_glyph(companion, c));
                continue;
            }
            // Flushes the companion run first so glyph order matches text order.
            accumulate_glyphs_to_font(font);
        }
        add_glyph_to_temporaries(font, find_or_create_glyph(font, c));
        if (!is_latin(c)) all_latin = false;
    }

    if (companion != nullptr) {
        // Outside "always" mode, all-Latin text is converted entirely by the companion and the
        // main font's glyphs are dropped.
        if (all_latin && !font->use_other_font_for_latin_always) {
            convert_to_temp_glyphs(companion, text);
            font->temp_glyphs.clear();
        }
        accumulate_glyphs_to_font(font);
    }
}

// Adds each glyph's advance plus its kerning against the previous entry. The test font at size 20
// advances 10 per character, so 13 characters measure 130.
float measure_text(Font* font, std::string_view text) {
    convert_to_temp_glyphs(font, text);
    if (font->ft_face == nullptr) return 0;
    // The face size is set before any kerning query, so FreeType answers at this font's size.
    set_face_size(font);
    float width = 0;
    const std::vector<Glyph_Data*>& run = font->temp_glyphs;
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i] == nullptr) continue;
        width += run[i]->horizontal_advance;
        if (i > 0) width += kerning_x_between(font, run[i - 1], run[i]);
    }
    return width;
}

// Entries 1 to n hold the pen x after each glyph, computed the same way as measure_text. The span
// lives in the temp allocator.
std::span<float> string_positions_at_codepoints(Font* font, std::string_view text) {
    convert_to_temp_glyphs(font, text);
    if (font->ft_face != nullptr) set_face_size(font);
    const std::vector<Glyph_Data*>& run = font->temp_glyphs;
    size_t glyphs = 0;
    for (const Glyph_Data* g : run) glyphs += g != nullptr;
    std::span<float> positions = runtime::temp_allocator().alloc_array<float>(glyphs + 1);
    float x = 0;
    size_t k = 1;
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i] == nullptr) continue;
        x += run[i]->horizontal_advance;
        if (i > 0) x += kerning_x_between(font, run[i - 1], run[i]);
        positions[k++] = x;
    }
    return positions;
}

// Picks the glyph boundary nearest x; the strict < keeps the lower index on ties. For "abc" at 10
// pixels per glyph, x = 5 ties 0 and 10 and gives 0, while x = 6 gives 1. The boundary count is
// then walked in runes to find the byte offset, so "é" yields 2.
int64_t byte_index_at_x(Font* font, std::string_view text, float x) {
    std::span<const float> positions = string_positions_at_codepoints(font, text);
    size_t nearest = 0;
    for (size_t k = 1; k < positions.size(); ++k)
        if (std::fabs(x - positions[k]) < std::fabs(x - positions[nearest])) nearest = k;
    size_t at = 0;
    for (size_t k = 0; k < nearest && at < text.size(); ++k) at += size_t(decode_utf8(text.substr(at)).length);
    return int64_t(std::min(at, text.size()));
}

}  // namespace tessel_renderer
