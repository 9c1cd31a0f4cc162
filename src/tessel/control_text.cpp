/*
 * Draws the text of widgets: one aligned label, the same with bold highlighted ranges, and wrapped
 * lines that take layout cells. Each path takes its font from the style, shortens the text to the
 * rectangle's width less both horizontal paddings unless TEXT_NO_ELLIPSIS is set, places it with
 * an x from the alignment flags and a baseline from the font and line heights, and draws on the
 * layer of the innermost window. Every drawn piece is also recorded with lookup_push_item so the
 * frame's lookup knows what text lies where. Single-line drawing is clipped to its rectangle by a
 * push and pop pair around the drawing.
 */
#include "tessel/control_text.h"

#include <algorithm>
#include <string>

#include "tessel/draw.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"

namespace tessel {
namespace {

// Opens a new draw command only when the z index changes, so text lands on the innermost window's
// layer; with no window open it goes on layer 0.
tessel_renderer::Renderer* layer(Context* ctx) {
    const int32_t z = ctx->window_stack.empty() ? 0 : ctx->window_stack.back()->z_index;
    tessel_renderer::add_draw_command_on_change(ctx->renderer.draw_list.get(), z);
    return &ctx->renderer;
}

int32_t baseline(const Context* ctx, Rect rect, const tessel_renderer::Font* font) {
    const double height = font->character_height, line_height = ctx->style.line_height;
    // Centres a line box of line_height times the font height and sets the baseline 80% down it:
    // height 20, line_height 1.2 and rect.h 40 give a 24-pixel box, a top offset of 8 and a
    // baseline at rect.y + 8 + 19.
    return rect.y + (rect.h - int32_t(line_height * height)) / 2 + int32_t(0.8 * height * line_height);
}

// Left-aligned text starts at the padding whatever its width, so only centred and
// right-aligned text is measured.
int32_t aligned_x(Context* ctx, Rect rect, tessel_renderer::Font* font, std::string_view text, uint64_t flags) {
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    // TEXT_CENTER wins when both alignment flags are set, and centred text ignores the padding.
    if (flags & TEXT_CENTER) return rect.x + rect.w / 2 - int32_t(0.5 * tessel_renderer::measure_text(font, text));
    if (flags & TEXT_RIGHT) return rect.x + rect.w - int32_t(tessel_renderer::measure_text(font, text)) - padding;
    return rect.x + padding;
}

std::string fitted(Context* ctx, Rect rect, std::string_view text, tessel_renderer::Font* font, uint64_t flags) {
    // Empty text returns at once, skipping the measuring that ellipsizing needs.
    if ((flags & TEXT_NO_ELLIPSIS) || text.empty()) return std::string(text);
    return ellipsize_text(font, text, rect.w - 2 * ctx->style.size(Size_Id::Padding_X));
}

tessel_renderer::Vec2 pen(int32_t x, int32_t y) { return {float(x), float(y)}; }

}  // namespace

int32_t draw_control_text(Context* ctx, Rect rect, std::string_view text, Color color, Font_Id font_id,
                          uint64_t flags) {
    tessel_renderer::Font* font = ctx->style.font(font_id);
    const std::string shown = fitted(ctx, rect, text, font, flags);
    // TEXT_DIM replaces whatever colour the caller passed.
    if (flags & TEXT_DIM) color = ctx->style.color(Color_Id::Text_Dim);
    const int32_t x = aligned_x(ctx, rect, font, shown, flags);
    push_clip_rect(ctx, rect, true, Square_Corners);
    const float advance = tessel_renderer::add_text(layer(ctx), font, shown, pen(x, baseline(ctx, rect, font)), color);
    // The lookup item spans the drawn advance across the full height of the rectangle.
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {x, rect.y, int32_t(advance), rect.h}, 0, shown});
    pop_clip_rect(ctx);
    return int32_t(advance);
}

