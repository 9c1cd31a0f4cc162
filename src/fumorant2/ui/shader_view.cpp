/*
 * Keeps one texture per labelled widget in tessel's per-id state, remade whenever the requested
 * pixel size changes, and each frame draws it flipped over the preview backdrop and then runs the
 * simulator's compute program to rewrite it. The state object is made with release_state_texture
 * pointed at its texture field as the finalizer. In shader_view_widget the order is: fit the
 * texture, queue the backdrop and texture, then dispatch the program. A missing backend, texture
 * or simulator only skips the steps that need it, so the checkerboard is still drawn.
 */
#include "fumorant2/ui/shader_view.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/ui/preview_backdrop.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/state.h"
#include "tessel/state_finalizers.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// The size the texture was last made for; a null texture means there is none, whether none was
// made yet or creation failed.
struct Shader_View_State {
    int32_t width = 0;
    int32_t height = 0;
    tessel_renderer::Texture* texture = nullptr;
};

// The texture of the requested size, made again when the size changed.
void fit_texture(tessel::Context* ctx, Shader_View_State* state, int32_t width, int32_t height) {
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    // With no backend nothing can be made, so the texture stays null. A live texture of the same
    // size is kept as it is.
    if (renderer.backend == nullptr || (state->texture != nullptr && state->width == width && state->height == height))
        return;
    // The old texture is destroyed before a new one is made, so a resize never holds both.
    if (state->texture != nullptr) renderer.backend->texture_destroy(renderer.ctx, state->texture);
    const tessel_renderer::Texture_Result made = renderer.backend->texture_create(
        renderer.ctx, {width, height, tessel_renderer::Channel_Kind::RGBA, {}}, tessel_renderer::Texture_Filter::LINEAR,
        tessel_renderer::Texture_Wrap::CLAMP, "", std::source_location::current());
    // On failure the size is still recorded, but the reuse test above needs a non-null texture, so
    // creation is tried again on the next call.
    state->texture = made.ok ? made.texture : nullptr;
    state->width = width;
    state->height = height;
}

}  // namespace

void update_shader_view_texture(fs::Context& simulator, fs::Program_Type program, uint32_t texture_name,
                                int32_t width, int32_t height, double time_in_seconds,
                                const Shader_View_Params& params) {
    fs::texture_bind_texture(simulator, fs::Texture_Name::Curve_Array_Texture, 0, 0);
    // Binds level 0 of the texture to image unit 0, write-only, as RGBA8 texels.
    glBindImageTexture(0, texture_name, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA8);
    fs::set_uniform_f32(simulator, program, "time_in_seconds", float(time_in_seconds));
    fs::set_uniform_i32(simulator, program, "width", width);
    fs::set_uniform_i32(simulator, program, "height", height);
    // Exactly ten names, one for each element of Shader_View_Params, so names[i] stays in range
    // for every i the loop reaches.
    static constexpr const char* names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (size_t i = 0; i < params.size(); ++i) fs::set_uniform_f32(simulator, program, names[i], float(params[i]));
    // The dispatch size is the texel size itself, e.g. a 256 × 128 view dispatches 256 × 128 × 1.
    fs::execute_compute(simulator, program, {uint32_t(width), uint32_t(height), 1}, true);
}

void shader_view_widget(tessel::Context* ctx, std::string_view label, tessel::Unit width, tessel::Unit height,
                        fs::Program_Type program, fs::Context* simulator, double time_in_seconds,
                        const Shader_View_Params& params) {
    using Tag = tessel::Unit::Tag;
    // Rejected sizes return before push_id_raw, so there is no id to pop.
    if (width.tag != Tag::Pixels || height.tag != Tag::Pixels || width.pixels <= 0 || height.pixels <= 0) return;
    tessel::push_id_raw(ctx, label);
    tessel::window_layer(ctx);
    auto* state = tessel::get_state_object_by_id<Shader_View_State>(
        ctx, tessel::get_id(ctx, label), tessel::release_state_texture<Shader_View_State, &Shader_View_State::texture>);
    fit_texture(ctx, state, width.pixels, height.pixels);

    const tessel::Rect cell = tessel::layout_next(ctx);
    // The cell gives only the position. The queued rect has the resolved, scaled size, while the
    // texture keeps the unscaled pixel size.
    tessel::queue_rect(ctx, {cell.x, cell.y, tessel::resolve_unit(ctx, width), tessel::resolve_unit(ctx, height)});
    const tessel::Rect view = tessel::layout_next(ctx);
    draw_preview_backdrop(ctx, view);
    // Texture row 0 is the image's bottom.
    draw_preview_texture(ctx, view, state->texture, {0, 1}, {1, 0});

    const tessel_renderer::Renderer& renderer = ctx->renderer;
    // The program only runs when there is both a simulator and a texture.
    if (simulator != nullptr && state->texture != nullptr) {
        const auto name = uint32_t(renderer.backend->texture_handle(renderer.ctx, state->texture));
        // A GL name of 0 refers to no texture, so nothing is dispatched for it.
        if (name != 0)
            update_shader_view_texture(*simulator, program, name, state->width, state->height, time_in_seconds,
                                       params);
    }
    // Matches the push_id_raw above; every path past the size check reaches it.
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
