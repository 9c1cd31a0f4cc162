/*
 * Draws the imported models' meshes with one attributeless program that fetches transformed
 * vertices from a storage buffer. The option byte is decoded once per draw into Geometry_Options,
 * which then overrides or gates per-model uniforms such as albedo, lighting and scattering. For
 * each model it draws, the code rebinds the vertex buffer, the Shadow and Mip0 textures and the
 * program, uploads the model's uniforms and issues one draw per mesh. The target is cleared at
 * most once, driven by a flag the caller keeps across draws.
 */
#include "fumorant2/simulator/geometry_render.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

constexpr Program_Type program = Program_Type::Model_Render;

// Bit b of the byte, counting from the least significant bit.
bool bit(uint8_t options, int b) { return (options >> b) & 1; }

// A model is drawn when its default mask or any of its per-mask flags is set.
bool shown(const Model& model) {
    return model.default_rendered_mask ||
           std::any_of(model.rendered_masks.begin(), model.rendered_masks.end(), [](bool b) { return b; });
}

void set_model_uniforms(Context& ctx, const Model& model, const Geometry_Options& o) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Shading_Context& shading = ctx.shading_ctx;
    std::array<float, 3> cam_p{};
    // Camera position in world units: with voxel_size 0.5, 64 voxels on the axis, cam_pos 0 and a
    // zero position of 10, cam_p is 0.5 · (32 + 0) − 10 = 6.
    for (size_t a = 0; a < 3; ++a)
        cam_p[a] = sim.voxel_size * (0.5f * float(sim.num_voxels[a]) + sim.cam_pos[a]) - sim.zero_position_in_units[a];
    set_uniform_f32x4x4(ctx, program, "pvm", sim.pvm_mat);
    set_uniform_f32x3(ctx, program, "center_pos", sim.zero_position_in_units);
    set_uniform_f32x3(ctx, program, "num_voxels",
                      {float(sim.num_voxels[0]), float(sim.num_voxels[1]), float(sim.num_voxels[2])});
    set_uniform_f32(ctx, program, "to_voxel_scale", 1 / sim.voxel_size);
    set_uniform_f32(ctx, program, "lighting", o.lighting);
    set_uniform_f32(ctx, program, "lighting_bias", model.lighting_bias * 3.267f);
    set_uniform_f32(ctx, program, "scattering_intensity",
                    o.scattering ? sim.uniforms_raymarch.scattering_intensity_shapes : 0.0f);
    set_uniform_bool(ctx, program, "occlusion_pass", o.occlusion_pass);
    set_uniform_bool(ctx, program, "volumetric_shading", o.volumetric_for_all || model.volumetric_shading);
    // The reciprocal of the lighting quality multiplier: a multiplier of 2 gives 0.5.
    set_uniform_f32(ctx, program, "shadow_scale", 1.0f / float(sim.lighting_quality_multiplier));
    set_uniform_f32x3(ctx, program, "cam_p", cam_p);
    set_uniform_f32x3(ctx, program, "albedo", o.forced_albedo.value_or(model.albedo));
    // Without ground a fixed 5000 is sent; with ground, the ground distance is shifted by the
    // bounds' z offset.
    set_uniform_f32(ctx, program, "ground_height",
                    shading.has_ground ? shading.ground_data.ground_distance + sim.bounds_offset[2] : 5000.0f);
    set_uniform_f32(ctx, program, "outside_brightness", o.outside_brightness);
    // The mask flags are sent as floats, 1 or 0, with the four per-mask flags packed into one
    // vec4.
    set_uniform_f32(ctx, program, "default_rendered_mask", model.default_rendered_mask ? 1.0f : 0.0f);
    const auto& r = model.rendered_masks;
    set_uniform_f32x4(ctx, program, "rendered_masks", {float(r[0]), float(r[1]), float(r[2]), float(r[3])});
}

}  // namespace

Geometry_Options geometry_options(uint8_t options) {
    Geometry_Options o;
    o.volumetric_for_all = bit(options, 0);
    // Any of bits 3–5 forces a white albedo and wins over bit 1, which forces black; options
    // 0b1010 (bits 1 and 3) give white.
    if (bit(options, 3) || bit(options, 4) || bit(options, 5))
        o.forced_albedo = std::array<float, 3>{1, 1, 1};
    else if (bit(options, 1))
        o.forced_albedo = std::array<float, 3>{0, 0, 0};
    // Lighting is on only with bit 2 set and bit 1 clear: 0b0100 gives 1, while 0b0110 gives 0.
    o.lighting = bit(options, 2) && !bit(options, 1) ? 1.0f : 0.0f;
    o.occlusion_pass = bit(options, 3) || bit(options, 4);
    // Scattering stays on unless bit 3, 4 or 7 is set; bits 3 and 4 also mark an occlusion pass.
    o.scattering = !(bit(options, 3) || bit(options, 4) || bit(options, 7));
    o.outside_brightness = bit(options, 6) ? 0.0f : 1.0f;
    return o;
}

void bind_opaque_target(Context& ctx, bool& cleared) {
    const Texture_Swap_Chain& target = ctx.textures[size_t(Texture_Name::Render_Opaque)];
    // Scissor is turned off so the clear and the draws cover the whole target rather than a
    // leftover scissor box.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer);
    // Attaches whichever texture is current in the Render_Opaque chain at the time of this call.
    glNamedFramebufferTexture(ctx.framebuffer, GL_COLOR_ATTACHMENT0, GLuint(target.current_handle), 0);
    glNamedFramebufferRenderbuffer(ctx.framebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ctx.depthbuffer);
    glViewport(0, 0, GLsizei(target.size[0]), GLsizei(target.size[1]));
    // Colour and depth are cleared to zero only while the caller's flag is unset, so later draws
    // add to what earlier ones left.
    if (!cleared) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cleared = true;
    }
}

void do_render_geometry(Context& ctx, uint8_t options, bool& cleared) {
    Profile_Block block("Render: Geometry");
    bind_opaque_target(ctx, cleared);
    glEnable(GL_DEPTH_TEST);
    glBlendEquation(GL_FUNC_ADD);
    // With ONE and ZERO as factors, each fragment replaces what the target held, alpha included.
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_BLEND);
    const Geometry_Options o = geometry_options(options);
    for (const Model* model : ctx.sim_ctx.models) {
        // Null, not-uploaded and hidden models are skipped without touching GL state.
        if (!model || !model->uploaded || !shown(*model)) continue;
        bind_ssbo_raw(0, ctx.sim_ctx.ssbo_transformed_vertices);
        texture_bind_texture(ctx, Texture_Name::Shadow, 0, 0);
        texture_bind_texture(ctx, Texture_Name::Mip0, 1, 0);
        bind_program(ctx, program);
        set_model_uniforms(ctx, *model, o);
        // Makes earlier shader writes to storage buffers and images visible before the draw reads
        // the transformed vertices.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        for (const Model_Mesh& mesh : model->meshes) {
            // The mesh's vertex offset in the shared buffer: a model offset of 1000 plus a mesh
            // offset of 36 gives 1036.
            set_uniform_u32(ctx, program, "mesh_offset",
                            uint32_t(model->transformed_vertices_offset + mesh.transformed_vertices_offset));
            // Draws mesh.length vertices as one instance, with no vertex attributes.
            draw_triangles_without_attributes(0, int32_t(mesh.length), 1);
        }
    }
    // Leaves the default framebuffer bound for whatever runs next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fumorant_simulator