int32_t draw_text_highlighted(Context* ctx, Rect rect, std::string_view text,
                              std::span<const std::array<int32_t, 2>> ranges, uint64_t flags) {
    // `plain` below reads Color_Id::Text back after this push, so TEXT_DIM dims the unhighlighted
    // runs while highlights keep Text_Highlight.
    push_color(ctx, Color_Id::Text, ctx->style.color(flags & TEXT_DIM ? Color_Id::Text_Dim : Color_Id::Text));
    tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    tessel_renderer::Font* bold = ctx->style.font(Font_Id::Font_Bold);
    const std::string shown = fitted(ctx, rect, text, font, flags);
    tessel_renderer::Renderer* renderer = layer(ctx);
    push_clip_rect(ctx, rect, true, Square_Corners);
    const int32_t start = aligned_x(ctx, rect, font, shown, flags);
    const int32_t y = baseline(ctx, rect, font);
    const Color plain = ctx->style.color(Color_Id::Text), highlight = ctx->style.color(Color_Id::Text_Highlight);
    float x = float(start);
    const auto run = [&](size_t from, size_t to, tessel_renderer::Font* f, Color c) {
        // Each run moves the pen by its own advance, so runs in the regular and bold fonts sit end
        // to end.
        if (to > from) x += tessel_renderer::add_text(renderer, f, std::string_view(shown).substr(from, to - from), {x, float(y)}, c);
    };
    size_t done = 0;
    // Range ends are clamped into 0..shown.size(): a negative end becomes 0 and an end past a
    // shortened text becomes its length.
    const auto clamp = [&](int32_t i) { return std::clamp<size_t>(size_t(std::max(i, 0)), 0, shown.size()); };
    for (const std::array<int32_t, 2>& range : ranges) {
        const size_t a = clamp(range[0]), b = clamp(range[1]);
        run(done, a, font, plain);
        run(a, b, bold, highlight);
        // `done` only grows, so a range that ends before an earlier one adds no plain text.
        done = std::max(done, b);
    }
    run(done, shown.size(), font, plain);
    // The recorded width runs from the first pen position to where the last run ended.
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {start, rect.y, int32_t(x) - start, rect.h}, 0, shown});
    pop_clip_rect(ctx);
    pop_color(ctx);
    return int32_t(x) - start;
}

void text(Context* ctx, std::string_view text, Font_Id font_id) {
    // This cell supplies only the wrapping width; the rectangle actually used is queued below with
    // the height of all wrapped lines and taken by the second layout_next.
    const Rect cell = layout_next(ctx, false);
    // A cell with no width draws nothing and leaves wrapping alone.
    if (cell.w <= 0) return;
    tessel_renderer::Font* font = ctx->style.font(font_id);
    const std::vector<std::string_view> lines = format_to_lines(font, text, cell.w);
    const int32_t line_height = int32_t(font->character_height * ctx->style.line_height);
    queue_rect(ctx, {cell.x, cell.y, cell.w, line_height * int32_t(lines.size())});
    const Rect block = layout_next(ctx);
    // The first baseline sits 80% down the first line, as baseline() places it for one line.
    int32_t y = block.y + int32_t(font->character_height * 0.8 * ctx->style.line_height);
    tessel_renderer::Renderer* renderer = layer(ctx);
    const Color color = ctx->style.color(Color_Id::Text);
    int32_t top = block.y;
    for (std::string_view line : lines) {
        // Trailing whitespace is dropped from what is drawn and recorded; a line of only
        // whitespace becomes empty.
        const size_t end = line.find_last_not_of(" \t\r\n\v\f");
        const std::string_view shown = line.substr(0, end == std::string_view::npos ? 0 : end + 1);
        tessel_renderer::add_text(renderer, font, shown, pen(block.x, y), color);
        // Each line's lookup item covers the block's whole width rather than the text's advance.
        lookup_push_item(ctx, {Lookup_Item_Type::Text, {block.x, top, block.w, line_height}, 0, shown});
        y += line_height;
        top += line_height;
    }
}

}  // namespace tessel
