/*
 * Draws a named icon from the x100 set, at its own pixel size whatever the style's scale, centred
 * by integer halves of the spare width and height.
 */
#include "tessel/icon_image.h"

#include <string>

#include "tessel/draw.h"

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

}  // namespace tessel
