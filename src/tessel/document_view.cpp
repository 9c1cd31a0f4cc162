/*
 * Renders a line-based markup document into the current layout, choosing each line's treatment
 * from its prefix. document_view splits the text on newlines and hands every line to one of four
 * helpers: markup for headings and paragraphs, bullet for list items, rule for dividers, and link
 * for address lines. Each text path ends in markup, which parses the line's inline formatting in
 * the chosen font and the current text colour. Only link reports back to the caller, returning a
 * project path when its label is clicked; other links are followed immediately.
 */
#include "tessel/document_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/formatted_text.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

constexpr std::string_view WHITE_SPACE = " \t\r\n\v\f";
constexpr std::array<std::string_view, 4> LINK_PREFIXES{"http://", "https://", "project://", "shortcut://"};

std::string_view trim_front(std::string_view text) {
    const size_t start = text.find_first_not_of(WHITE_SPACE);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// After trim_front the view is empty or starts with a non-blank, so find_last_not_of gives npos
// only when it is empty; npos + 1 wraps to 0 and the result stays empty.
std::string_view trim(std::string_view text) {
    text = trim_front(text);
    return text.substr(0, text.find_last_not_of(WHITE_SPACE) + 1);
}

// The text as markup in the font, in the next layout cell.
void markup(Context* ctx, std::string_view text, Font_Id font_id, Text_Origin origin) {
    tessel_renderer::Font* font = ctx->style.font(font_id);
    // The chosen font takes the base Font slot until pop_font, and the parser also gets it
    // directly. The colour comes from the current Text colour, which is how the accent colour
    // pushed by link reaches the label.
    push_font(ctx, Font_Id::Font, font);
    Formatted_Text_Parser parser{.text = text, .font = font, .color = ctx->style.color(Color_Id::Text)};
    process_block(ctx, &parser);
    formatted_text(ctx, parser.items, origin);
    pop_font(ctx);
}

// Indented by 22 pixels for every two leading blanks, after a bullet column.
void bullet(Context* ctx, std::string_view line, size_t indent, Text_Origin origin) {
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    // Each two leading blanks add a 22 px step, plus 1 px. An indent of 4 gives 45 px, and odd
    // counts round down, so 5 also gives 45. Clamping the count to a million keeps the product
    // inside int32_t.
    const Unit widths[] = {Unit::px(int32_t(22 * (std::min<size_t>(indent, 1'000'000) / 2) + 1)), Unit::px(16),
                           Unit::fill()};
    layout_row(ctx, widths, {}, true);
    layout_next(ctx);
    markup(ctx, " \u2022", Font_Id::Font2, origin);
    markup(ctx, line.substr(indent + 2), Font_Id::Font2, origin);
    pop_size(ctx);
    pop_layout(ctx);
}

void rule(Context* ctx) {
    const Rect cell = layout_next(ctx);
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    draw_rect(ctx, {cell.x, cell.y + (cell.h - divider) / 2, cell.w, divider}, ctx->style.color(Color_Id::Dimmer));
}

// The label in the accent colour, underlined while hovered. A click opens a web address
// or performs a command through the link rules of the text's origin; a project path is
// returned.
std::string link(Context* ctx, std::string_view line, int64_t number, Text_Origin origin) {
    const std::string_view trimmed = trim(line);
    const size_t split = trimmed.find("##");
    const std::string_view url = trimmed.substr(0, split);
    std::string_view label = trimmed;
    if (split != std::string_view::npos) {
        label = trimmed.substr(split + 2);
        label = label.substr(0, label.find("##"));
    }

    push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Accent));
    markup(ctx, label, Font_Id::Font2, origin);
    pop_color(ctx);
    const Rect rect = ctx->last_rect;
    // The line number keeps ids distinct when two lines carry the same link.
    const uint64_t id = get_id(ctx, "#link:" + std::to_string(number));
    const uint32_t result = update_control(ctx, id, rect, Hand_Cursor);
    if (ctx->hover_id == id || ctx->active_id == id) {
        const int32_t width = int32_t(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font2), label));
        const int32_t thickness = std::max(1, int32_t(std::round(ctx->style.scale)));
        draw_rect(ctx, {rect.x, rect.y + rect.h - thickness, width, thickness}, ctx->style.color(Color_Id::Accent));
    }
    if (!(result & Clicked)) return {};
    constexpr std::string_view project = "project://";
    // Project paths are returned without their prefix and never reach follow_link.
    if (url.starts_with(project)) return std::string(url.substr(project.size()));
    follow_link(ctx, url, origin);
    return {};
}

}  // namespace

std::string document_view(Context* ctx, std::string_view text, Text_Origin origin) {
    std::string clicked;
    int64_t number = 0;
    // The loop runs while start <= size. An empty text, or one ending in a newline, therefore
    // still yields a final empty line, which is drawn as an empty paragraph.
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        const std::string_view unindented = trim_front(line);
        if (line.starts_with("# ")) {
            markup(ctx, line.substr(2), Font_Id::Font_Huge, origin);
        } else if (line.starts_with("## ")) {
            markup(ctx, line.substr(3), Font_Id::Font_Large, origin);
        } else if (line.starts_with("### ")) {
            markup(ctx, line.substr(4), Font_Id::Font2_Bold, origin);
        } else if (unindented.starts_with("- ")) {
            // The indent is the count of leading blank characters, because unindented is line
            // without them.
            bullet(ctx, line, line.size() - unindented.size(), origin);
        } else if (line.starts_with("---")) {
            rule(ctx);
        } else if (line.size() >= 7 && std::any_of(LINK_PREFIXES.begin(), LINK_PREFIXES.end(),
                                                    [&](std::string_view p) { return line.starts_with(p); })) {
            std::string path = link(ctx, line, number, origin);
            // If several project links report a click in one call, the last one wins.
            if (!path.empty()) clicked = std::move(path);
        } else {
            markup(ctx, line, Font_Id::Font2, origin);
        }
    }
    return clicked;
}

}  // namespace tessel
