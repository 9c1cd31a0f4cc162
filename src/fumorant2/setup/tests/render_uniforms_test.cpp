/*
 * Tests the functions that fill the simulator's uniform records from scene, shading, simulation
 * and volume nodes: frame counters from the simulation time, postprocess and raymarch uniforms,
 * and masking uniforms. Render_Nodes keeps default nodes and one Simulation_Context, and fills
 * both postprocess and raymarch records into it. Each test changes node fields, fills, then reads
 * the records back.
 */
#include "fumorant2/setup/render_uniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Value-initialised nodes and context, so every field a test leaves alone starts at zero or its
// default.
struct Render_Nodes {
    nodes::Node_Scene scene{};
    nodes::Node_Shading shading{};
    nodes::Node_Simulation sim{};
    fs::Simulation_Context ctx{};

    // A grid of 128 voxels of 0.1 is 12.8 world units on each side, which the distance-based
    // expectations below depend on.
    Render_Nodes() {
        sim.voxel_size = 0.1;
        sim.num_voxels = {128, 128, 128};
    }
    // Postprocess is filled before raymarch. Only the ground distance and whether the simulation
    // shows vary; the volume always counts as connected.
    void fill(double ground_distance = 0, bool show_simulation = true) {
        fill_postprocess_uniforms(ctx, scene);
        fill_raymarch_uniforms(ctx, {.scene = scene,
                                     .shading = shading,
                                     .sim = sim,
                                     .show_simulation = show_simulation,
                                     .vol_connect = true,
                                     .ground_distance = ground_distance});
    }
};

// 1.5 s at 60 frames a second gives frame 90, which is odd, so oddness is 1. Then 0.0166 s gives
// 0.996, which truncates to frame 0, so oddness is 0. The count and oddness are copied into both
// the raymarch and postprocess records.
TEST(RenderUniforms, FrameCountersTickSixtyASecondAndAlternate) {
    fs::Simulation_Context ctx{};
    ctx.simulation_time = 1.5;
    advance_frame_counters(ctx);
    EXPECT_EQ(ctx.frameID, 90);
    EXPECT_EQ(ctx.uniforms_raymarch.frame_count, 90);
    EXPECT_EQ(ctx.frame_oddness, 1);
    ctx.simulation_time = 0.0166;
    advance_frame_counters(ctx);
    EXPECT_EQ(ctx.uniforms_postprocess.frame_count, 0);
    EXPECT_EQ(ctx.frame_oddness, 0);
    EXPECT_EQ(ctx.uniforms_postprocess.frame_oddness, 0);
    EXPECT_EQ(ctx.uniforms_raymarch.frame_oddness, 0);
}

// Values round to the nearest integer (7.5 gives 8, 3.2 gives 3). Zero, negative and sub-half
// values are raised to 1, so these counts can serve as divisors.
TEST(RenderUniforms, RoundingAndDivisorFloors) {
    struct Case {
        double value;
        int32_t at_least_one;
    };
    const Case cases[] = {{7.5, 8}, {-2.5, 1}, {0.49, 1}, {0, 1}, {3.2, 3}};
    for (const Case& c : cases) {
        Render_Nodes n;
        n.scene.quantization_RGB = n.scene.quantization_Hue = n.scene.quantization_Value =
            n.scene.quantization_Saturation = c.value;
        n.scene.pixel_size = c.value;
        n.scene.chromatic_abb_iterations = c.value;
        n.fill();
        const auto& q = n.ctx.uniforms_postprocess_secondary;
        for (int32_t count : {q.quantization_RGB, q.quantization_Hue, q.quantization_Value, q.quantization_Saturation})
            EXPECT_EQ(count, c.at_least_one) << c.value;
        EXPECT_EQ(q.pixel_size, c.at_least_one) << c.value;
        EXPECT_EQ(q.chromatic_abb_iterations, c.at_least_one) << c.value;
    }
}

