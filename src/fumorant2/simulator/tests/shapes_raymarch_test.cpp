// The shape pre-pass and shape pass on a 32^3 box: one collider ball, seen by an
// orthographic camera along +y.

#include "fumorant2/simulator/shapes_raymarch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/volume_lighting.h"
#include "gl_fixture.h"
#include "image_readback.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;

// Distance-channel value the tests expect wherever no shape was hit.
constexpr float no_hit = 1e9f;

class Shapes_Raymarch : public Simulator_Gl_Test {
protected:
    // Builds only the init, pre-pass and four shape-pass programs. It sizes the grids to 32³ and
    // the render target to 15×15 with a matching render_size. It sets up an orthographic camera
    // looking along +y and one shown collider with a single ball at the box centre.
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Returning early when the base fixture skipped or failed keeps GL calls off a missing
        // context.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(build_only(ctx, {P::Init, P::Raytrace_Pre_Raymarch_SDF_2, P::Raytrace_Raymarch_SDF_L0_2,
                                     P::Raytrace_Raymarch_SDF_L1_2, P::Raytrace_Raymarch_SDF_L2_2,
                                     P::Raytrace_Raymarch_SDF_L3_2}));
        for (N grid : {N::Advection, N::Shadow, N::Mip0}) texture_change_size(ctx, grid, 32, 32, 32);
        texture_change_size(ctx, N::Render, 15, 15, 0);
        auto& sim = ctx.sim_ctx;
        sim.render_size = {15, 15};
        sim.lighting_quality_multiplier = 1;
        auto& r = sim.uniforms_raymarch;
        r.scaling = 1;
        r.show_shapes = true;
        r.use_orthographic = true;
        r.orthographic_width = 10;
        r.cam_pos = {0, -60, 0};
        r.cam_f = {0, 1, 0};
        r.cam_r = {1, 0, 0};
        r.cam_u = {0, 0, 1};
        auto& colliders = sim.collision_uniforms;
        colliders.colliderCount = 1;
        colliders.collider[0].flags = 1;  // shown
        colliders.collider[0].num_shapes = 1;
        colliders.collider[0].collider_albedo = {0.25f, 0.5f, 0.75f};
        colliders.collider[0].collider_emissive = {0.5f, 0, 0};
        ball({16, 16, 16}, 6);
        // Each storage buffer gets 1024 bytes; the dereference assumes creation succeeded.
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
            *buffer = *create_ssbo(1024);
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles,
                                 &sim.ssbo_forces})
            delete_ssbo(*buffer);
        delete_table_chains(ctx);
        release_programs(ctx);
    }
    // Replaces the collider shape list with one sphere whose previous transform equals the current
    // one. Depth 1 covers the single leaf on the stack.
    void ball(std::array<float, 3> centre, float radius) {
        Distance_Op sphere;
        sphere.rot = sphere.previous_rot = {0, 0, 0, 1};
        sphere.pos = sphere.previous_pos = centre;
        sphere.scale = sphere.previous_scale = 1;
        sphere.params[0] = radius;
        ctx.sim_ctx.uniforms_distance_ops_colliders = {sphere};
        ctx.sim_ctx.uniforms_distance_ops_colliders_max_depth = 1;
    }
    Texture_Swap_Chain& render() { return ctx.textures[size_t(N::Render)]; }
    // The shape pass from a background of `background` in handle 0 into handle 1.
    std::vector<Rgba> shapes(P program, Rgba background, const Shape_Pass& pass = {}) {
        // Every call reruns the pre-pass before the shape pass, so a ball moved between cases is
        // seen by both passes.
        fill_image(render(), 0, background);
        do_preraymarch_sdf(ctx);
        do_raymarch_sdf(ctx, program, render(), 0, 1, pass);
        return read_image(render(), 1);
    }
    // The centre pixel's ray runs through the ball's centre.
    Rgba centre(const std::vector<Rgba>& image) { return texel_at(render(), image, 7, 7); }

    Context ctx;
};

// With the collider hidden, every pixel keeps the background colour, but alpha becomes no_hit in
// place of the background's 0.5.
TEST_F(Shapes_Raymarch, NothingShownCopiesTheBackgroundWithoutDistance) {
    ctx.sim_ctx.collision_uniforms.collider[0].flags = 0;
    for (const Rgba& p : shapes(P::Raytrace_Raymarch_SDF_L1_2, {0.1f, 0.2f, 0.3f, 0.5f}))
        EXPECT_EQ(p, (Rgba{0.1f, 0.2f, 0.3f, no_hit}));
}

