/*
 * Sets up a gtest fixture on top of Fluid_Step_Test for particle rendering. SetUp builds only the
 * particle, sort, render, SOIT-merge, raymarch and light-injection programs, and replaces six
 * simulator storage buffers with new 1024-sized ones. It makes framebuffer5 with five colour draw
 * buffers, creates the GPU particle state, then fills the simulation context with the grid origin,
 * camera, projection matrix and a single burst emitter. TearDown deletes the framebuffer, the GPU
 * particle state and the buffers it lists, and runs the base TearDown last.
 */
#pragma once
// A burst of particles at the centre of a 32^3 grid, seen from in front through a
// matching orthographic view at 128 x 72, in the hybrid rendering mode: the scene of the
// hybrid viewport and capture tests.

#include <epoxy/gl.h>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "neutral_grading.h"
#include "step_fixture.h"

namespace fumorant_simulator {

class Particle_Burst_Scene : public Fluid_Step_Test {
protected:
    void SetUp() override {
        Fluid_Step_Test::SetUp();
        // An ASSERT inside the base SetUp only returns from that call, so a skipped or failed base
        // must be checked here before ctx is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        using P = Program_Type;
        // Only the listed programs are built, and any build failure stops the setup here.
        ASSERT_TRUE(build_only(ctx, {P::Particles_Init, P::Copy_Part, P::Particles_Spawn_2, P::Particles_Compact,
                                     P::Particles_Accumulate_Counter, P::Particles_Write_Compacted,
                                     P::Particles_Compacted_Copy, P::Particles_Physics_2, P::Particles_Lighting_2,
                                     P::Particles_Presort_Radix, P::Particles_Radix_Sum_Indices,
                                     P::Particles_Sort_Radix, P::Particles_Render_LQ, P::Particles_Soit_Merge,
                                     P::Raytrace_Raymarch_LW_Combustion_SOIT, P::Raytrace_Raymarch_Skybox,
                                     P::Particles_Injection_Init, P::Particles_Injection_Color_Update,
                                     P::Particles_Shadow_Injection_Init, P::Particles_Shadow_Injection_Update}));
        auto& sim = ctx.sim_ctx;
        // Each pointer in the list is overwritten with the handle of a fresh buffer, so every pass
        // the scene runs has a buffer bound.
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider,
                                 &sim.ssbo_distance_fields_particles, &sim.ssbo_particles, &sim.ssbo_forces,
                                 &sim.ssbo_soit_volume})
            *buffer = *create_ssbo(1024);
        glCreateFramebuffers(1, &ctx.framebuffer5);
        // The array is bound in order, so fragment output n lands in colour attachment n, for n
        // from 0 to 4.
        static constexpr GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                                 GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
        glNamedFramebufferDrawBuffers(ctx.framebuffer5, 5, attachments);
        // The particle state must exist before the particles_data settings below are written.
        ASSERT_TRUE(create_gpu_particles(ctx));
        sim.particles_data.has_particles = true;
        sim.particles_data.main_rendering_mode = Main_Rendering_Mode::Hybrid_Experimental;
        sim.particles_data.part_trail_group = 1;
        sim.zero_position_in_units = {16, 16, 16};  // the grid spans -16..16 on every axis
        sim.render_size = {128, 72};
        neutral_grading(sim);
        auto& r = sim.uniforms_raymarch;
        r.cam_pos = {0, -60, 0};
        r.cam_f = {0, 1, 0};
        // The right vector is scaled by the image aspect: 0.4 × 128 / 72 ≈ 0.711 against 0.4
        // upward, so pixels come out square.
        r.cam_r = {0.4f * 128 / 72, 0, 0};
        r.cam_u = {0, 0, 0.4f};
        r.scaling = 1;
        r.raymarch_step_len = 1;
        sim.cam_f = {0, 1, 0};
        sim.cam_r = {1, 0, 0};
        sim.cam_u = {0, 0, 1};
        sim.model_mat = identity_mat4;
        // x and z of the grid onto the image, y into depth.
        sim.pvm_mat = {1.0f / 16 * 72 / 128, 0, 0, 0, 0, 0, 0.01f, 0, 0, 1.0f / 16, 0, 0, 0, 0, 0.5f, 1};
        Particles_Emitter_Data e;
        // One burst of 200 particles inside a sphere of radius 3, with identity quaternions in x,
        // y, z, w order.
        e.part_emitter_burst = true;
        e.part_emission_burst_size = 200;
        e.part_emission_type = Particle_Emission_Type::Sphere;
        e.part_emission_sphere_radius = 3;
        e.rotation_q = e.previous_rotation_q = e.penultimate_rotation_q = {0, 0, 0, 1};
        // Each min equals its max, so every particle gets the same lifetime, size, physics and
        // mass.
        e.particles_min_lifetime = e.particles_max_lifetime = 10;
        e.particles_min_size = e.particles_max_size = 1;
        e.particles_min_physics = e.particles_max_physics = 1;
        e.particles_min_mass = e.particles_max_mass = 1;
        e.particles_alpha = 100;
        e.particles_initial_color = {1, 0.5f, 0.25f, 1};
        e.particles_modulation_color = {1, 1, 1, 1};
        e.particles_cycle_duration = e.particles_noise_frequency = 1;
        e.part_display_scale = 1;
        e.flags = PARTICLES_EMITTER_FLAG_RENDER | PARTICLES_EMITTER_FLAG_INJECT_LIGHT;
        // The emitter list is replaced by this single emitter.
        sim.particles_emitters_data = {e};
        // Size curves at 1 over the whole life.
        const float one[4] = {1, 1, 1, 1};
        glClearTexImage(GLuint(ctx.textures[size_t(Texture_Name::Curve_Array_Texture)].current_handle), 0, GL_RGBA, GL_FLOAT, one);
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields_particles, &sim.ssbo_particles, &sim.ssbo_soit_volume})
            delete_ssbo(*buffer);
        glDeleteFramebuffers(1, &ctx.framebuffer5);
        fini_gpu_particles(ctx);
        Fluid_Step_Test::TearDown();
    }

};

}  // namespace fumorant_simulator
