/*
 * Implements the temporary overrides on the Context's style, the clip stack, unit resolution and
 * the default number format. Each push stores the slot's previous value on a per-kind stack in the
 * Context and writes the new one, and each pop restores the top saved value, so pushes and pops
 * must nest. push_clip_rect keeps the toolkit's clip stack and the draw list's clip stack in step
 * whenever a draw list exists.
 */
#include "tessel/style_stack.h"

#include <algorithm>
#include <cmath>

#include "runtime/context.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/string_conversion/value_format.h"

namespace tessel {

namespace {

// Rounds halves away from zero and clamps at 1, so a small positive length never vanishes. For
// example, 3 at scale 1.25 is 3.75, which rounds to 4, and 1 at scale 0.4 is 0.4, which rounds to
// 0 and is clamped to 1.
int32_t scaled_pixels(const Context* ctx, int32_t logical) {
    return std::max<int32_t>(1, int32_t(std::lround(double(logical) * ctx->style.scale)));
}

}  // namespace

int32_t resolve_unit(const Context* ctx, Unit unit) {
    switch (unit.tag) {
        case Unit::Tag::Size:
            // Style sizes are stored already scaled, so they are returned without applying scale
            // again.
            return ctx->style.size(unit.size);
        case Unit::Tag::Pixels:
            // A negative value is a physical length: px(-5) gives 5 at any scale.
            if (unit.pixels < 0) return -unit.pixels;
            return unit.pixels == 0 ? 0 : scaled_pixels(ctx, unit.pixels);
        case Unit::Tag::Empty:
            return 0;
    }
    // Reached only for a tag value outside the enumeration.
    return 0;
}

Resolved_Unit resolve_unit_or_fill(const Context* ctx, Unit unit) {
    int32_t pixels = resolve_unit(ctx, unit);
    // Any zero result means fill, including a style size whose current value is 0.
    return {pixels, pixels == 0};
}

int32_t push_size(Context* ctx, Size_Id id, Unit value) {
    // The old value is saved first, and resolve_unit reads the slot before it is overwritten, so
    // push_size(ctx, id, Unit::of(id)) keeps the current value.
    ctx->size_stack.push_back({id, ctx->style.size(id)});
    return ctx->style.size(id) = resolve_unit(ctx, value);
}

void push_color(Context* ctx, Color_Id id, Color color) {
    ctx->color_stack.push_back({id, ctx->style.color(id)});
    ctx->style.color(id) = color;
}

void push_font(Context* ctx, Font_Id id, tessel_renderer::Font* font) {
    ctx->font_stack.push_back({id, ctx->style.font(id)});
    ctx->style.font(id) = font;
}

void pop_size(Context* ctx) {
    Size_Stack_Item item = ctx->size_stack.back();
    ctx->size_stack.pop_back();
    ctx->style.size(item.id) = item.size;
}

void pop_color(Context* ctx) {
    Color_Stack_Item item = ctx->color_stack.back();
    ctx->color_stack.pop_back();
    ctx->style.color(item.id) = item.color;
}

void pop_font(Context* ctx) {
    Font_Stack_Item item = ctx->font_stack.back();
    ctx->font_stack.pop_back();
    ctx->style.font(item.id) = item.font;
}

tessel_renderer::Rounded_Corners corner_mask(uint64_t options) {
    // Bits are 1 top-left, 2 top-right, 4 bottom-right and 8 bottom-left, matching the masks 3
    // (top), 12 (bottom), 9 (left) and 6 (right). Options narrow by intersection: Top_Corners_Only
    // with Left_Corners_Only gives 3 & 9 = 1, and Top with Bottom gives 0.
    uint8_t mask = (options & Square_Corners) ? 0 : (options & Top_Corners_Only) ? 3 : 15;
    if (options & Bottom_Corners_Only) mask &= 12;
    if (options & Left_Corners_Only) mask &= 9;
    if (options & Right_Corners_Only) mask &= 6;
    return mask;
}

void push_clip_rect(Context* ctx, Rect rect, bool intersect, uint64_t options) {
    uint8_t mask = corner_mask(options);
    if (intersect && !ctx->clip_stack.empty()) {
        const Rect t = ctx->clip_stack.back();
        // A side of rect that lies outside the parent clip gets cut, so the corners on that side
        // lose their rounding; for example, a left overflow keeps only the right corners (6).
        if (rect.x < t.x) mask &= 6;
        if (rect.y < t.y) mask &= 12;
        if (rect.x + rect.w > t.x + t.w) mask &= 9;
        if (rect.y + rect.h > t.y + t.h) mask &= 3;
        rect = rect_intersect(rect, t);
    }
    // Pushed even when no draw list exists, so pop_clip_rect always has an entry to pop from this
    // stack.
    ctx->clip_stack.push_back(rect);

    tessel_renderer::Draw_List* list = ctx->renderer.draw_list.get();
    if (list == nullptr) return;
    const tessel_renderer::Clip_Rect clip{float(rect.x), float(rect.y), float(rect.w), float(rect.h)};
    if (options & Square_Corners) {
        tessel_renderer::_internal_add_clip_rect(list, clip, false);
        return;
    }
    const int32_t radius = ctx->style.size((options & Use_Corner_Radius2) ? Size_Id::Corner_Radius2
                                                                          : Size_Id::Corner_Radius);
    const int32_t shorter = std::min(rect.w, rect.h);
    // This is the corner diameter as a fraction of the shorter side: radius 4 in a 100 by 20 rect
    // gives 0.4. An empty rect gets 0 instead of a division by zero.
    const float rounding = shorter > 0 ? float(radius) / float(shorter) * 2.0f : 0.0f;
    tessel_renderer::_internal_add_clip_rect_rounded(list, clip, rounding, mask, false);
}

void pop_clip_rect(Context* ctx) {
    ctx->clip_stack.pop_back();
    if (tessel_renderer::Draw_List* list = ctx->renderer.draw_list.get(); list != nullptr)
        list->clip_rect_stack.pop_back();
}

namespace {

std::string_view format_default(const void*, double value) {
    // format_value returns a temporary string, and copying it into the temporary allocator gives
    // the returned view storage that outlives this call. With "%f", 2.5 prints as 2.500.
    return runtime::temp_allocator().copy(string_conversion::format_value("%f", value));
}

const Value_Format DEFAULT_VALUE_FORMAT = {string_conversion::parse_number, format_default, nullptr};

}  // namespace

Value_Format value_format_or_default(const Value_Format& format) {
    // Only a record with all three fields null is replaced; a record with just a formatter is
    // returned as is, null parser included.
    if (format.parse == nullptr && format.format == nullptr && format.data == nullptr) return DEFAULT_VALUE_FORMAT;
    return format;
}

void reload_resized_fonts(Context* ctx) {
    Style& style = ctx->style;
    for (size_t slot = 0; slot < style.fonts.size(); ++slot) {
        tessel_renderer::Font* font = style.fonts[slot];
        // A slot whose font already has the wanted pixel height is kept, so calling this every
        // frame loads only after font_sizes changes.
        if (font == nullptr || int64_t(font->character_height) == style.font_sizes[slot]) continue;
        tessel_renderer::Font_Load_Result loaded = tessel_renderer::internal_load_font(
            &ctx->renderer, font->path, font->name, int(style.font_sizes[slot]), font->file_memory);
        // On failure the old font stays in the slot and its height still differs, so the next call
        // tries again.
        if (loaded.ok) style.fonts[slot] = loaded.font;
    }
}

}  // namespace tessel
