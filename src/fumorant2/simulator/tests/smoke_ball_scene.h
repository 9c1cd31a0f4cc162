#pragma once
// A 32^3 grid holding a ball of smoke, seen from in front by a camera 60 voxels away,
// with the shape-list buffers made: the scene of the render tests.

#include <array>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "front_view.h"
#include "step_fixture.h"

namespace fumorant_simulator {

class Smoke_Ball_Scene : public Fluid_Step_Test {
protected:
    void SetUp() override {
        Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles,
                                 &sim.ssbo_soit_volume})
            *buffer = *create_ssbo(1024);
        sim.render_size = {16, 9};
        front_view(sim.uniforms_raymarch, 60, 0.4f, 16.0f / 9);
        ctx.shading_ctx.shadowing_intensity = 100;
        ctx.shading_ctx.max_shadow_density = 10;
        ctx.shading_ctx.mopf_octaves = 1;
        ball({1, 300, 0, 0});
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles,
                                 &sim.ssbo_soit_volume})
            delete_ssbo(*buffer);
        Fluid_Step_Test::TearDown();
    }
    // Adds the programs a capture runs, from the sky to the finish and the export's
    // preview, and builds them.
    bool add_capture_programs() {
        using P = Program_Type;
        for (P t : {P::Raytrace_Raymarch_Skybox, P::Raytrace_Raymarch_Ground, P::Raytrace_Pre_Raymarch_SDF_16,
                       P::Raytrace_Raymarch_SDF_L1_2, P::Raytrace_Raymarch_SDF_L2_2, P::Raytrace_Raymarch_SDF_L0_16,
                       P::Compose_Shadow_RGB, P::Mip_Reduction_Convert_16, P::Mip_Inject_Colliders_16,
                       P::Raytrace_Raymarch_Combustion, P::Raytrace_Raymarch_Colored_Smoke, P::Assemble_Normal,
                       P::Assemble_SixPoints, P::Model_Render, P::Masking_2, P::Copy, P::Bloom_Select_Color,
                       P::Bloom_H_Blur, P::Bloom_V_Blur, P::Raytrace_Postprocess, P::Raytrace_Postprocess_FXAA,
                       P::Raytrace_Postprocess_Sec, P::Unmultiply_Alpha, P::Defringe, P::Render_Backcolor, P::Solidify,
                       P::Gamma_Compress, P::Alpha_Only, P::Expand_Borders, P::Expand_Borders2, P::Export_Preview})
            ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
        return compile_programs(ctx, false);
    }
    // The masked field: a ball of radius 6 around the centre.
    void ball(std::array<float, 4> inside) {
        std::vector<float> field(32 * 32 * 32 * 4, 0.0f);
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if ((x - 16) * (x - 16) + (y - 16) * (y - 16) + (z - 16) * (z - 16) < 36)
                        for (int c = 0; c < 4; ++c) field[size_t(((z * 32 + y) * 32 + x) * 4 + c)] = inside[size_t(c)];
        write(Texture_Name::Advection, field, 4, 1);
    }
};

}  // namespace fumorant_simulator
