/*
 * Flows a list of items into one layout cell. formatted_text pushes a cell layout and walks the
 * items with a Formatted_Text_State that carries the pen offset, font, colour, callback and user
 * values; settings items change that state for all later items. Text is split into words, and each
 * word or run passes through formatted_text_run, which wraps when it does not fit, draws it and
 * hands its rectangle to the state's callback. Links swap in link_callback, which lays a clickable
 * control over each run, and inline boxes are placed beside the text; at the end the used height
 * is reported to the outer layout.
 */
#include "tessel/formatted_text.h"

#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

tessel_renderer::Renderer* layer(Context* ctx) {
    // Draws go to the z index of the top window, or 0 when no window is open.
    const int32_t z = ctx->window_stack.empty() ? 0 : ctx->window_stack.back()->z_index;
    tessel_renderer::add_draw_command_on_change(ctx->renderer.draw_list.get(), z);
    return &ctx->renderer;
}

// Example: a character height of 16 and a line height of 1.25 move the pen down 20 and back to x
// 0; the baseline is reset to the current font.
void new_line(const Context* ctx, Formatted_Text_State* state) {
    state->offset[0] = 0;
    state->offset[1] += int32_t(state->font->character_height * ctx->style.line_height);
    state->baseline = state->font->character_height;
}

// Splits after every space, then at every line feed (dropped), which starts a new line.
void place_words(Context* ctx, Formatted_Text_State* state, Rect cell, std::string_view text) {
    // Trace "ab c\nd": the words are "ab " and "c\nd"; the second draws "c", starts a new line and
    // draws "d". The trailing space stays with its word, so the width measured includes it.
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space == std::string_view::npos ? text.size() : space + 1);
        text.remove_prefix(word.size());
        size_t start = 0;
        for (size_t nl = word.find('\n'); ; nl = word.find('\n', start)) {
            if (start > 0) new_line(ctx, state);
            formatted_text_run(ctx, state, cell, word.substr(start, nl == std::string_view::npos ? nl : nl - start));
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
}

void place_box(Context* ctx, Formatted_Text_State* state, Rect cell, const Formatted_Text_Box& box) {
    const int32_t w = resolve_unit(ctx, box[0]), h = resolve_unit(ctx, box[1]);
    const double height = ctx->style.font(Font_Id::Font)->character_height;
    // `c` is the line height and `a` the part above the baseline, both from the default font
    // rather than the current one.
    const int32_t c = int32_t(ctx->style.line_height * height), a = int32_t(0.8 * height * ctx->style.line_height);
    const float baseline = state->baseline;
    if (state->offset[0] + w > cell.w) new_line(ctx, state);
    // Example: character height 20, line height 1, baseline 20 and a box 30 high give c 20 and a
    // 16, so its top is line top + 20 - 16 - 5, one pixel above the line.
    const Rect rect{cell.x + state->offset[0], cell.y + state->offset[1] + int32_t(baseline) - a - (h - c) / 2, w, h};
    if (state->callback != nullptr) state->callback(ctx, state, rect);
    // A space's width follows every box, so the next run does not touch it.
    state->offset[0] += w + int32_t(tessel_renderer::measure_text(state->font, " "));
}

}  // namespace

void formatted_text_run(Context* ctx, Formatted_Text_State* state, Rect cell, std::string_view text) {
    // Empty pieces, such as the gap after a final line feed, draw nothing and leave the pen where
    // it was.
    if (text.empty()) return;
    const int32_t width = int32_t(tessel_renderer::measure_text(state->font, text));
    // A run wider than the whole cell is still drawn in full on the new line.
    if (state->offset[0] + width > cell.w) new_line(ctx, state);
    // The pen is placed on the baseline, which lies below the line's top.
    const tessel_renderer::Vec2 pen{float(cell.x + state->offset[0]), float(cell.y + state->offset[1]) + state->baseline};
    tessel_renderer::add_text(layer(ctx), state->font, text, pen, state->color);
    const int32_t x = state->offset[0];
    state->offset[0] += width;
    const int32_t height = int32_t(state->font->character_height);
    if (state->callback != nullptr)
        state->callback(ctx, state, {x + cell.x, state->offset[1] + cell.y, width, height});
    // Assigned rather than maximised, since every later run lies on the same line or below it.
    state->max_y = state->offset[1] + height;
}

