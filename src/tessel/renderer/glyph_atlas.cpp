// Glyph lookup, rasterisation and shelf packing into shared atlas pages.
//
// Pages are never uploaded here: placing a glyph marks its page dirty, and the text
// drawer uploads a dirty page before it first uses it in a frame.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tessel/renderer/font.h"
#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

namespace {

// Integer part from the high bits, fraction from the low six bits over 64. For example, 672 gives
// 10 + 32/64 = 10.5, and -32 gives -1 + 32/64 = -0.5.
float from_26_6(FT_Pos v) { return float(v >> 6) + float(v & 63) / 64.0f; }

// The first code point the charmap maps to the index; 0 when none does.
char32_t rune_of_index(FT_Face face, FT_UInt glyph_index) {
    FT_UInt index = 0;
    // `FT_Get_First_Char` and `FT_Get_Next_Char` set `index` to 0 when the charmap is exhausted,
    // which ends the walk after every code has been checked.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
        if (index == glyph_index) return char32_t(code);
    return 0;
}

Font_Atlas* open_atlas_page(Font_Library* library) {
    auto atlas = std::make_unique<Font_Atlas>();
    atlas->library = library;
    // A new page has the library's page size and starts with every RGBA byte blank.
    atlas->bitmap = create_image_blank(int32_t(library->atlas_width), int32_t(library->atlas_height),
                                       Channel_Kind::RGBA);
    const Renderer* renderer = library->renderer;
    // The GPU texture is made only when a renderer with a back end is attached. Otherwise, or if
    // creation fails, the page keeps the default value of `texture`.
    if (renderer != nullptr && renderer->backend != nullptr)
        atlas->texture = renderer->backend
                             ->texture_create(renderer->ctx, atlas->bitmap, Texture_Filter::LINEAR,
                                              Texture_Wrap::CLAMP, "Font Atlas", std::source_location::current())
                             .texture;
    library->atlases.push_back(std::move(atlas));
    // Pages are held by `unique_ptr`, so this pointer stays valid as more pages are added.
    return library->atlases.back().get();
}

// White texels with the glyph's coverage as alpha.
void copy_glyph_to_bitmap(Font_Atlas* atlas, const Glyph_Data& glyph, const FT_Bitmap& bitmap) {
    // Other pixel modes are not copied, so their placed area keeps whatever the page already held.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int64_t pitch = std::abs(bitmap.pitch);
    const int64_t page_width = atlas->bitmap.width;
    for (int64_t row = 0; row < int64_t(bitmap.rows); ++row) {
        for (int64_t col = 0; col < int64_t(bitmap.width); ++col) {
            uint8_t coverage;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                coverage = bitmap.buffer[row * pitch + col];
            } else {
                // Mono packs eight pixels per byte, leftmost in the top bit. Column 10 reads byte
                // 1, bit 7 - 2 = 5.
                coverage = (bitmap.buffer[row * pitch + col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
            }
            uint8_t* texel = atlas->bitmap.data.data() +
                             ((int64_t(glyph.y0) + row) * page_width + int64_t(glyph.x0) + col) * 4;
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = coverage;
        }
    }
}

}  // namespace

Font_Line* find_line_in_atlas(Font_Atlas* atlas, int32_t width, int32_t height) {
    const int32_t page_width = atlas->bitmap.width, page_height = atlas->bitmap.height;
    // A glyph goes only on a shelf at most about 1.43 times its height.
    for (const std::unique_ptr<Font_Line>& line : atlas->lines)
        if (line->height >= height && height >= line->height * 7 / 10 && page_width - line->x >= width)
            return line.get();
    const int32_t remaining = page_height - atlas->line_cursor_y;
    // Too few rows below the last shelf, or the glyph is wider than the page.
    if (remaining < height || width > page_width) return nullptr;
    auto line = std::make_unique<Font_Line>();
    line->atlas = atlas;
    line->y = atlas->line_cursor_y;
    // 10% headroom for later, slightly taller glyphs (a glyph 20 tall opens a shelf 22 tall), cut
    // to the rows that remain.
    line->height = std::min(height * 11 / 10, remaining);
    atlas->line_cursor_y = int16_t(atlas->line_cursor_y + line->height + 1);  // one empty row between shelves
    atlas->lines.push_back(std::move(line));
    return atlas->lines.back().get();
}

Font_Line* get_font_line(Font_Library* library, int32_t width, int32_t height) {
    // Pages are tried in the order they were opened, and the first shelf that fits wins.
    for (const std::unique_ptr<Font_Atlas>& atlas : library->atlases)
        if (Font_Line* line = find_line_in_atlas(atlas.get(), width, height)) return line;
    // What does not fit an empty page never will: do not open pages for it.
    if (width > library->atlas_width || height > library->atlas_height) return nullptr;
    return find_line_in_atlas(open_atlas_page(library), width, height);
}

Glyph_Data* find_or_create_glyph_from_index(Font* font, uint16_t glyph_index, char32_t rune) {
    // Glyphs are cached per font by glyph index, so a glyph is rasterised only once.
    if (auto it = font->glyph_lookup_by_id.find(glyph_index); it != font->glyph_lookup_by_id.end())
        return it->second;
    FT_Face face = font->ft_face;
    // Callers without a code point get the first one the charmap maps to this index, or 0.
    if (rune == 0) rune = rune_of_index(face, glyph_index);

    auto owned = std::make_unique<Glyph_Data>();
    Glyph_Data* glyph = owned.get();
    glyph->char_ = rune;
    glyph->glyph_id = glyph_index;
    // The face is shared between sizes, and a substitution reaches here without the
    // code-point path having set this font's size.
    set_face_size(font);
    // The first load, without rendering, supplies the advance and bearing.
    if (FT_Load_Glyph(face, glyph_index, FT_LOAD_DEFAULT) == 0) {
        glyph->horizontal_advance = from_26_6(face->glyph->metrics.horiAdvance);
        glyph->horizontal_bearing = from_26_6(face->glyph->metrics.horiBearingX);
    }
    // The second load renders the bitmap whose size picks the shelf.
    if (FT_Load_Glyph(face, glyph_index, FT_LOAD_RENDER | FT_LOAD_COLOR) == 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        glyph->width = from_26_6(m.width);
        glyph->height = from_26_6(m.height);
        glyph->horizontal_ascent = from_26_6(m.horiBearingY);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Font_Library* library = font->library;
        // When no shelf can take the bitmap, the glyph keeps its metrics but gets no atlas
        // position.
        if (Font_Line* line = get_font_line(library, int32_t(bitmap.width), int32_t(bitmap.rows))) {
            Font_Atlas* atlas = line->atlas;
            const float page_width = float(atlas->bitmap.width), page_height = float(atlas->bitmap.height);
            glyph->x0 = line->x;
            glyph->y0 = line->y;
            glyph->atlas = atlas;
            // Texture coordinates are the glyph's corners divided by the page's size in pixels.
            glyph->uv0[0] = glyph->x0 / page_width;
            glyph->uv0[1] = glyph->y0 / page_height;
            glyph->uv1[0] = (glyph->x0 + glyph->width) / page_width;
            glyph->uv1[1] = (glyph->y0 + glyph->height) / page_height;
            copy_glyph_to_bitmap(atlas, *glyph, bitmap);
            line->x = int16_t(line->x + bitmap.width + 1);  // one empty column between neighbours
            // Marks the page for upload by the text drawer.
            atlas->dirty = true;
        }
    }
    // Failed loads are cached too, so they are not retried.
    font->glyph_lookup_by_rune[rune] = glyph;
    font->glyph_lookup_by_id[glyph_index] = glyph;
    font->glyphs.push_back(std::move(owned));
    return glyph;
}

Glyph_Data* find_or_create_glyph(Font* font, char32_t rune) {
    // Rune 0 skips the cache by code point.
    if (rune > 0)
        if (auto it = font->glyph_lookup_by_rune.find(rune); it != font->glyph_lookup_by_rune.end()) return it->second;
    set_face_size(font);
    if (rune > 0) {
        FT_UInt index = FT_Get_Char_Index(font->ft_face, rune);
        // Index 0 in the low 16 bits means the charmap has no glyph for this rune.
        if ((index & 0xFFFF) != 0) return find_or_create_glyph_from_index(font, uint16_t(index), rune);
        // Fallbacks are tried in list order. Entries that name this font, no font, or no ranges
        // are skipped.
        for (const Font_Fallback_Ranges& fallback : font->fallback_ranges) {
            if (fallback.font == font || fallback.font == nullptr || fallback.ranges.empty()) continue;
            for (auto [first, last] : fallback.ranges) {
                if (rune < first || rune > last) continue;
                set_face_size(fallback.font);
                FT_UInt fallback_index = FT_Get_Char_Index(fallback.font->ft_face, rune);
                if ((fallback_index & 0xFFFF) != 0)
                    return find_or_create_glyph_from_index(fallback.font, uint16_t(fallback_index), rune);
            }
        }
    }
    // No font maps the rune: this font's glyph index 0 stands in, carrying the rune.
    return find_or_create_glyph_from_index(font, 0, rune);
}

}  // namespace tessel_renderer
