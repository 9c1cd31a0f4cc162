// The markup: "$name{body}" or "$name=value{body}"; braces nest.
#include <cstdint>
#include <optional>

#include "tessel/formatted_text.h"

namespace tessel {
namespace {

std::string_view trim(std::string_view s) {
    // All-whitespace input returns an empty view, so the substr below is never given npos.
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Returns -1 for any character that is not a hex digit, which parse_color treats as malformed.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB": a short value or a stray character is malformed markup and changes nothing.
std::optional<Color> parse_color(std::string_view value) {
    if (value.size() < 7) return std::nullopt;
    uint64_t rgb = 0;
    // The first character is skipped unread, and each later one adds four bits, so "#FF8000" gives
    // red 255, green 128 and blue 0.
    for (char c : value.substr(1)) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        rgb = rgb << 4 | uint64_t(d);
    }
    // Alpha is always opaque.
    return Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}

// Deeper bodies are kept as their literal text: the parser recurses once per level, and
// text from outside could otherwise nest deep enough to exhaust the stack.
constexpr int32_t MAX_MARKUP_DEPTH = 32;

// The bytes up to the matching closing brace, taken literally; pos moves past it.
std::string raw_body(Formatted_Text_Parser* p) {
    const size_t start = p->pos;
    // Nested braces are counted, so "a{b}c}rest" returns "a{b}c" and leaves pos just after the
    // brace that closes it.
    int depth = 0;
    for (; p->pos < p->text.size(); p->pos++) {
        const char c = p->text[p->pos];
        if (c == '{') depth++;
        if (c == '}' && depth-- == 0) return std::string(p->text.substr(start, p->pos++ - start));
    }
    // Without a closing brace, the rest of the text is taken and pos is left at the end.
    return std::string(p->text.substr(start));
}

void body(Context* ctx, Formatted_Text_Parser* p) {
    // depth counts the nesting levels that command checks against MAX_MARKUP_DEPTH.
    ++p->depth;
    process_block(ctx, p);
    --p->depth;
}

void body_with_font(Context* ctx, Formatted_Text_Parser* p, tessel_renderer::Font* font) {
    tessel_renderer::Font* previous = p->font;
    p->font = font;
    // The item stream records the switch to the new font and, after the body, the switch back;
    // p->font is restored as well, so a code body nested inside switches back to the right font.
    p->items.emplace_back(font);
    body(ctx, p);
    p->items.emplace_back(previous);
    p->font = previous;
}

void body_with_color(Context* ctx, Formatted_Text_Parser* p, Color color) {
    const Color previous = p->color;
    p->color = color;
    p->items.emplace_back(color);
    body(ctx, p);
    p->items.emplace_back(previous);
    p->color = previous;
}

void command(Context* ctx, Formatted_Text_Parser* p, std::string_view name, std::string_view value) {
    // Past the limit, the body is neither parsed nor styled; it is kept as one literal text item.
    if (p->depth >= MAX_MARKUP_DEPTH) {
        p->items.emplace_back(raw_body(p));
        return;
    }
    const Style& style = ctx->style;
    const auto font = [&](Font_Id id) { return style.fonts[size_t(id)]; };
    if (name == "b" || name == "bold") return body_with_font(ctx, p, font(Font_Id::Font_Bold));
    if (name == "h1") return body_with_font(ctx, p, font(Font_Id::Font_Huge));
    if (name == "h2") return body_with_font(ctx, p, font(Font_Id::Font_Large));
    if (name == "h3") return body_with_font(ctx, p, font(Font_Id::Font2));
    if (name == "dim") return body_with_color(ctx, p, style.color(Color_Id::Text_Dim));
    if (name == "dimmer") return body_with_color(ctx, p, style.color(Color_Id::Dimmer));
    if (name == "color") {
        if (const std::optional<Color> color = parse_color(value)) return body_with_color(ctx, p, *color);
        // With a malformed colour, the body's text keeps the surrounding colour.
        return body(ctx, p);
    }
    if (name == "code") {
        // Code bodies are raw: markup inside them shows literally, in the mono font, as one
        // unbreakable piece, followed by a switch back to the current font.
        p->items.emplace_back(font(Font_Id::Font_Mono));
        p->items.emplace_back(Formatted_Text_Non_Breaking{raw_body(p)});
        p->items.emplace_back(p->font);
        return;
    }
    if (name == "nb") {
        p->items.emplace_back(Formatted_Text_Non_Breaking{raw_body(p)});
        return;
    }
    if (name == "link") {
        // The body is the link's visible text, and the value after "=" is its target.
        p->items.emplace_back(Formatted_Text_Link{raw_body(p), std::string(value)});
        return;
    }
    // An unknown name still renders its body, unstyled.
    body(ctx, p);
}

}  // namespace

void process_block(Context* ctx, Formatted_Text_Parser* p) {
    size_t block_start = p->pos;
    // Plain braces in this block are counted, so a literal "{...}" inside a body does not end it.
    int depth = 0;
    const auto emit_plain = [&](size_t end) {
        p->items.emplace_back(std::string(p->text.substr(block_start, end - block_start)));
    };
    while (p->pos < p->text.size()) {
        const char c = p->text[p->pos];
        if (c == '$') {
            // A '$' with no '{' anywhere after it is plain text; otherwise everything up to that
            // brace is the command head, split at its first '='.
            const size_t brace = p->text.find('{', p->pos + 1);
            if (brace != std::string_view::npos) {
                const std::string_view head = p->text.substr(p->pos + 1, brace - p->pos - 1);
                const size_t equals = head.find('=');
                const std::string_view name = trim(head.substr(0, equals));
                const std::string_view value =
                    equals == std::string_view::npos ? std::string_view() : trim(head.substr(equals + 1));
                // Plain text before the command is flushed as one item, and after the command
                // plain text resumes where it left pos.
                emit_plain(p->pos);
                p->pos = brace + 1;
                command(ctx, p, name, value);
                block_start = p->pos;
                continue;
            }
        } else if (c == '{') {
            depth++;
        } else if (c == '}') {
            // An unmatched '}' closes the body this block was called for and is consumed.
            if (depth == 0) {
                emit_plain(p->pos);
                p->pos++;
                return;
            }
            depth--;
        }
        p->pos++;
    }
    // At the end of the text the remaining plain text is emitted, so an unclosed body runs to the
    // end.
    emit_plain(p->text.size());
}

}  // namespace tessel
