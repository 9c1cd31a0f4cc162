/*
 * Copies one frame of a sprite-sheet thumbnail into the atlas texture, GPU to GPU, on the
 * renderer's current GL context. The first call makes the atlas texture, two framebuffers with the
 * atlas texture on fbos[0], and a fresh node tree; each call then takes a node from node_allocate,
 * puts the thumbnail's texture on fbos[1] and blits the frame's cell, scaled, into the node.
 * atlas_fini releases the nodes, framebuffers and texture.
 */
#include <epoxy/gl.h>

#include "tessel/atlas/atlas.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/image.h"
#include "tessel/renderer/renderer.h"

namespace tessel_atlas {

namespace {

uint32_t gl_name(tessel_renderer::Renderer* render, tessel_renderer::Texture* texture) {
    return uint32_t(render->backend->texture_handle(render->ctx, texture));
}

// On texture failure nothing else is made and texture stays null, so the next blit_frame tries
// again.
bool create_target(Atlas* atlas) {
    tessel_renderer::Renderer* render = atlas->render;
    const tessel_renderer::Image storage{atlas->size[0], atlas->size[1], tessel_renderer::Channel_Kind::RGBA, {}};
    atlas->texture = render->backend
                         ->texture_create(render->ctx, storage, tessel_renderer::Texture_Filter::LINEAR,
                                          tessel_renderer::Texture_Wrap::CLAMP, "TESSEL: Thumbnail atlas",
                                          std::source_location::current())
                         .texture;
    if (atlas->texture == nullptr) return false;
    glCreateFramebuffers(2, atlas->fbos.data());
    glNamedFramebufferTexture(atlas->fbos[0], GL_COLOR_ATTACHMENT0, gl_name(render, atlas->texture), 0);
    // Sizes the root from atlas->size, so that must be set before the first blit.
    reset_nodes(atlas);
    return true;
}

}  // namespace

std::optional<Placed_Frame> blit_frame(Atlas* atlas, const Thumbnail& thumbnail, int32_t frame,
                                       std::array<int32_t, 2> size) {
    // columns and rows divide below, so values under 1 are refused here.
    if (thumbnail.texture == nullptr || thumbnail.columns < 1 || thumbnail.rows < 1) return std::nullopt;
    // Only GL textures can be copied; a back end without them (the null one) draws nothing.
    if (gl_name(atlas->render, thumbnail.texture) == 0) return std::nullopt;
    if (atlas->texture == nullptr && !create_target(atlas)) return std::nullopt;
    Node* node = node_allocate(atlas, &atlas->root, size);
    if (node == nullptr) return std::nullopt;

    const auto [cx, cy] = frame_cell(thumbnail, frame);
    const int32_t cell_w = thumbnail.sheet_width / thumbnail.columns, cell_h = thumbnail.sheet_height / thumbnail.rows;
    // For a 32 x 16 sheet of 4 x 2 cells, frame 5 is cell (1, 1): 8 x 8 pixels starting at (8, 8).
    const int32_t sx = cx * thumbnail.sheet_width / thumbnail.columns, sy = cy * thumbnail.sheet_height / thumbnail.rows;
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, "insert_texture");
    glNamedFramebufferTexture(atlas->fbos[1], GL_COLOR_ATTACHMENT0, gl_name(atlas->render, thumbnail.texture), 0);
    glBlitNamedFramebuffer(atlas->fbos[1], atlas->fbos[0], sx, sy, sx + cell_w, sy + cell_h, node->x, node->y,
                           node->x + node->w, node->y + node->h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glPopDebugGroup();

    Placed_Frame placed{node, {}, {}};
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t position = axis == 0 ? node->x : node->y, extent = axis == 0 ? node->w : node->h;
        // A 16 x 8 node at (16, 0) of a 64 x 64 atlas gives uv0 (0.25, 0) and uv1 (0.5, 0.125).
        placed.uv0[axis] = double(position) / atlas->size[axis];
        placed.uv1[axis] = placed.uv0[axis] + double(extent) / atlas->size[axis];
    }
    return placed;
}

void atlas_fini(Atlas* atlas) {
    node_destroy(atlas, &atlas->root);
    // Framebuffers exist only with the texture, since create_target makes them after it.
    if (atlas->texture == nullptr) return;
    glDeleteFramebuffers(2, atlas->fbos.data());
    atlas->fbos = {};
    atlas->render->backend->texture_destroy(atlas->render->ctx, atlas->texture);
    atlas->texture = nullptr;
}

}  // namespace tessel_atlas
