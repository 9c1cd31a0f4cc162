#include "tessel/frame_draw.h"

#include <string>

#include "tessel/draw.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"

namespace tessel {

void draw_icon_centered(Context* ctx, Rect rect, std::string_view name, Color tint) {
    const auto& icons = ctx->icons.texture_data[size_t(Icon_Scale::x100)];
    const auto it = icons.find(std::string(name));
    if (it == icons.end()) return;
    const Icon& icon = it->second;
    const Rect at{rect.x + (rect.w - icon.size[0]) / 2, rect.y + (rect.h - icon.size[1]) / 2, icon.size[0],
                  icon.size[1]};
    draw_texture(ctx, at, uint32_t(Texture_Id::Icons), icon.uv1, icon.uv2, tint);
}

void draw_text_left(Context* ctx, Rect rect, std::string_view text, Color color, int32_t padding) {
    tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    if (font == nullptr) return;
    const double line = ctx->style.line_height * font->character_height;
    const double baseline = rect.y + (rect.h - line) / 2 + 0.8 * line;
    const int32_t z = ctx->window_stack.empty() ? 0 : ctx->window_stack.back()->z_index;
    tessel_renderer::add_draw_command_on_change(ctx->renderer.draw_list.get(), z);
    tessel_renderer::add_text(&ctx->renderer, font, text, {float(rect.x + padding), float(baseline)}, color);
}

}  // namespace tessel
