#pragma once
// GL tests of the fluid step: every chain of the texture table made and sized for a
// small grid, the step's programs built, and the frame's pass trace recorded.

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "fumorant2/simulator/simulation_frame.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_table.h"
#include "gl_fixture.h"
#include "unit_grid.h"

namespace fumorant_simulator {

using Trace = std::vector<std::string>;

// The profiling blocks opened on the context, in order.
inline void GLAPIENTRY record_block(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                                    const void* trace) {
    if (type != GL_DEBUG_TYPE_PUSH_GROUP) return;
    static_cast<Trace*>(const_cast<void*>(trace))->emplace_back(message, size_t(length));
}

// Every program a fluid step dispatches, with the frame's own and its viewport render's.
inline std::vector<Program_Type> fluid_step_programs() {
    using P = Program_Type;
    std::vector<Program_Type> types = {P::Init, P::Init_UInt, P::Swap, P::Blend, P::Masking_Minimal_2,
                                       P::Mip_Reduction_Convert_2, P::Mip_Inject_Colliders_2, P::Mip_Reduction,
                                       P::Mip_Fill_Accelerator, P::Mip_X_Blur, P::Mip_Y_Blur, P::Mip_Z_Blur,
                                       P::Mip_Mixing, P::Lighting_Simple, P::Lighting_X_Blur, P::Lighting_Y_Blur,
                                       P::Lighting_Z_Blur, P::Raytrace_Pre_Raymarch,
                                       P::Raytrace_Raymarch_LW_Combustion, P::Raytrace_Pre_Raymarch_SDF_2,
                                       P::Raytrace_Raymarch_SDF_L0_2, P::Copy, P::Dilate_3x3x3_Reduce_4x4x4,
                                       P::Bloom_Select_Color, P::Bloom_H_Blur, P::Bloom_V_Blur,
                                       P::Raytrace_Postprocess, P::Raytrace_Postprocess_FXAA,
                                       P::Raytrace_Postprocess_Sec};
    for (int t = int(Program_Type::Advect_Linear_Linear_First_NoUpscale); t <= int(Program_Type::DiffusionZ_40); ++t)
        types.push_back(Program_Type(t));
    for (Program_Type t : {Program_Type::Velocity_Reduction, Program_Type::Vorticity, Program_Type::Vorticity_Confinement,
                           Program_Type::Vorticity_Confinement_Grid_Scale,
                           Program_Type::Vorticles_Init, Program_Type::Vorticles_Update,
                           Program_Type::Vorticles_Injection})
        types.push_back(t);
    return types;
}

class Fluid_Step_Test : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (Program_Type t : fluid_step_programs())
            ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
        ASSERT_TRUE(compile_programs(ctx, false));
        for (const Chain_Spec& spec : texture_table) {
            if (spec.chain_length == 0) continue;
            auto chain = make_texture_chain(spec);
            ASSERT_TRUE(chain.has_value());
            ctx.textures[size_t(spec.name)] = *chain;
        }
        set_grid(32);
        glDebugMessageCallback(record_block, &trace);
    }
    void TearDown() override {
        gl_debug::enable();  // the trace dies with the test
        auto& sim = ctx.sim_ctx;  // the passes make the list buffers on their first upload
        for (uint32_t* list : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_forces})
            delete_ssbo(*list);
        for (auto& chain : ctx.textures)
            if (chain.chain_length > 0 && chain.external_handles.empty()) delete_texture_chain(chain);
        release_programs(ctx);
    }

    // Sizes every grid for n^3 voxels through a frame that does not step, and sets the
    // Simulation node's projection defaults.
    void set_grid(int32_t n) {
        ctx.sim_ctx.collision_fudge = 1;
        ctx.sim_ctx.should_step = false;
        reset_unit_grid(ctx, n);
    }

    // A smoke and heat emitter of radius 3 at (16, 16, 8) with buoyancy, gravity and
    // dissipation on; the shape list's buffer is the test's to delete.
    void add_sphere_emitter() {
        auto& sim = ctx.sim_ctx;
        auto& u = sim.advection_uniforms;
        u.sim.buoyancy = 1;
        u.sim.overall_gravity = 1;
        u.sim.force_dissipation_rate = 1;
        u.sim.smoke_dissipation_rate = 1;
        u.sim.fuel_dissipation_rate = 1;
        u.sim.flames_dissipation_rate = 1;
        u.sim.temperature_cooling = 1;
        u.sim.extinction_smoke_temperature = 1;
        u.sim.combustion_ignition_temperature = 1000;
        u.emitterCount = 1;
        auto& e = u.emitter[0];
        e.emit_active = 1;
        e.emit_pulse_active = 1;
        e.smoke_strength = 1;
        e.smoke_max = 1;
        e.smoke_tightness = 1;
        e.temperature_strength = 300;
        e.temperature_max = 300;
        e.temperature_tightness = 1;
        e.start_shapes = 0;
        e.num_shapes = 1;
        Distance_Op sphere;
        sphere.rot = {0, 0, 0, 1};
        sphere.previous_rot = {0, 0, 0, 1};
        sphere.pos = {16, 16, 8};
        sphere.previous_pos = sphere.pos;
        sphere.scale = 1;
        sphere.previous_scale = 1;
        sphere.type = 0;
        sphere.params[0] = 3;
        sim.uniforms_distance_ops = {sphere};
        sim.uniforms_distance_ops_max_depth = 1;
        auto buffer = create_ssbo(sizeof(Distance_Op) * 4);
        ASSERT_TRUE(buffer.has_value());
        sim.ssbo_distance_fields = *buffer;
    }

    const Texture_Swap_Chain& chain(Texture_Name name) const { return ctx.textures[size_t(name)]; }

    // Texels of the current texture as floats (or unsigned integers for integer formats).
    template <typename T>
    std::vector<T> read(Texture_Name name, int channels, int64_t offset = 0) {
        const auto& c = chain(name);
        std::vector<T> texels(size_t(c.size[0]) * c.size[1] * c.size[2] * size_t(channels));
        const GLenum format = std::is_same_v<T, float> ? (channels == 4 ? GL_RGBA : GL_RED)
                                                       : (channels == 4 ? GL_RGBA_INTEGER : GL_RED_INTEGER);
        const GLenum type = std::is_same_v<T, float> ? GL_FLOAT : std::is_same_v<T, uint8_t> ? GL_UNSIGNED_BYTE
                                                                                            : GL_UNSIGNED_INT;
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of a 2-texel byte texture are not padded
        glGetTextureImage(GLuint(chain_handle(c, offset)), 0, format, type, GLsizei(texels.size() * sizeof(T)),
                          texels.data());
        return texels;
    }

    // Uploads RGBA floats (or one channel) into the texture at `offset` of a chain.
    void write(Texture_Name name, const std::vector<float>& texels, int channels, int64_t offset = 0) {
        const auto& c = chain(name);
        glTextureSubImage3D(GLuint(chain_handle(c, offset)), 0, 0, 0, 0, GLsizei(c.size[0]), GLsizei(c.size[1]),
                            GLsizei(c.size[2]), channels == 4 ? GL_RGBA : GL_RED, GL_FLOAT, texels.data());
    }

    Context ctx;
    Trace trace;
};

}  // namespace fumorant_simulator