void formatted_text(Context* ctx, std::span<const Formatted_Text_Item> items, Text_Origin origin) {
    const Rect peek = layout_next(ctx);
    // The cell is taken and queued back so that the cell layout pushed next is placed on it.
    queue_rect(ctx, peek);
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Rect cell = ctx->layout_stack.back().body;
    layer(ctx);
    Formatted_Text_State state;
    state.color = ctx->style.color(Color_Id::Text);
    state.font = ctx->style.font(Font_Id::Font);
    state.baseline = state.font->character_height;
    state.origin = origin;
    for (const Formatted_Text_Item& item : items) {
        if (const auto* text = std::get_if<std::string>(&item)) {
            place_words(ctx, &state, cell, *text);
        } else if (const auto* run = std::get_if<Formatted_Text_Non_Breaking>(&item)) {
            formatted_text_run(ctx, &state, cell, run->text);
        } else if (const auto* link = std::get_if<Formatted_Text_Link>(&item)) {
            // Colour, user pointer and callback are saved and restored, so the link styling does
            // not leak into later items; the link itself becomes user_ptr for link_callback.
            const Color color = state.color;
            const void* user_ptr = state.user_ptr;
            const Formatted_Text_Callback callback = state.callback;
            state.color = ctx->style.color(Color_Id::Accent);
            state.user_ptr = link;
            state.callback = link_callback;
            formatted_text_run(ctx, &state, cell, link->text);
            state.color = color;
            state.user_ptr = user_ptr;
            state.callback = callback;
        } else if (const auto* font = std::get_if<tessel_renderer::Font*>(&item)) {
            state.font = *font;
        } else if (const auto* color = std::get_if<Color>(&item)) {
            state.color = *color;
        } else if (const auto* user_int = std::get_if<uint64_t>(&item)) {
            state.user_int = *user_int;
        } else if (const auto* user_ptr = std::get_if<void*>(&item)) {
            state.user_ptr = *user_ptr;
        } else if (const auto* box = std::get_if<Formatted_Text_Box>(&item)) {
            place_box(ctx, &state, cell, *box);
        } else if (const auto* callback = std::get_if<Formatted_Text_Callback>(&item)) {
            state.callback = *callback;
        }
    }
    // The cell is queued again with the height actually used and consumed by layout_next before
    // the pop, which grows the outer layout by that height.
    queue_rect(ctx, {cell.x, cell.y, cell.w, state.max_y});
    layout_next(ctx);
    pop_layout(ctx);
}

void link_callback(Context* ctx, Formatted_Text_State* state, Rect rect) {
    // One pixel at the current scale; the hit area reaches 3 of them below the run to cover the
    // underline drawn 2 below.
    const int32_t u = resolve_unit(ctx, Unit::px(1));
    queue_rect(ctx, {rect.x, rect.y, rect.w, rect.h + 3 * u});
    // Each run gets its own id scope from its position, e.g. x 12 and y 40 give 4000012.
    push_id_int(ctx, int64_t(rect.x) + 100000 * int64_t(rect.y));
    const uint64_t id = get_id(ctx, "#link");
    const Rect cell = layout_next(ctx);
    const uint32_t result = update_control(ctx, id, cell, Hand_Cursor);
    if (ctx->hover_id == id || ctx->active_id == id)
        draw_rect(ctx, {rect.x, rect.y + rect.h + 2 * u, rect.w, u}, state->color);
    // Relies on user_ptr pointing at the Formatted_Text_Link, which formatted_text sets before
    // every link run.
    if (result & Clicked) follow_link(ctx, static_cast<const Formatted_Text_Link*>(state->user_ptr)->url, state->origin);
    pop_id(ctx);
}

}  // namespace tessel
