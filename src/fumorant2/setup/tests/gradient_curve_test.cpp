/*
 * Tests for the values the setup derives from curves, colour gradients and vector fields, and for
 * the per-frame hash that follows them. Curves are sampled into 256 entries by
 * calculate_curve_values, where entry i lies at position i/255. Hashed_Scene runs
 * do_simulation_setup between setup_hash_begin and setup_hash_finish, so a test can change a node
 * and see whether the frame hash moves. Colour_Graph links colour nodes to shading parameter pins
 * and checks the gradient rows, flags and hash that setup_gradient_textures produces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/curve_values.h"
#include "fumorant2/setup/gradient_textures.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/setup/vector_field_upload.h"
#include "graph/curve_data.h"
#include "graph/pin.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using Interpolation = graph::Curve_Interpolation;

// The smallest graph the setup accepts, with a Volume node (which has curves) between the
// Simulation and the Scene node.
struct Hashed_Scene {
    test_nodes::Project project;
    nodes::Node_Scene* scene = project.add<nodes::Node_Scene>();
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    nodes::Node_Shading* shading = project.add<nodes::Node_Shading>();
    nodes::Node_Volume* volume = project.add<nodes::Node_Volume>();
    fs::Context gpu{};
    Setup_State state{};
    // A loop region is given so that the setup has a playback range to work with.
    Setup_Project settings{.root = project.ctx, .loop_region = {1, 2}};

    Hashed_Scene() {
        test_nodes::link(shading, 0, graph::find_input_pin_by_label(scene, "Shading"));
        test_nodes::link(sim, 0, graph::find_input_pin_by_label(volume, "Volume"));
        test_nodes::link(volume, 0, graph::find_input_pin_by_label(scene, "Volume"));
        sim->timestep = 30;
    }
    // Runs a full setup pass and returns slot 0 of the hashes; repeated calls with no change must
    // return the same value.
    uint64_t frame_hash() {
        setup_hash_begin(gpu);
        do_simulation_setup(settings, gpu, state);
        setup_hash_finish(gpu, 0);
        return gpu.hashes[0];
    }
};

TEST(CurveValues, KeysSampledInPositionOrder) {
    struct Case {
        const char* what;
        std::vector<double> positions, values;
        Interpolation interpolation;
        std::vector<std::pair<size_t, float>> samples;  // index, value
    };
    // Entry 51 is position 0.2 and entry 102 is 0.4. With no keys the curve becomes a 0 to 1 ramp.
    // Outside the keys the end values hold, so position 0.4 between keys 0.2 and 0.6 gives 6.
    // Constant switches at a key, so entry 128 (about 0.502) gives 2. Two keys at 0.4 make a jump,
    // so entry 153 lies past it at 2.
    const Case cases[] = {
        {"no keys", {}, {}, Interpolation::Linear, {{0, 0}, {51, 0.2f}, {255, 1}}},
        {"one key", {0.5}, {3}, Interpolation::Cubic, {{0, 3}, {127, 3}, {128, 3}, {255, 3}}},
        {"out of order", {1, 0}, {1, 0}, Interpolation::Linear, {{0, 0}, {102, 0.4f}, {255, 1}}},
        {"constant", {0, 0.5, 1}, {1, 2, 3}, Interpolation::Constant, {{100, 1}, {128, 2}, {255, 3}}},
        {"cosine", {0, 1}, {0, 2}, Interpolation::Cosine, {{0, 0}, {51, float(1 - std::cos(M_PI * 0.2))}}},
        {"inner keys", {0.2, 0.6}, {5, 7}, Interpolation::Linear, {{0, 5}, {51, 5}, {102, 6}, {200, 7}}},
        {"repeated position", {0, 0.4, 0.4, 1}, {0, 1, 2, 2}, Interpolation::Linear, {{51, 0.5f}, {153, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<double> positions = c.positions, values = c.values;
        std::array<float, 256> out{};
        calculate_curve_values(positions, values, c.interpolation, out);
        for (auto [j, v] : c.samples) EXPECT_NEAR(out[j], v, 1e-5) << c.what << " at " << j;
        for (float v : out) EXPECT_TRUE(std::isfinite(v)) << c.what;
        // An empty curve gets the keys 0 to 1 written back into the node's arrays; keys out of
        // order are sorted only for sampling.
        if (c.positions.empty()) {
            EXPECT_EQ(positions, (std::vector<double>{0, 1})) << "the node keeps the keys";
            EXPECT_EQ(values, (std::vector<double>{0, 1}));
        } else {
            EXPECT_EQ(positions, c.positions) << "the node's arrays keep their order";
        }
    }
}

// Curves are sampled only on a particle shape that reaches the simulation through an emitter,
// which is why the shape is linked to the emitter and the emitter to the "Emitters" pin.
TEST(CurveValues, ParticleShapesFeedingTheSceneSampleTheirLifeCurves) {
    Hashed_Scene s;
    auto* shape = s.project.add<nodes::Node_Shape_Particles>();
    auto* emitter = s.project.add<nodes::Node_Particles_Emitter>();
    test_nodes::link(shape, 0, graph::find_input_pin_by_label(emitter, "Shape"));
    test_nodes::link(emitter, 0, graph::find_input_pin_by_label(s.sim, "Emitters"));
    shape->drag_scale_life_key_positions = {0.5};
    shape->drag_scale_life_key_values = {3};
    shape->size_scale_life_interpolation = Interpolation::Linear;
    s.frame_hash();
    EXPECT_EQ(shape->drag_scale_life_values[0], 3);
    EXPECT_EQ(shape->drag_scale_life_values[255], 3);
    EXPECT_EQ(shape->size_scale_life_key_positions, (std::vector<double>{0, 1}));
    // The empty size curve becomes the 0 to 1 ramp, so entry 51 is 0.2.
    EXPECT_FLOAT_EQ(shape->size_scale_life_values[51], 0.2f);
}

TEST(GradientTextures, RunningSumsAccumulatePerChannel) {
    Gradient_Row row{};
    for (size_t i = 0; i < row.size(); ++i) row[i] = {1, 0.5f, 0, float(i)};
    const Gradient_Row sums = running_sums(row);
    EXPECT_EQ(sums[0], (std::array<float, 4>{1, 0.5f, 0, 0}));
    // Each entry is the sum of all earlier entries and itself, per channel: 256 ones give 256 and
    // the fourth channel sums 0 to 255 into 255 × 256 / 2.
    EXPECT_EQ(sums[255], (std::array<float, 4>{256, 128, 0, 255 * 256 / 2}));
}

struct Colour_Graph {
    test_nodes::Project project;
    nodes::Node_Scene* scene = project.add<nodes::Node_Scene>();
    nodes::Node_Shading* shading = project.add<nodes::Node_Shading>();
    fs::Context sim{};

    // Adds a pin for a node parameter that has no pin yet, so a colour node can be linked to it.
    graph::Input_Pin* pin(graph::Node* node, std::string_view parameter) {
        return graph::add_parameter_pin(node, project.id(node, parameter));
    }
};

TEST(GradientTextures, LinkedColoursSetTheirFlagsAndFoldTheHash) {
    Colour_Graph g;
    g.shading->color_single_smoke.rgba = {0.5, 1, 0, 0.25};
    auto* plain = g.project.add<graph::Node_Color>();
    test_nodes::link(plain, 0, g.pin(g.shading, "color_single_smoke"));
    const Gradient_Row row = gradient_row_from(plain, g.shading->color_single_smoke.rgba);
    // RGB goes through a power of 2.2, so 0.5 becomes about 0.2176; alpha is copied unchanged.
    EXPECT_NEAR(row[200][0], 0.2176f, 1e-4);
    EXPECT_EQ(row[200][3], 0.25f);

    // The hash starts at the FNV basis, so any change after the setup shows the gradients were
    // folded into it.
    g.sim.hashes[0] = fnv1_offset_basis;
    setup_gradient_textures(g.sim, g.scene, g.shading);
    EXPECT_EQ(g.sim.sim_ctx.uniforms_gradients.gradient_flags, uint32_t(fs::Uniforms_Gradients_Flags::SMOKE));
    EXPECT_NE(g.sim.hashes[0], fnv1_offset_basis);

    auto* gradient = g.project.add<graph::Node_Color_Gradient>();
    gradient->color_gradient.keys = {{{0, 0, 0, 1}, 0}, {{1, 1, 1, 1}, 1}};
    test_nodes::link(gradient, 0, g.pin(g.shading, "flames_Ramp_color"));
    // With the smoke colour unlinked and the flame ramp linked, only the FIRE flag remains.
    graph::unlink_all(graph::find_input_pin_by_label(g.shading, "Smoke color"));
    setup_gradient_textures(g.sim, g.scene, g.shading);
    EXPECT_EQ(g.sim.sim_ctx.uniforms_gradients.gradient_flags, uint32_t(fs::Uniforms_Gradients_Flags::FIRE));
    const Gradient_Row fire = gradient_row_from(gradient, {});
    EXPECT_EQ(fire[0][0], 0);
    EXPECT_NEAR(fire[255][0], 1, 1e-6);
    EXPECT_NEAR(fire[128][1], std::pow(float(gradient->cached_colors[128][1]), 2.2f), 1e-6);
}

TEST(VectorFieldUpload, SizeAndCountMustAgree) {
    struct Case {
        std::array<int64_t, 3> num;
        size_t count;
        bool fits;
    };
    // Sizes and count must agree: a zero count passes for any positive sizes, a zero size fails,
    // and a size above the limit of 4096 fails even when the count matches.
    const Case cases[] = {{{2, 3, 4}, 24, true}, {{2, 3, 4}, 23, false}, {{1, 1, 1}, 0, true},
                          {{0, 3, 4}, 0, false}, {{4097, 1, 1}, 4097, false}, {{2, 2, 2}, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(vector_field_fits(c.num, c.count, 4096), c.fits) << c.num[0] << " " << c.count;
}

TEST(SetupHash, MaskingTakesTheCurveRowsOfThisFrame) {
    Hashed_Scene s;
    s.volume->modulations[2].active = true;
    for (auto& curve : s.volume->curve_datas) curve.unique_id = 99;  // stale rows
    s.frame_hash();
    const auto& m = s.gpu.sim_ctx.masking_uniforms;
    EXPECT_EQ(m.modulation_count, 1);
    // Modulation 2 takes curve row 6, and its id must come from this frame's rows rather than the
    // stale 99.
    EXPECT_EQ(m.modulation_per_octave_ramp[0], s.volume->curve_datas[6].unique_id);
    EXPECT_NE(m.modulation_per_octave_ramp[0], 99);
}

TEST(SetupHash, FollowsCurveKeysAndVectorFieldContent) {
    Hashed_Scene s;
    s.frame_hash();
    const uint64_t settled = s.frame_hash();
    // The first call settles the state, after which an unchanged graph hashes the same.
    EXPECT_EQ(s.frame_hash(), settled);
    ASSERT_FALSE(s.volume->curve_datas.empty());
    auto& keys = s.volume->curve_datas[4].keys;
    ASSERT_FALSE(keys.empty());
    keys.back()->value += 0.25;
    const uint64_t curved = s.frame_hash();
    EXPECT_NE(curved, settled);
    // Changing one key's value changes the hash, while the row keeps its id of 4.
    EXPECT_EQ(s.volume->curve_datas[4].unique_id, 4);

    auto* field = s.project.add<nodes::Node_Force_Vector_Field>();
    field->filename = "wind.fga";
    field->num = {1, 1, 2};
    field->vectors = {{1, 0, 0, 0}, {0, 1, 0, 0}};
    field->vectors_hash = 11;
    const uint64_t first = s.frame_hash();
    EXPECT_EQ(s.gpu.sim_ctx.vf_data.vectors_hash, 11u);
    field->vectors = {{0, 0, 1, 0}, {0, 1, 0, 0}};
    // The file name stays the same and only the content hash changes, yet the frame hash must
    // change too.
    field->vectors_hash = 12;  // same name, new content
    EXPECT_NE(s.frame_hash(), first);
    EXPECT_EQ(s.gpu.sim_ctx.vf_data.vectors_hash, 12u);
}

}  // namespace
}  // namespace fumorant2
