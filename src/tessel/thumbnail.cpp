/*
 * Draws sprite-sheet frames through the context's atlas. insert_texture copies one frame in and
 * draws it, thumbnail_cover_rect sizes a frame to cover a rectangle, and draw_thumbnail_cover
 * picks the frame from the clock and clips what overflows.
 */
#include "tessel/thumbnail.h"

#include <cmath>

#include "tessel/draw.h"
#include "tessel/renderer/backend.h"
#include "tessel/style_stack.h"

namespace tessel {

void insert_texture(Context* ctx, Rect dest, const tessel_atlas::Thumbnail& thumbnail, int32_t frame, double opacity) {
    std::optional<tessel_atlas::Placed_Frame> placed = tessel_atlas::blit_frame(&ctx->atlas, thumbnail, frame, {dest.w, dest.h});
    // blit_frame gives no placement when the frame cannot go into the atlas, and then nothing is
    // drawn.
    if (!placed) return;
    tessel_renderer::Renderer& r = ctx->renderer;
    const tessel_renderer::Texture_Id id = r.backend->texture_reference(r.ctx, ctx->atlas.texture).id;
    // Opacity becomes the alpha byte: 0.5 gives uint8_t(127.5) = 127.
    draw_texture(ctx, dest, id, placed->uv0, placed->uv1, {255, 255, 255, uint8_t(opacity * 255)});
}

Rect thumbnail_cover_rect(const tessel_atlas::Thumbnail* thumbnail, Rect rect) {
    double aspect = 1;
    // This is the aspect of one frame, the sheet size divided by the grid. Without a usable
    // thumbnail it stays square.
    if (thumbnail != nullptr && thumbnail->columns > 0 && thumbnail->rows > 0 && thumbnail->sheet_height > 0)
        aspect = (double(thumbnail->sheet_width) / thumbnail->columns) / (double(thumbnail->sheet_height) / thumbnail->rows);
    int32_t w = rect.w, h = int32_t(rect.w / aspect);
    // Example: frame aspect 2 in a 100 x 100 rect gives h = 50, too short, so h = 100, w = 200,
    // and x shifts by -50.
    if (h < rect.h) {
        h = rect.h;
        w = int32_t(rect.h * aspect);
    }
    return {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
}

void draw_thumbnail_cover(Context* ctx, const tessel_atlas::Thumbnail* thumbnail, Rect rect, uint16_t phase,
                          uint64_t clip_flags) {
    push_clip_rect(ctx, rect, true, clip_flags);
    if (thumbnail != nullptr && thumbnail->frame_count > 0) {
        const double seconds = ctx->current_time + phase * 0.01;
        // Example: time 1.25 s, phase 0, 10 fps and 8 frames give floor(12.5) = 12, and 12 % 8 =
        // 4.
        const int64_t frame = int64_t(std::floor(seconds * thumbnail->frames_per_second)) % thumbnail->frame_count;
        insert_texture(ctx, thumbnail_cover_rect(thumbnail, rect), *thumbnail, int32_t(frame), 1.0);
    }
    pop_clip_rect(ctx);
}

}  // namespace tessel
