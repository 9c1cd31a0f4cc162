/*
 * Turns integer rectangles and style values into renderer primitives. Each primitive goes through
 * window_layer, so it lands in a draw command tagged with the z-index of the window being built,
 * or 0 outside any window. Rounded shapes convert a pixel radius into the renderer's rounding
 * fraction. lookup_push_item maintains ctx->lookup.items, a record of what was drawn and where;
 * each entry is clipped, and items of lower windows that a rectangle hides are dropped.
 */
#include "tessel/draw.h"

#include <algorithm>
#include <cmath>

#include "runtime/context.h"
#include "tessel/renderer/primitives.h"

namespace tessel {

namespace {

using tessel_renderer::Vec2;

int32_t current_z(const Context* ctx) { return ctx->window_stack.empty() ? 0 : ctx->window_stack.back()->z_index; }

Vec2 position(Rect r) { return {float(r.x), float(r.y)}; }
Vec2 size(Rect r) { return {float(r.w), float(r.h)}; }

float rounding(int32_t radius, Rect r) {
    const int32_t shorter = std::min(r.w, r.h);
    // Rounding is a fraction where 1 means half the shorter side. A radius of 4 on a 40×20
    // rectangle gives 4/20·2 = 0.4, and a rectangle with no positive side gets 0.
    return shorter > 0 ? float(radius) / float(shorter) * 2.0f : 0.0f;
}

}  // namespace

tessel_renderer::Renderer* window_layer(Context* ctx) {
    tessel_renderer::add_draw_command_on_change(ctx->renderer.draw_list.get(), current_z(ctx));
    return &ctx->renderer;
}

void draw_rect(Context* ctx, Rect rect, Color color) {
    tessel_renderer::add_rect(window_layer(ctx), position(rect), size(rect), color);
    lookup_push_item(ctx, {Lookup_Item_Type::Rect, rect, 0, {}});
}

void draw_rect_rounded(Context* ctx, Rect rect, Color color, int32_t radius, uint8_t corners) {
    tessel_renderer::add_rect_rounded(window_layer(ctx), position(rect), size(rect), color, rounding(radius, rect),
                                      corners);
    lookup_push_item(ctx, {Lookup_Item_Type::Rect, rect, 0, {}});
}

void draw_rect_rounded_outline(Context* ctx, Rect rect, Color color, int32_t radius, uint8_t corners) {
    // The renderer fills a rounded outline without corners.
    if (corners == 0) return draw_rect_outline(ctx, rect, color);
    tessel_renderer::add_rect_rounded_outline(window_layer(ctx), position(rect), size(rect), color,
                                              rounding(std::max(radius, 1), rect), float(ctx->style.scale), corners);
}

void draw_rect_outline(Context* ctx, Rect rect, Color color) {
    // Capping by the larger side keeps the strips of a tiny rectangle from outgrowing it. The
    // negated test also rejects NaN.
    const float t = std::min(float(ctx->style.scale), float(std::max(rect.w, rect.h)));
    if (!(t > 0)) return;
    const float x = float(rect.x), y = float(rect.y), w = float(rect.w), h = float(rect.h);
    // Side strips fill the gap between top and bottom. At scale 2, a 10×10 rectangle gets sides 6
    // px tall starting 2 px down; a rectangle shorter than two thicknesses gets zero-height sides.
    const float side = std::max(h - 2 * t, 0.0f);
    // Top and bottom span the whole width; the sides fill in between.
    const std::array<std::array<Vec2, 2>, 4> strips{
        {{{{x, y}, {w, t}}}, {{{x, y + h - t}, {w, t}}}, {{{x, y + t}, {t, side}}}, {{{x + w - t, y + t}, {t, side}}}}};
    tessel_renderer::Renderer* r = window_layer(ctx);
    for (const auto& [at, extent] : strips)
        if (!tessel_renderer::add_rect(r, at, extent, color)) return;  // a full buffer takes no more
}

void draw_texture(Context* ctx, Rect rect, uint32_t texture, std::array<double, 2> uv0, std::array<double, 2> uv1,
                  Color color) {
    tessel_renderer::add_rect_textured(window_layer(ctx), texture, position(rect), size(rect),
                                       {float(uv0[0]), float(uv0[1])}, {float(uv1[0]), float(uv1[1])}, color);
}

void draw_native_texture(Context* ctx, Rect rect, uint64_t native_handle, std::array<double, 2> uv0,
                         std::array<double, 2> uv1, Color color) {
    const tessel_renderer::Renderer& r = ctx->renderer;
    // Without a back end or its texture_link hook the handle cannot become a texture id, so
    // nothing is drawn.
    if (r.backend == nullptr || r.backend->texture_link == nullptr) return;
    const tessel_renderer::Texture_Id_Result linked = r.backend->texture_link(r.ctx, native_handle);
    if (linked.ok) draw_texture(ctx, rect, linked.id, uv0, uv1, color);
}

void draw_dashed_line(Context* ctx, std::array<int32_t, 2> from, std::array<int32_t, 2> to, Color color,
                      int32_t dash, int32_t gap) {
    const double scale = ctx->style.scale;
    // Thickness, dash and gap scale with the UI and are rounded: at scale 1.5, dash 3 becomes 5 px
    // and the line is 2 px thick.
    tessel_renderer::add_dashed_line(window_layer(ctx), {float(from[0]), float(from[1])}, {float(to[0]), float(to[1])},
                                     float(std::round(scale)), float(std::round(dash * scale)),
                                     float(std::round(gap * scale)), color);
}

void draw_circle(Context* ctx, std::array<float, 2> center, float radius, Color color) {
    tessel_renderer::add_circle(window_layer(ctx), {center[0], center[1]}, radius, 0, color);
}

void draw_line_thick(Context* ctx, std::array<float, 2> from, std::array<float, 2> to, float thickness, Color color) {
    tessel_renderer::add_line_aa(window_layer(ctx), {from[0], from[1]}, {to[0], to[1]}, thickness, color);
}

void lookup_push_item(Context* ctx, const Lookup_Item& item) {
    if (!ctx->lookup.active) return;
    // Only the visible part counts: an item under 1 px in either direction after clipping is not
    // recorded.
    const Rect r = ctx->clip_stack.empty() ? item.rect : rect_intersect(item.rect, ctx->clip_stack.back());
    if (r.w < 1 || r.h < 1) return;
    const int32_t z = current_z(ctx);
    if (z == TOOLTIP_Z_INDEX) return;

    std::vector<Lookup_Item>& items = ctx->lookup.items;
    // Walking backwards keeps the swap-with-back removal correct, because the element moved into
    // slot i comes from the end, which was already examined. Only items of lower windows are
    // removed, never those of the same window.
    if (item.type == Lookup_Item_Type::Rect && z > 0) {
        for (size_t i = items.size(); i-- > 0;) {
            const Rect o = items[i].rect;
            const bool covered = o.x >= r.x && o.y >= r.y && o.x + o.w <= r.x + r.w && o.y + o.h <= r.y + r.h;
            if (items[i].zindex < z && covered) {
                items[i] = items.back();
                items.pop_back();
            }
        }
    }
    // The stored rectangle is the clipped one, with the current z-index in place of the caller's;
    // the text goes through the runtime temp allocator's copy.
    items.push_back({item.type, r, z, runtime::temp_allocator().copy(item.str)});
}

}  // namespace tessel
