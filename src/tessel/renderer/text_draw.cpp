// The text drawer: one textured quad per glyph, with the pen on the baseline.

#include <cmath>

#include "tessel/renderer/primitives.h"
#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

namespace {

// Latin code points get the font's extra vertical offset, when it has one.
bool takes_latin_offset(char32_t c) { return c < 592 || (c >= 8192 && c <= 8591); }

}  // namespace

// Transparent text is only measured. Otherwise each glyph draws one textured quad with its top at
// the baseline pen y minus the ascent. The pen then moves by the advance plus the kerning to the
// next glyph. The result is measured from the unrounded start, so a start x of 10.4 over 40 pixels
// returns 39.6.
float add_text(Renderer* renderer, Font* font, std::string_view text, Vec2 position, Color color) {
    if (color.a == 0) return measure_text(font, text);
    if (text.empty()) return 0;
    convert_to_temp_glyphs(font, text);
    if (font->ft_face == nullptr) return 0;

    const Backend* backend = renderer->backend;
    // The pen starts on whole pixels.
    Vec2 pen{std::round(position.x), std::round(position.y)};
    set_face_size(font);
    const std::vector<Glyph_Data*>& run = font->temp_glyphs;
    const Texture* previous_texture = nullptr;
    Texture_Id texture_id = TEXTURE_NONE;
    for (size_t i = 0; i < run.size(); ++i) {
        const Glyph_Data* glyph = run[i];
        if (glyph == nullptr || glyph->atlas == nullptr || glyph->atlas->texture == nullptr) continue;
        Font_Atlas* atlas = glyph->atlas;
        // Uploads the atlas bitmap before any quad samples it.
        if (atlas->dirty) {
            backend->texture_update(renderer->ctx, atlas->texture, atlas->bitmap);
            atlas->dirty = false;
        }
        // The back end is asked for a texture id only when the atlas changes from the previous
        // glyph.
        if (atlas->texture != previous_texture) {
            texture_id = backend->texture_reference(renderer->ctx, atlas->texture).id;
            previous_texture = atlas->texture;
        }
        // An atlas whose bitmap is at most 1x1 has nothing to sample, so the glyph draws no quad.
        if (atlas->bitmap.width <= 1 && atlas->bitmap.height <= 1) continue;

        Kerning kerning;
        // Kerning toward the following glyph, applied after this quad is placed.
        if (i + 1 < run.size() && run[i + 1] != nullptr) kerning = glyph_kerning(font, glyph, run[i + 1]);
        float y = pen.y - glyph->horizontal_ascent;
        // The extra offset applies only when positive and only to Latin code points.
        if (font->y_offset_for_latin_characters > 0 && takes_latin_offset(glyph->char_))
            y += font->y_offset_for_latin_characters;
        add_rect_textured(renderer, texture_id, {pen.x + glyph->horizontal_bearing, y}, {glyph->width, glyph->height},
                          {glyph->uv0[0], glyph->uv0[1]}, {glyph->uv1[0], glyph->uv1[1]}, color);
        pen.x += glyph->horizontal_advance + kerning.x;
        pen.y += kerning.y;
    }
    return pen.x - position.x;
}

}  // namespace tessel_renderer
