/*
 * Draws a formatted value in two tones by splitting it at its first space into a number and a
 * suffix. The left-aligned form draws the number, then the suffix one space-width later. The
 * right-aligned form draws the suffix at the right edge first, then draws the number in the
 * rectangle narrowed to end before it.
 */
#include "tessel/value_text.h"

#include "tessel/control_text.h"
#include "tessel/renderer/font.h"

namespace tessel {

namespace {

// The width of one space in the style's font, used as the gap between the number and the suffix.
int32_t space_width(Context* ctx) {
    return static_cast<int32_t>(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font), " "));
}

}  // namespace

Value_Text split_value_text(std::string_view formatted) {
    size_t space = formatted.find(' ');
    // "12 px" gives "12" and "px"; "12" gives "12" and an empty suffix.
    if (space == std::string_view::npos) return {formatted, {}};
    return {formatted.substr(0, space), formatted.substr(space + 1)};
}

int32_t draw_value_text(Context* ctx, Rect rect, std::string_view formatted, uint64_t flags) {
    Value_Text parts = split_value_text(formatted);
    int32_t advance = draw_control_text(ctx, rect, parts.number, ctx->style.color(Color_Id::Text), Font_Id::Font, flags);
    if (parts.suffix.empty()) return advance;
    // With a number advance of 20 and a space of 4, the suffix starts 24 pixels right of rect.x,
    // and the return value is 24 plus the suffix's advance.
    int32_t shift = advance + space_width(ctx);
    Rect rest{rect.x + shift, rect.y, rect.w - shift, rect.h};
    return shift + draw_control_text(ctx, rest, parts.suffix, ctx->style.color(Color_Id::Text_Dim), Font_Id::Font, flags);
}

int32_t draw_value_text_right(Context* ctx, Rect rect, std::string_view formatted) {
    Value_Text parts = split_value_text(formatted);
    constexpr uint64_t flags = TEXT_RIGHT | TEXT_NO_ELLIPSIS;
    if (!parts.suffix.empty()) {
        int32_t suffix_w = draw_control_text(ctx, rect, parts.suffix, ctx->style.color(Color_Id::Text_Dim),
                                             Font_Id::Font, flags);
        // Moving the right edge left by the suffix and one space makes the number end a space
        // before the suffix.
        rect.w -= suffix_w + space_width(ctx);
    }
    const int32_t number_w =
        draw_control_text(ctx, rect, parts.number, ctx->style.color(Color_Id::Text), Font_Id::Font, flags);
    // The number ends Padding_X before the narrowed right edge, so it starts its own width before
    // that.
    return rect.x + rect.w - ctx->style.size(Size_Id::Padding_X) - number_w;
}

}  // namespace tessel
