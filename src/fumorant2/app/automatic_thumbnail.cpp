/*
 * Makes a project's automatic thumbnail. Each call checks whether the simulation has reached the
 * target frame. If it has, the viewport image is scaled down to at most 400 pixels wide and the
 * pixels go to the thumbnail cache. Nothing happens while an export runs or when the project keeps
 * a thumbnail that is not automatic. It uses OpenGL direct-state-access calls, so a current GL
 * context is needed.
 */
#include "fumorant2/app/automatic_thumbnail.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/view_setup.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

bool thumbnail_kept(const Project& project) {
    return project.thumbnail != nullptr && !project.thumbnail->automatic;
}

// Prefers the active node when it is a simulation node; otherwise whatever
// `find_unique_node_of_type` finds.
nodes::Node_Simulation* thumbnail_simulation_node(graph::Context* root) {
    graph::Node* active = graph::find_node_by_id(root, root->active_node_id);
    if (active != nullptr)
        if (auto* sim = typed_node<nodes::Node_Simulation>(active)) return sim;
    return graph::find_unique_node_of_type<nodes::Node_Simulation>(root);
}

// The viewport texture's top-left output area, scaled into rows top-down.
std::vector<uint8_t> capture_viewport(const renderer::Renderer_State& state, std::array<int32_t, 2> output,
                                      std::array<int32_t, 2> size) {
    // Blits the output area into a temporary texture of the thumbnail size with linear filtering.
    // It then reads that texture back tightly packed, with pack alignment 1.
    auto texture = renderer::texture_create(size[0], size[1], GL_RGBA8, false);
    GLuint framebuffers[2] = {};
    glCreateFramebuffers(2, framebuffers);
    glNamedFramebufferTexture(framebuffers[0], GL_COLOR_ATTACHMENT0, state.viewport_texture->handle, 0);
    glNamedFramebufferTexture(framebuffers[1], GL_COLOR_ATTACHMENT0, texture->handle, 0);
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], 0, 0, output[0], output[1], 0, 0, size[0], size[1],
                           GL_COLOR_BUFFER_BIT, GL_LINEAR);
    std::vector<uint8_t> pixels(size_t(size[0]) * size_t(size[1]) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture->handle, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
    glDeleteFramebuffers(2, framebuffers);
    renderer::texture_destroy(std::move(texture));
    // OpenGL returns rows bottom-up; thumbnails are stored top-down.
    flip_rows(pixels, size[0], size[1]);
    return pixels;
}

}  // namespace

// The middle of the render range. First frame 0 with 240 frames at stride 1 gives 120, which is
// also the value used without a render node.
int64_t thumbnail_target_frame(const nodes::Node_Render* render) {
    if (render == nullptr) return 120;
    return int64_t(std::round(render->first_frame + 0.5 * render->unbounded_num_frames * render->stride_frames));
}

// Width is capped at 400 and height keeps the aspect ratio, so 1920x1080 gives 400x225.
std::array<int32_t, 2> thumbnail_size(std::array<int32_t, 2> output_size) {
    const int32_t w = std::min(output_size[0], 400);
    return {w, int32_t(double(output_size[1]) / std::max(output_size[0], 1) * w)};
}

// Swaps row i with row height-1-i; on an odd height the middle row stays where it is.
void flip_rows(std::span<uint8_t> rgba, int32_t width, int32_t height) {
    const size_t row = size_t(width) * 4;
    for (int32_t i = 0; i < height / 2; ++i)
        std::swap_ranges(rgba.begin() + i * row, rgba.begin() + (i + 1) * row, rgba.begin() + (height - 1 - i) * row);
}

void handle_automatic_thumbnail_creation(App& app) {
    Project& project = *current_project;
    if (app.frame_render.procs.export_running(app) || thumbnail_kept(project)) return;
    const nodes::Node_Simulation* sim = thumbnail_simulation_node(project.graph);
    if (sim == nullptr) return;
    const nodes::Node_Render* render = current_render_node(*project.graph, project.current_render_node_id);
    const int64_t frame = int64_t(std::round(app.simulator_ctx->sim_ctx.simulation_time * sim->timestep));
    // Only the exact target frame qualifies, so a step that skips past it makes no thumbnail.
    if (frame != thumbnail_target_frame(render)) return;

    const std::array<int32_t, 2> output = app.main_ui.viewport_image.render_size;
    if (output[0] <= 0 || output[1] <= 0) return;
    const std::array<int32_t, 2> size = thumbnail_size(output);
    // A very wide output can round the height to 0, as 1000x1 gives 400x0.
    if (size[1] <= 0) return;
    const std::vector<uint8_t> pixels = capture_viewport(*app.frame_render.renderer, output, size);
    app.seams.thumbnail_cache.store(app, {size[0], size[1], pixels});
}

}  // namespace fumorant2
