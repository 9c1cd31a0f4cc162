/*
 * Draws the backdrop that image previews sit on, and a texture over a rectangle. Each draw is
 * wrapped in a clip rect that is popped again, so the caller's clip stack is unchanged, and an
 * unusable texture returns before anything is pushed.
 */
#include "fumorant2/ui/preview_backdrop.h"

#include "tessel/color_widgets.h"
#include "tessel/draw.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

void draw_preview_backdrop(tessel::Context* ctx, tessel::Rect rect) {
    tessel::push_clip_rect(ctx, {rect.x + 1, rect.y, rect.w - 2, rect.h}, true, 0);
    tessel::draw_checkerboard(ctx, rect);
    tessel::pop_clip_rect(ctx);
}

void draw_preview_texture(tessel::Context* ctx, tessel::Rect rect, tessel_renderer::Texture* texture,
                          std::array<double, 2> uv0, std::array<double, 2> uv1) {
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    // A null texture or a renderer with no back end draws nothing.
    if (texture == nullptr || renderer.backend == nullptr) return;
    const tessel_renderer::Texture_Id_Result id = renderer.backend->texture_reference(renderer.ctx, texture);
    if (!id.ok) return;
    tessel::push_clip_rect(ctx, rect, true, 0);
    tessel::draw_texture(ctx, rect, id.id, uv0, uv1, {255, 255, 255, 255});
    tessel::pop_clip_rect(ctx);
}

}  // namespace fumorant2
