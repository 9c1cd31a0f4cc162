/*
 * Exercises the setup helpers on small hand-built inputs: camera uniforms and voxel clip planes,
 * moving distance operations into voxel space, graph searches for ground, links and particle
 * emitters, render node settings copied into the raymarch and capture records, and the transform
 * history. Most camera tests combine axis_camera with unit_grid, so the expected matrix entries
 * can be worked out by hand; the graph and transform tests build a test_nodes::Project and link
 * nodes directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/camera_uniforms.h"
#include "fumorant2/setup/distance_ops_voxel.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/previous_transforms.h"
#include "fumorant2/setup/render_node_settings.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Camera_Projection;
using fumorant_simulator::Distance_Op;
using fumorant_simulator::Simulation_Context;

// A camera at the grid's voxel origin looking along +z, so that view and model are the
// identity at voxel size 1 and pvm_mat is the projection itself.
nodes::Node_Camera axis_camera(Camera_Projection projection) {
    // Zero-initialised so any camera field not set below is zero; the field of view is 60 degrees,
    // and the near and far planes are in units.
    nodes::Node_Camera camera{};
    camera.projection = projection;
    camera.field_of_view = 60;
    camera.near_plane = 1;
    camera.far_plane = 100;
    camera.forward = {0, 0, 1};
    camera.right = {1, 0, 0};
    camera.up = {0, 1, 0};
    return camera;
}

// Voxel size 1, so positions in units and in voxels coincide; every other field stays zero.
Simulation_Context unit_grid(float cam_aspect, float viewport_aspect) {
    Simulation_Context ctx{};
    ctx.voxel_size = 1;
    ctx.cam_aspect = cam_aspect;
    ctx.viewport_aspect = viewport_aspect;
    return ctx;
}

// Column-major access: element (row, col) sits at col * 4 + row, so (3, 2) is index 11.
float at(const std::array<float, 16>& m, int row, int col) { return m[col * 4 + row]; }

TEST(CameraUniforms, RaymarchExtentsFitTheCameraFrameInTheViewport) {
    struct Case {
        float cam_aspect;
        float right_scale;
        float up_scale;
    };
    // 0.57735 is tan 30°, half the 60° field of view. At camera aspect 1 in a 16:9 viewport, up
    // keeps it and right widens by 16/9 to 1.0264. At aspect 2 the frame is wider than the
    // viewport, so right keeps tan 30° and up shrinks by 9/16 to 0.32476.
    for (Case c : {Case{1, 1.0264f, 0.57735f}, Case{2, 0.57735f, 0.32476f}}) {
        auto ctx = unit_grid(c.cam_aspect, 16.0f / 9.0f);
        auto camera = axis_camera(Camera_Projection::Perspective);
        // Non-unit axes pointing along other directions show that their lengths and directions
        // carry through, scaled, into cam_r and cam_u.
        camera.right = {0, 2, 0};
        camera.up = {3, 0, 0};
        setup_camera_uniforms(ctx, camera, {1920, 1080}, {0.5f, 0.5f});
        EXPECT_NEAR(ctx.uniforms_raymarch.cam_r[1], 2 * c.right_scale, 1e-4) << c.cam_aspect;
        EXPECT_NEAR(ctx.uniforms_raymarch.cam_u[0], 3 * c.up_scale, 1e-4) << c.cam_aspect;
        EXPECT_FLOAT_EQ(ctx.cam_fov, 60);
    }
}

TEST(CameraUniforms, ClipPlanesInVoxels) {
    struct Case {
        float near_plane, far_plane, n, f;
    };
    for (Case c : {Case{0, 100, 0.001f, 1000.001f}, Case{5, 5, 50, 50.001f}, Case{100, 10, 100, 1000}}) {
        // The inputs are divided by 0.1, so 0 and 100 arrive as 0 and 1000. The cases are a zero
        // near plane, equal planes, and a near plane beyond the far one, which comes back as the
        // ordered pair 100 and 1000.
        auto [n, f] = voxel_clip_planes(c.near_plane / 0.1f, c.far_plane / 0.1f);
        EXPECT_NEAR(n, c.n, 1e-4) << c.near_plane << " " << c.far_plane;
        EXPECT_NEAR(f, c.f, 1e-3) << c.near_plane << " " << c.far_plane;
    }
}

TEST(CameraUniforms, CentredPerspectiveAndFittedOrthographic) {
    auto ctx = unit_grid(16.0f / 9.0f, 16.0f / 9.0f);
    setup_camera_uniforms(ctx, axis_camera(Camera_Projection::Perspective), {64, 36}, {0.5f, 0.5f});
    EXPECT_NEAR(at(ctx.pvm_mat, 0, 2), 0, 1e-6);  // centred frustum: no skew
    EXPECT_NEAR(at(ctx.pvm_mat, 1, 2), 0, 1e-6);
    // A 1 at row 3, column 2 copies view depth into w, which is the perspective divide.
    EXPECT_FLOAT_EQ(at(ctx.pvm_mat, 3, 2), 1);

    auto camera = axis_camera(Camera_Projection::Orthographic);
    camera.orthographic_width = 8;
    camera.display_resolution = {1000, 1000};
    setup_camera_uniforms(ctx, camera, {1920, 1080}, {0.5f, 0.5f});
    // The x scale works out to 1/8 times 1080/1920, about 0.0703, while y is 1/8.
    EXPECT_NEAR(at(ctx.pvm_mat, 0, 0), 1080.0f / (8 * 1920), 1e-5);
    EXPECT_NEAR(at(ctx.pvm_mat, 1, 1), 0.125f, 1e-5);
    EXPECT_FLOAT_EQ(at(ctx.pvm_mat, 2, 2), 0.001f);
}

TEST(CameraUniforms, CameraPositionAndModelMatrixAgreeOnVoxels) {
    Simulation_Context ctx = unit_grid(1, 1);
    ctx.voxel_size = 0.5f;
    ctx.num_voxels = {8, 8, 8};
    ctx.zero_position_in_units = {1, 0, 0};
    auto camera = axis_camera(Camera_Projection::Perspective);
    camera.position = {2, 1, 0};
    setup_camera_uniforms(ctx, camera, {32, 32}, {0.5f, 0.5f});
    // (2 + 1 - 2) / 0.5 = 2: position plus zero position, minus 2 units (half of 8 voxels of 0.5),
    // expressed in voxels.
    EXPECT_FLOAT_EQ(ctx.cam_pos[0], (2 + 1 - 2) / 0.5f);
    EXPECT_FLOAT_EQ(ctx.cam_pos[1], (1 - 2) / 0.5f);
    for (int axis = 0; axis < 3; ++axis) {
        // The model matrix's diagonal and translation must map the camera's unit position onto the
        // same voxel position as cam_pos.
        float mapped = at(ctx.model_mat, axis, axis) * float(camera.position[axis]) + at(ctx.model_mat, axis, 3);
        EXPECT_FLOAT_EQ(mapped, ctx.cam_pos[axis]) << axis;
    }
}

TEST(CameraUniforms, ZeroSizesGiveFiniteValues) {
    // Every size is zero here, so any division by voxel size, aspect or resolution has to be
    // guarded to keep the results finite.
    Simulation_Context ctx{};  // voxel size, aspects all zero
    auto camera = axis_camera(Camera_Projection::Orthographic);
    setup_camera_uniforms(ctx, camera, {0, 0}, {0.5f, 0.5f});
    auto perspective = axis_camera(Camera_Projection::Perspective);
    Simulation_Context persp{};
    setup_camera_uniforms(persp, perspective, {0, 0}, {0.5f, 0.5f});
    for (const auto* c : {&ctx, &persp}) {
        for (float v : c->pvm_mat) EXPECT_TRUE(std::isfinite(v));
        for (float v : c->model_mat) EXPECT_TRUE(std::isfinite(v));
        for (float v : c->uniforms_raymarch.cam_r) EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(DistanceOps, VoxelSpaceByOperationType) {
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    sim->voxel_size = 0.5;
    sim->zero_position_in_units = {1, 1, 1};
    struct Case {
        int32_t type;
        bool moved;
        std::array<float, 4> params;  // after, from 2 each
    };
    // Moved positions go from (1, 2, 3) to (4, 6, 8), for example (1 + 1) / 0.5 = 4, and
    // previous_pos 0 becomes 2. Params that convert go from 2 to 4, and which of them convert
    // depends on the type. Types 105 and 120 stay untouched.
    const Case cases[] = {
        {0, true, {4, 2, 4, 4}},   {7, true, {4, 4, 2, 4}},   {12, true, {4, 2, 4, 2}}, {15, true, {2, 2, 2, 2}}, {16, true, {4, 4, 4, 2}},
        {3, true, {4, 4, 4, 4}},   {112, true, {4, 4, 4, 4}}, {105, false, {2, 2, 2, 2}},
        {120, false, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        Distance_Op op{};
        op.type = c.type;
        op.pos = {1, 2, 3};
        op.previous_pos = {0, 0, 0};
        op.scale = 2;
        op.params.fill(2);
        distance_ops_to_voxel_space(std::span(&op, 1), *sim);
        std::array<float, 3> pos = c.moved ? std::array<float, 3>{4, 6, 8} : std::array<float, 3>{1, 2, 3};
        EXPECT_EQ(op.pos, pos) << c.type;
        EXPECT_FLOAT_EQ(op.previous_pos[0], c.moved ? 2.0f : 0.0f) << c.type;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(op.params[i], c.params[i]) << c.type << " " << i;
        // The fifth parameter and the scale stay at 2 for every type listed.
        EXPECT_FLOAT_EQ(op.params[4], 2) << c.type;
        EXPECT_FLOAT_EQ(op.scale, 2) << c.type;
    }
}

TEST(GraphQueries, GroundSearchStopsAtSwitchedOffNodes) {
    test_nodes::Project project;
    auto* scene = project.add<nodes::Node_Scene>();
    auto* ground = project.add<nodes::Node_Ground>();
    test_nodes::link(ground, 0, graph::find_input_pin_by_label(scene, "Ground"));
    EXPECT_EQ(find_upstream_ground_node(scene), ground);
    // Starting the search at a ground node returns that node itself.
    EXPECT_EQ(find_upstream_ground_node(ground), ground);
    EXPECT_EQ(find_upstream_ground_node(nullptr), nullptr);
    scene->disabled = true;
    // A disabled scene ends the search just as a switched-off ground does below.
    EXPECT_EQ(find_upstream_ground_node(scene), nullptr);
    scene->disabled = false;
    ground->on = false;
    EXPECT_EQ(find_upstream_ground_node(scene), nullptr);
}

TEST(GraphQueries, LinkedEitherWay) {
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    auto* emitter = project.add<nodes::Node_Emitter>();
    auto* other = project.add<nodes::Node_Emitter>();
    test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
    EXPECT_TRUE(nodes_are_linked(sim, emitter));
    EXPECT_TRUE(nodes_are_linked(emitter, sim));
    EXPECT_FALSE(nodes_are_linked(sim, other));
}

TEST(GraphQueries, ParticleEmitterInputSeesThroughRelays) {
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    auto* smoke = project.add<nodes::Node_Emitter>();
    auto* particles = project.add<nodes::Node_Particles_Emitter>();
    auto* relay = project.add<nodes::Node_Shape_Transform>();  // made a relay below
    // Setting passthrough makes the relay's output forward its first input, so the search looks
    // through it to what feeds that input.
    relay->outputs[0]->passthrough = relay->inputs[0];
    graph::Input_Pin* emitters = graph::find_input_pin_by_label(sim, "Emitters");
    test_nodes::link(smoke, 0, emitters);
    EXPECT_FALSE(has_particle_emitter_input(sim));
    test_nodes::link(particles, 0, relay->inputs[0]);
    test_nodes::link(relay, 0, emitters);
    // The particle emitter is found behind the relay, while the plain smoke emitter alone was not
    // enough.
    EXPECT_TRUE(has_particle_emitter_input(sim));
    EXPECT_FALSE(has_particle_emitter_input(particles));
}

TEST(RenderNodeSettings, RangesReachTheRaymarchRecordScaled) {
    struct Case {
        double derivative_pc;
        float reciprocal;
    };
    // The reciprocal is 100 over the percentage: 50 gives 2 and 200 gives 0.5. Zero and negative
    // zero give 1e6, and only the magnitude is compared.
    for (Case c : {Case{50, 2}, Case{200, 0.5f}, Case{0, 1e6f}, Case{-0.0, 1e6f}}) {
        nodes::Node_Render node{};
        node.preview_capture_type = nodes::Capture_Type::Smoke;
        node.render.common.render_volume = true;
        node.render.smoke = {.smoke_range_min_pc = 10, .smoke_range_max_pc = 90};
        node.render.flames = {.flames_range_min_pc = 20, .flames_range_max_pc = 200};
        node.render.depth = {.depth_min = 1, .depth_max = 30};
        node.render.derivative_normal = {c.derivative_pc, c.derivative_pc, c.derivative_pc};
        node.render.six_point.six_points_global_att_pc_fr = 70;
        Simulation_Context ctx{};
        apply_render_node_settings(ctx, node);
        const auto& rm = ctx.uniforms_raymarch;
        const auto& cd = ctx.capture_data;
        EXPECT_EQ(cd.capture_type, nodes::Capture_Type::Smoke);
        EXPECT_TRUE(cd.volume_rendered);
        EXPECT_FALSE(cd.particles_rendered);
        EXPECT_FLOAT_EQ(cd.smoke_range_max_pc, 90);
        EXPECT_FLOAT_EQ(cd.six_points_global_att_pc_fr, 70);
        EXPECT_FLOAT_EQ(cd.derivative_normal_med, float(c.derivative_pc));
        // Percentages become fractions: 10 becomes 0.1 and 90 becomes 0.9, and the flames maximum
        // of 200 becomes 2. The depth range stays in units.
        EXPECT_FLOAT_EQ(rm.smoke_range_min, 0.1f);
        EXPECT_FLOAT_EQ(rm.smoke_range_max, 0.9f);
        EXPECT_FLOAT_EQ(rm.flames_range_max, 2.0f);
        EXPECT_FLOAT_EQ(rm.depth_max, 30);
        for (float v : {rm.derivative_normal_low, rm.derivative_normal_med, rm.derivative_normal_high})
            EXPECT_FLOAT_EQ(std::fabs(v), c.reciprocal) << c.derivative_pc;
    }
}

TEST(PreviousTransforms, TwoFramesFillTheHistory) {
    test_nodes::Project project;
    auto* primitive = project.add<nodes::Node_Shape_Primitive>();
    auto* emitter = project.add<nodes::Node_Emitter>();
    auto* particles = project.add<nodes::Node_Particles_Emitter>();
    particles->transform.position = {5, 0, 0};
    primitive->transform.position = {1, 0, 0};
    primitive->sphere_radius = 3;
    emitter->transform.rotation = {0, 0, 90};
    // First store: previous gets position 1 and radius 3. The second store shifts previous into
    // penultimate before taking the new values.
    store_previous_transforms(*project.ctx);
    primitive->transform.position = {2, 0, 0};
    primitive->sphere_radius = 4;
    particles->transform.position = {6, 0, 0};
    store_previous_transforms(*project.ctx);
    EXPECT_EQ(primitive->penultimate_transform.position[0], 1);
    EXPECT_EQ(primitive->previous_transform.position[0], 2);
    // The radius holds only the latest stored value, 4, and has no penultimate entry checked.
    EXPECT_EQ(primitive->previous_radius, 4);
    EXPECT_EQ(emitter->previous_transform.rotation[2], 90);
    // Particle emitters keep the same two-step history: 5, then 6.
    EXPECT_EQ(particles->penultimate_transform.position[0], 5);
    EXPECT_EQ(particles->previous_transform.position[0], 6);
}

}  // namespace
}  // namespace fumorant2