TEST(RenderUniforms, ScatteringIntensities) {
    struct Case {
        double intensity, ground_intensity, ground_distance;
        float scattering, ground;
    };
    // Scattering intensity 100 gives 9 and -100 gives -0.9. Ground scattering 100 gives 9 at
    // distance 0 or below, about 1.333 at distance 10, and 0 when its own intensity is 0.
    const Case cases[] = {
        {100, 100, 10, 9, 1.3330f}, {0, 100, 0, 0, 9}, {-100, 100, -3, -0.9f, 9}, {100, 0, 10, 9, 0},
    };
    for (const Case& c : cases) {
        Render_Nodes n;
        n.shading.remap_parameters.scattering_intensity = c.intensity;
        n.shading.remap_parameters.scattering_intensity_ground = c.ground_intensity;
        n.fill(c.ground_distance);
        EXPECT_NEAR(n.ctx.uniforms_raymarch.scattering_intensity, c.scattering, 1e-5) << c.intensity;
        EXPECT_NEAR(n.ctx.uniforms_raymarch.scattering_intensity_ground, c.ground, 1e-3) << c.ground_distance;
    }
}

// An active translucency of level 1500 and width 200 starts at 1400 (the level minus half the
// width) with scale 1. The emissive AO channels fall as the extinction rises, reaching 0 at
// extinction 1.
TEST(RenderUniforms, TranslucencyAndAmbientOcclusion) {
    Render_Nodes n;
    n.shading.flames_translucency_active = true;
    n.shading.flames_translucency_level = 1500;
    n.shading.flames_translucency_width = 200;
    n.shading.remap_parameters.ao_intensity = 50;
    n.shading.remap_parameters.ao_intensity_em = 80;
    n.shading.remap_parameters.ao_extinction.rgb = {0.2, 0.5, 1.0};
    n.fill();
    const auto& r = n.ctx.uniforms_raymarch;
    EXPECT_EQ(r.translucency_min, 1400);
    EXPECT_EQ(r.translucency_scale, 1.0f);
    EXPECT_NEAR(r.ao_intensity_em[0], 0.32f, 1e-6);
    EXPECT_NEAR(r.ao_intensity_em[1], 0.2f, 1e-6);
    EXPECT_EQ(r.ao_intensity_em[2], 0);
    // Inactive translucency ignores level and width, giving a minimum of 10000 and a scale of
    // 0.005.
    n.shading.flames_translucency_active = false;
    n.fill();
    EXPECT_EQ(r.translucency_min, 10000);
    EXPECT_FLOAT_EQ(r.translucency_scale, 0.005f);
}

// Hiding the simulation zeroes every element level and the flames' scattering contribution,
// whatever the shading asks. Shown, the flags become 1 and the contribution 50 becomes 0.5.
TEST(RenderUniforms, HiddenSimulationShowsNoElements) {
    Render_Nodes n;
    n.shading.element_smoke_level = true;
    n.shading.element_flames_level = true;
    n.shading.element_fuel_level = true;
    n.shading.flames_scattering_contribution_intensity = 50;
    n.fill(0, false);
    EXPECT_EQ(n.ctx.uniforms_raymarch.element_smoke_level, 0);
    EXPECT_EQ(n.ctx.uniforms_raymarch.element_flames_level, 0);
    EXPECT_EQ(n.ctx.uniforms_raymarch.element_fuel_level, 0);
    EXPECT_EQ(n.ctx.flames_contribution_to_scattering, 0);
    n.fill(0, true);
    EXPECT_EQ(n.ctx.uniforms_raymarch.element_flames_level, 1);
    EXPECT_FLOAT_EQ(n.ctx.flames_contribution_to_scattering, 0.5f);
}

// Every float of the record, by name, is finite.
template <typename Record>
void expect_finite(const Record& record) {
    // Visits each field by name. Floats are checked directly, nested arrays row by row, and other
    // sized containers element by element after conversion to float. Fields of any other type are
    // skipped.
    binser::for_each_field(record, [](std::string_view name, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) EXPECT_TRUE(std::isfinite(value)) << name;
        else if constexpr (requires { value[0][0]; }) {
            for (const auto& row : value)
                for (float x : row) EXPECT_TRUE(std::isfinite(x)) << name;
        } else if constexpr (requires { value.size(); }) {
            for (auto x : value) EXPECT_TRUE(std::isfinite(float(x))) << name;
        }
    });
}