TEST_F(Shapes_Raymarch, LevelsShadeTheHitAndStoreItsDistance) {
    // Full light in the shadow grid lets the lit level show plain albedo.
    do_set_value(ctx, N::Shadow, 0, 1.0f);  // fully lit
    struct Case {
        const char* what;
        P program;
        float render_emissive;
        std::array<float, 3> want;
    } cases[] = {
        {"lit, emission off", P::Raytrace_Raymarch_SDF_L0_2, 0, {0.25f, 0.5f, 0.75f}},
        {"lit, emission on", P::Raytrace_Raymarch_SDF_L0_2, 1, {0.75f, 0.5f, 0.75f}},
        {"albedo", P::Raytrace_Raymarch_SDF_L1_2, 1, {0.25f, 0.5f, 0.75f}},
        {"black", P::Raytrace_Raymarch_SDF_L2_2, 1, {0, 0, 0}},
        {"shadow value of full light", P::Raytrace_Raymarch_SDF_L3_2, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rgba p = centre(shapes(c.program, {0, 0, 0, 0}, {.render_emissive = c.render_emissive}));
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.want[i], 1e-3f);
        EXPECT_NEAR(p[3], 54.0f, 0.6f);  // the ball's front, 60 - 6 voxels away
    }
}

TEST_F(Shapes_Raymarch, ShadowModeMakesShapesWhiteWithinTheCall) {
    do_set_value(ctx, N::Shadow, 0, 1.0f);
    const auto before = ctx.sim_ctx.collision_uniforms;
    // Shadow mode should turn the shape white, and the memcmp checks that the collider uniforms
    // match their earlier state after the call.
    const Rgba p = centre(shapes(P::Raytrace_Raymarch_SDF_L0_2, {0, 0, 0, 0}, {.shadow_mode = true}));
    EXPECT_NEAR(p[0], 1, 1e-3f);
    EXPECT_NEAR(p[1], 1, 1e-3f);
    EXPECT_NEAR(p[2], 1, 1e-3f);
    EXPECT_EQ(std::memcmp(&before, &ctx.sim_ctx.collision_uniforms, sizeof(before)), 0);
}

TEST_F(Shapes_Raymarch, NearerGeometryReplacesTheShape) {
    // The geometry image must match the render size so the centre pixel lines up.
    texture_change_size(ctx, N::Render_Opaque, 15, 15, 0);
    struct Case {
        float geometry_distance;  // 0: no geometry drawn there
        bool replaces;
    } cases[] = {{30, true}, {80, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry_distance);
        // Alpha carries the geometry's distance: 30 is nearer than the ball's 54 and replaces it,
        // 80 is farther and does not, and 0 counts as no geometry.
        fill_image(chain(ctx, N::Render_Opaque), 0, {0.9f, 0.8f, 0.7f, c.geometry_distance});
        const Rgba p = centre(shapes(P::Raytrace_Raymarch_SDF_L2_2, {0, 0, 0, 0}, {.mix_geometry = true}));
        // The black level (L2) draws the shape black, so a red of 0.9 can only come from the
        // geometry.
        EXPECT_EQ(p[0] == 0.9f, c.replaces);
        EXPECT_NEAR(p[3], c.replaces ? 30.0f : 54.0f, 0.6f);
    }
}

// Horizontal rays pass over a huge ball at a gap above its surface: within one voxel the
// pre-pass counts a hit, the shape pass only within half a voxel.
TEST_F(Shapes_Raymarch, PrePassHitsEarlierThanTheShapePass) {
    auto& r = ctx.sim_ctx.uniforms_raymarch;
    // A zero up vector collapses the vertical spread, so every ray passes at the same height over
    // the ball's top.
    r.cam_u = {0, 0, 0};  // every ray at the height of the box centre
    struct Case {
        float gap;
        bool shape_hit;
    } cases[] = {{0.75f, false}, {0.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const float radius = 1000;
        // Centre z = 16 − gap − radius puts the ball's top exactly `gap` voxels below the rays.
        ball({16, 16, 16 - c.gap - radius}, radius);
        const auto image = shapes(P::Raytrace_Raymarch_SDF_L2_2, {0, 0, 0, 0});
        // Channel 0 of the pre-pass output is expected to stay below 2 for every pixel in both
        // cases.
        for (const Rgba& a : read_image(chain(ctx, N::Render_Accelerator), 1)) EXPECT_LT(a[0], 2.0f);
        EXPECT_EQ(centre(image)[3] < no_hit, c.shape_hit);
    }
}

TEST_F(Shapes_Raymarch, ProgramsFollowTheStackDepth) {
    struct Case {
        int64_t depth;
        std::optional<P> lit;
    } cases[] = {{0, P::Raytrace_Raymarch_SDF_L0_2}, {2, P::Raytrace_Raymarch_SDF_L0_2},
                 {3, P::Raytrace_Raymarch_SDF_L0_4}, {8, P::Raytrace_Raymarch_SDF_L0_8},
                 {21, P::Raytrace_Raymarch_SDF_L0_16}, {22, std::nullopt}};
    // Depths up to 2 map to the _2 programs, 3 to _4, 8 to _8 and 21 to _16, while depth 22 has no
    // program.
    for (const Case& c : cases) EXPECT_EQ(shape_program(Shape_Level::Lit, c.depth), c.lit) << c.depth;
    EXPECT_EQ(shape_program(Shape_Level::Shadow, 21), P::Raytrace_Raymarch_SDF_L3_16);
    EXPECT_EQ(shape_program(Shape_Level::Albedo, 4), P::Raytrace_Raymarch_SDF_L1_4);
}

}  // namespace
}  // namespace fumorant_simulator
