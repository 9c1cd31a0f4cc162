#pragma once
// Reads back the text a harness frame drew. Each glyph quad's place in the glyph atlas
// names its character and font; the reader learns the places once by drawing the
// printable ASCII characters in every font of the style's slots. The harness font has a
// fixed advance, so a step of two advances between glyphs is a blank. Texts drawn in their
// own clip rectangles (control texts) never join.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"

namespace tessel_harness {

// Consecutive glyph quads of one colour and font on one line.
struct Glyph_Run {
    std::string text;
    tessel::Color color;
    const tessel_renderer::Font* font = nullptr;
    float x = 0, y = 0;  // the first glyph's quad
};

class Glyph_Reader {
public:
    // Call outside a frame, once the fonts are in their slots: it draws into the draw list
    // and empties it again.
    explicit Glyph_Reader(Harness& h) : list_(*h.draw_list()) {
        tessel::Context* ctx = h.ctx();
        for (tessel_renderer::Font* font : ctx->style.fonts) {
            if (font == nullptr || advances_.count(font) > 0) continue;
            advances_[font] = tessel_renderer::measure_text(font, "x");
            for (char c = ' '; c <= '~'; ++c) {
                tessel_renderer::reset_draw_list(&list_);
                tessel_renderer::add_text(&ctx->renderer, font, std::string(1, c), {0, 100}, {255, 255, 255, 255});
                for (const Decoded_Primitive& p : decode_primitives(list_))
                    if (p.kind == tessel_renderer::Prim_Kind::Rect_Textured) glyphs_[key(p)] = {c, font};
            }
        }
        tessel_renderer::reset_draw_list(&list_);
    }

    // The glyph runs of the frame so far, in drawing order; icons are no glyphs, and a glyph
    // the reader does not know reads "?".
    std::vector<Glyph_Run> runs() const {
        std::vector<Glyph_Run> out;
        float last_x = 0, last_y = 0;
        uint32_t last_clip = 0;
        for (const Decoded_Primitive& p : decode_primitives(list_)) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured || p.texture == uint32_t(tessel::Texture_Id::Icons))
                continue;
            const auto& quad = record_of<tessel_renderer::Rect_Textured_Record>(list_, p);
            const auto found = glyphs_.find(key(p));
            const Glyph glyph = found == glyphs_.end() ? Glyph{} : found->second;
            bool joins = false, blank = false;
            if (!out.empty() && same(out.back().color, quad.color) && out.back().font == glyph.font && glyph.font &&
                quad.clip == last_clip) {
                const float advance = advances_.at(glyph.font);
                const float dx = quad.position.x - last_x, dy = quad.position.y - last_y;
                // A blank's quad, where the font draws one, sits elsewhere in the line's height.
                joins = (std::abs(dy) < advance || glyph.c == ' ') && dx > advance / 2 && dx <= advance * 2.5f;
                blank = dx > advance * 1.5f;
            }
            if (joins) {
                if (blank) out.back().text += ' ';
                out.back().text += glyph.c;
            } else {
                out.push_back({std::string(1, glyph.c), quad.color, glyph.font, quad.position.x, quad.position.y});
            }
            last_x = quad.position.x;
            if (glyph.c != ' ' || !joins) last_y = quad.position.y;
            last_clip = quad.clip;
        }
        return out;
    }

    // The texts of the runs in a colour.
    std::vector<std::string> texts(tessel::Color color) const {
        std::vector<std::string> out;
        for (const Glyph_Run& run : runs())
            if (same(run.color, color)) out.push_back(run.text);
        return out;
    }

    // The first run with this text, or null.
    const Glyph_Run* find(std::string_view text) const {
        last_runs_ = runs();
        for (const Glyph_Run& run : last_runs_)
            if (run.text == text) return &run;
        return nullptr;
    }

    static bool same(tessel::Color a, tessel::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

private:
    struct Glyph {
        char c = '?';
        const tessel_renderer::Font* font = nullptr;
    };
    std::pair<float, float> key(const Decoded_Primitive& p) const {
        const auto& quad = record_of<tessel_renderer::Rect_Textured_Record>(list_, p);
        return {quad.uv0.x, quad.uv0.y};
    }

    tessel_renderer::Draw_List& list_;
    std::map<std::pair<float, float>, Glyph> glyphs_;
    std::map<const tessel_renderer::Font*, float> advances_;
    mutable std::vector<Glyph_Run> last_runs_;
};

}  // namespace tessel_harness
