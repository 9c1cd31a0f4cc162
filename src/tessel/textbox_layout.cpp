/*
 * Lays out a text box's display text for drawing and hit testing. textbox_lines splits the text
 * into byte ranges, and the other functions turn those ranges and a Textbox_Geometry into pixel
 * positions, a scroll, the byte under the mouse, the caret's line and the selection. Every
 * position is a byte offset into the display text. For a password box that text is the masked copy
 * of the same length, so offsets carry over unchanged. textbox_caret_line stores line_start and
 * line_end in the state, and a triple click in textbox_mouse_select reads them from there.
 */
#include "tessel/textbox_layout.h"

#include <algorithm>
#include <cmath>

#include "tessel/renderer/font.h"
#include "tessel/text_edit.h"
#include "tessel/text_utils.h"

namespace tessel {

namespace {

std::string_view line_text(std::string_view display, Text_Line line) {
    return display.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
}

// The boundary of a line nearest to x; every line but the last stops before its break.
int64_t line_index_at_x(tessel_renderer::Font* font, std::string_view display, const std::vector<Text_Line>& lines,
                        size_t k, float x) {
    Text_Line line = lines[k];
    int64_t index = tessel_renderer::byte_index_at_x(font, line_text(display, line), x);
    // A line that is not the last ends in its break byte. Capping the index at length - 1 keeps
    // the caret before that byte, so a click past the end of a wrapped line lands at that line's
    // end and not at the start of the next.
    if (k + 1 < lines.size()) index = std::min(index, line.length - 1);
    // An empty non-last line gives length - 1 = -1, hence the floor of 0.
    return line.start + std::max<int64_t>(index, 0);
}

}  // namespace

std::string handle_password_string(std::string_view text) {
    // Continuation bytes (10xxxxxx) stay zero and every other byte becomes '*'. So "aé", three
    // bytes, masks to '*', '*', zero.
    std::string masked(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) masked[i] = '*';
    return masked;
}

std::vector<Text_Line> textbox_lines(tessel_renderer::Font* font, std::string_view text, bool multi_line,
                                     int32_t max_width) {
    // A single-line box is one range over the whole text, with no wrapping.
    if (!multi_line) return {{0, static_cast<int64_t>(text.size())}};
    std::vector<Text_Line> lines;
    for (std::string_view line : format_to_lines(font, text, max_width)) {
        // An empty slice between two lines holds nothing a caret could reach.
        if (line.empty()) continue;
        // The pieces are views into `text`, so a piece's offset is its pointer difference from the
        // start of the text.
        lines.push_back({line.data() - text.data(), static_cast<int64_t>(line.size())});
    }
    // After a final line feed (or in an empty text) the caret has an empty line of its own.
    if (lines.empty() || text.back() == '\n') lines.push_back({static_cast<int64_t>(text.size()), 0});
    return lines;
}

Textbox_Geometry textbox_geometry(const Context* ctx, Rect rect, Rect content, bool multi_line, bool password) {
    const Style& style = ctx->style;
    Textbox_Geometry g;
    g.rect = rect;
    g.content = content;
    g.padding_x = style.size(Size_Id::Padding_X);
    g.padding_y = style.size(Size_Id::Padding_Y);
    const tessel_renderer::Font* font = style.fonts[size_t(Font_Id::Font)];
    // Without a font, line_px and baseline both come out as zero.
    double line_height = style.line_height * (font ? font->character_height : 0);
    g.line_px = static_cast<int32_t>(line_height);
    g.baseline = static_cast<int32_t>(line_height * 0.8);
    // The caret is 2 px at scale 1, rounded and never thinner than 1 px. Scale 1.25 gives
    // round(2.5) = 3; scale 0.2 gives round(0.4) = 0, raised to 1.
    g.caret_w = std::max<int32_t>(1, static_cast<int32_t>(std::round(2 * style.scale)));
    g.multi_line = multi_line;
    g.password = password;
    return g;
}

int32_t textbox_scroll(tessel_renderer::Font* font, std::string_view display, int64_t caret, int32_t old_scroll,
                       const Textbox_Geometry& g) {
    caret = std::clamp<int64_t>(caret, 0, static_cast<int64_t>(display.size()));
    int32_t p = static_cast<int32_t>(tessel_renderer::measure_text(font, display.substr(0, static_cast<size_t>(caret))));
    // The old scroll stays unless the caret x p falls left of it (the scroll drops to p) or past
    // the right padding (the scroll rises just enough). Example with padding_x 4, caret_w 1,
    // content.w 100: old 0 and p 150 give 150 + 8 + 1 - 100 = 59. The caret then back at p 30
    // gives min(59, 30) = 30.
    return std::max(0, std::max(std::min(old_scroll, p), p + 2 * g.padding_x + g.caret_w - g.content.w));
}

std::string_view textbox_line_text(std::string_view display, Text_Line line) {
    std::string_view text = line_text(display, line);
    // A line of only white space finds npos and is drawn empty.
    size_t end = text.find_last_not_of(" \t\n\r");
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

int32_t textbox_text_x(const Text_Edit_State& state, const Textbox_Geometry& g) {
    return g.content.x + g.padding_x - state.scroll[0];
}

int32_t textbox_line_top(const Textbox_Geometry& g, int64_t line) {
    // Multi-line text starts below the top padding. A single line is centred vertically in the
    // whole box.
    int32_t first = g.multi_line ? g.rect.y + g.padding_y : g.rect.y + (g.rect.h - g.line_px) / 2;
    return first + static_cast<int32_t>(line) * g.line_px;
}

int64_t textbox_mouse_index(tessel_renderer::Font* font, std::string_view display, const std::vector<Text_Line>& lines,
                            std::array<int32_t, 2> mouse, int32_t text_x, const Textbox_Geometry& g) {
    int64_t n = static_cast<int64_t>(display.size());
    int32_t top = g.rect.y + g.padding_y;
    // When no line is hit, the index falls back to the start above the text and to the end below
    // the last line or when line_px is zero.
    int64_t index = mouse[1] < top ? 0 : n;
    float x = static_cast<float>(mouse[0] - text_x);
    if (!g.multi_line) {
        // A single-line box ignores the vertical position of the mouse.
        index = line_index_at_x(font, display, lines, 0, x);
    } else if (mouse[1] >= top && g.line_px > 0) {
        // Example: top 10, line_px 20, mouse y 55 give k = 45 / 20 = 2, the third line.
        size_t k = static_cast<size_t>((mouse[1] - top) / g.line_px);
        if (k < lines.size()) index = line_index_at_x(font, display, lines, k, x);
    }
    index = std::clamp<int64_t>(index, 0, n);
    if (g.password)
        while (index > 0 && index < n && display[static_cast<size_t>(index)] == '\0') --index;
    return index;
}

void textbox_caret_line(Text_Edit_State* state, tessel_renderer::Font* font, std::string_view display,
                        const std::vector<Text_Line>& lines) {
    // When no line holds the caret, line_start and line_end stay 0, and up_index and down_index
    // keep their earlier values.
    state->line_start = 0;
    state->line_end = 0;
    int64_t caret = state->selection[0];
    int64_t n = static_cast<int64_t>(display.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        Text_Line line = lines[k];
        bool last = k + 1 == lines.size();
        // Ranges are half-open, so the position at the end of the text belongs only to the last
        // line.
        bool holds = (caret >= line.start && caret < line.start + line.length) || (last && caret == n);
        if (!holds) continue;
        state->line_start = line.start;
        // A non-last line's end stops before its break byte, matching line_index_at_x.
        state->line_end = line.start + line.length - (last ? 0 : 1);
        float x = tessel_renderer::measure_text(font, display.substr(static_cast<size_t>(line.start),
                                                                      static_cast<size_t>(caret - line.start)));
        // Up and Down aim at the caret's pixel x on the neighbouring line. On the first line Up
        // stays at the caret, and on the last line Down does.
        state->up_index = k == 0 ? caret : line_index_at_x(font, display, lines, k - 1, x);
        state->down_index = last ? caret : line_index_at_x(font, display, lines, k + 1, x);
        return;
    }
}

void textbox_mouse_select(Text_Edit_State* state, const Io& io, int64_t mouse_index, bool activating_press) {
    int64_t n = static_cast<int64_t>(state->text.size());
    // selection[0] is the caret end (textbox_caret_line reads it as the caret); selection[1] is
    // the other end.
    std::array<int64_t, 2>& sel = state->selection;
    if (io.mouse_pressed.has(Mouse_Button::Left)) {
        if (activating_press) {
            // The caret goes to the end and the other end to 0, so the whole text is selected.
            sel = {n, 0};
        } else if (io.click_count == 1) {
            sel = {mouse_index, mouse_index};
        } else if (io.click_count == 2) {
            sel = {text_edit_translate(state, mouse_index, Text_Edit_Move::Word_Left),
                   text_edit_translate(state, mouse_index, Text_Edit_Move::Word_Right)};
        } else if (io.click_count == 3) {
            // The stored line bounds are clamped, since they come from the state and may exceed
            // the current text.
            sel = {std::clamp<int64_t>(state->line_start, 0, n), std::clamp<int64_t>(state->line_end, 0, n)};
        }
    }
    bool moved = io.mouse_delta[0] != 0 || io.mouse_delta[1] != 0;
    // Any movement while the button is held moves only the caret end, so the end set by the press
    // stays put.
    if (io.mouse_down.has(Mouse_Button::Left) && moved) sel[0] = mouse_index;
}

}  // namespace tessel