// Every divisor a user can set to zero or to an empty range is used at once: noise size, edge
// ramp, translucency width and equal remap bounds. Each of the four records must still hold only
// finite floats.
TEST(RenderUniforms, ZeroDivisorsGiveFiniteUniforms) {
    test_nodes::Project project;
    auto* volume = project.add<nodes::Node_Volume>();
    for (auto& mod : volume->modulations) {
        mod.active = true;
        mod.noise_size = 0;
    }
    Render_Nodes n;
    n.scene.edge_detect_ramp = 0;
    n.shading.flames_translucency_width = 0;
    n.shading.smoke_remap_range = {0.5, 0.5};
    n.shading.smoke_remap_range_temp = {0, 0};
    n.shading.flames_remap_range = {1, 1};
    n.fill();
    // Modulations are filled separately from fill(), through the volume node of a registered
    // project.
    fill_masking_uniforms(n.ctx.masking_uniforms, *volume, n.sim, true, 0);
    expect_finite(n.ctx.uniforms_postprocess);
    expect_finite(n.ctx.uniforms_postprocess_secondary);
    expect_finite(n.ctx.uniforms_raymarch);
    expect_finite(n.ctx.masking_uniforms);
}

TEST(RenderUniforms, MaskingSlotsBordersAndTargets) {
    test_nodes::Project project;
    auto* volume = project.add<nodes::Node_Volume>();
    ASSERT_EQ(volume->curve_datas.size(), 12u);
    // Curve ids 100 + i reveal which curves each active modulation slot points at.
    for (size_t i = 0; i < volume->curve_datas.size(); ++i) volume->curve_datas[i].unique_id = int64_t(100 + i);
    volume->modulations[1].active = true;
    volume->modulations[1].noise_size = 4;
    volume->modulations[1].noise_position = {1, 2, 3};
    volume->modulations[3].active = true;
    volume->modulations[3].target_combustion = fs::Modulation_Target_Elements_Combustion::Flames;
    volume->modulations[3].operator_combustion = fs::Modulation_Operator_Combustion::Max;
    volume->z_minus_border = 5;
    nodes::Node_Simulation sim{};
    sim.voxel_size = 0.1;
    sim.num_voxels = {128, 128, 128};
    fs::Uniforms_Masking m{};
    // The last argument is the ground distance; -4 places the ground 4 units below the grid.
    fill_masking_uniforms(m, *volume, sim, true, -4);

    // Only modulations 1 and 3 are active, so they pack into slots 0 and 1 in order.
    EXPECT_EQ(m.modulation_count, 2);
    // Noise size 4 becomes its reciprocal, 0.25. Position z 3 becomes 30, which is 3 divided by
    // the voxel size of 0.1.
    EXPECT_EQ(m.modulation_noise_size[0], 0.25f);
    EXPECT_NEAR(m.modulation_noise_position[0][2], 30, 1e-4);
    EXPECT_EQ(m.modulation_target_combustion[1], 32);
    // Modulation k uses curves 3k, 3k+1 and 3k+2, so index 1 takes 103 to 105 and index 3 takes
    // 109 to 111. Unused slots hold 0.
    EXPECT_EQ(m.modulation_per_octave_ramp, (std::array<int32_t, 4>{103, 109, 0, 0}));
    EXPECT_EQ(m.modulation_source_ramp, (std::array<int32_t, 4>{104, 110, 0, 0}));
    EXPECT_EQ(m.modulation_mask_ramp, (std::array<int32_t, 4>{105, 111, 0, 0}));
    // Border 5 is expected as 0.05. The ground 4 units under the 12.8-unit grid adds 4/12.8 =
    // 0.3125, giving 0.3625.
    EXPECT_NEAR(m.z_minus_border, 0.3625f, 1e-6);
    EXPECT_EQ(m.show_sim, 1u);
    fill_masking_uniforms(m, *volume, sim, true, 4);  // a ground above the grid moves nothing
    EXPECT_NEAR(m.z_minus_border, 0.05f, 1e-6);
}

}  // namespace
}  // namespace fumorant2
