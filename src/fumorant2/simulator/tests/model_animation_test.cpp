/*
 * Checks that the GPU vertex passes give the same positions, velocities and normals as CPU matrix
 * math on the same model. SetUp builds the three animation programs and a 4096-byte model buffer.
 * `install` converts a small FBX mesh, uploads it into model slot 0 and gives it different current
 * and previous model matrices. Each test then runs do_update_animations before do_transform_models
 * and reads the transformed-vertex buffer back through `transformed`, four Vec4 per vertex. Frame
 * choice is taken over by pointing ctx.animation_frame_indices at `halfway` or `past_the_end`.
 */
#include "fumorant2/simulator/model_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fumorant2/simulator/model_assets.h"
#include "fumorant2/simulator/model_convert.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

using Vec4 = std::array<float, 4>;

// Reads `m` as column-major, so entry (r, c) sits at m[c * 4 + r] and a translation in m[12..14]
// is added once per unit of p[3]; a direction with w = 0 therefore ignores translation.
Vec4 transform_point(const Mat4& m, const Vec4& p) {
    Vec4 out{};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) out[r] += m[c * 4 + r] * p[c];
    return out;
}

// With `sum`, builds the plain linear blend 0.5 * A + 0.5 * B that the skinning test expects
// between two bone frames.
Mat4 scaled(const Mat4& m, float s) {
    Mat4 out = m;
    for (float& e : out) e *= s;
    return out;
}

Mat4 sum(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (size_t i = 0; i < 16; ++i) out[i] = a[i] + b[i];
    return out;
}

// Translation (x, 1, -2), a unit quaternion of half-angle angle / 2 with only its second and
// fourth entries set, and a uniform scale.
Keyframe_Transform pose(float x, float angle, float scale) {
    return {{x, 1, -2, 0}, {0, std::sin(angle / 2), 0, std::cos(angle / 2)}, {scale, scale, scale, 1}};
}

// Halfway between the first two frames of any take.
Frame_Pair halfway(double, bool, bool, float, float, float, const Animation*) { return {0, 1, 0.5f}; }
// Frames past the end of every list.
Frame_Pair past_the_end(double, bool, bool, float, float, float, const Animation*) { return {5, 9, 0.5f}; }

class ModelAnimation : public Simulator_Gl_Test {
protected:
    // ssbo_model_size must match the 4096 bytes actually created, since the arena grows the buffer
    // from that recorded size.
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Animation_Transform_Vertex_Static,
                                     Program_Type::Animation_Transform_Vertex_Animated,
                                     Program_Type::Animation_Blend_Vertex_Cache}));
        sim.ssbo_model = *create_ssbo(4096);
        sim.ssbo_model_size = 4096;
        // The velocity checks below scale the position change by 2 under these voxel_size and
        // simulation_time settings.
        sim.voxel_size = 0.5f;
        sim.simulation_time = 1;
    }
    void TearDown() override {
        // Each model slot is deleted and nulled before the programs and both buffers are released.
        for (Model*& model : sim.models) {
            delete model;
            model = nullptr;
        }
        release_programs(ctx);
        delete_ssbo(sim.ssbo_model);
        delete_ssbo(sim.ssbo_transformed_vertices);
        Simulator_Gl_Test::TearDown();
    }

    // Converts and uploads a one-mesh model of three vertices into slot 0.
    Model& install(assetry::FBX_Mesh& mesh, assetry::FBX_Skeleton* skeleton) {
        assetry::FBX_Model source{};
        source.meshes = {&mesh, 1};
        source.skeleton = skeleton;
        // An empty fault string means the source passed validation; conversion proceeds either
        // way, so a failure here shows up as later mismatches.
        EXPECT_EQ(model_fault(source), "");
        sim.models[0] = new Model{};
        Model& model = *sim.models[0];
        // Kept in the fixture so `transformed` can size its readback from the number of converted
        // vertices.
        block = convert_model(source, model);
        EXPECT_TRUE(upload_model(sim, model, block, "test"));
        // The two poses differ in translation (3 against 2) and angle (0.4 against 0.3), so every
        // vertex gets a non-zero velocity.
        model.curr_mat = keyframe_matrix(pose(3, 0.4f, 2));
        model.prev_mat = keyframe_matrix(pose(2, 0.3f, 2));
        return model;
    }

    // A skinned model of the three vertices over `bone_count` bones; normals only when asked.
    Model& install_skinned(std::vector<assetry::FBX_Vector>& weights, std::vector<assetry::FBX_Int4>& bone_indices,
                           int64_t bone_count, bool with_normals) {
        // vertices, mesh, bones and skeleton are locals, so they may only be read while `install`
        // converts the model; positions, normals, weights and indices outlive the call.
        assetry::FBX_Vertices vertices{};
        vertices.positions = {positions.data(), 3};
        if (with_normals) vertices.normals = {normals.data(), 3};
        vertices.bone_weights = {weights.data(), 3};
        vertices.bone_indices = {bone_indices.data(), 3};
        assetry::FBX_Mesh mesh{};
        mesh.transform = assetry::FBX_IDENTITY_TRANSFORM;
        mesh.vertices = &vertices;
        mesh.skinned = 1;
        std::vector<assetry::FBX_Bone> bones(static_cast<size_t>(bone_count));
        assetry::FBX_Skeleton skeleton{};
        skeleton.bones = {bones.data(), bone_count};
        return install(mesh, &skeleton);
    }

    std::vector<Vec4> transformed() {
        // Four Vec4 (64 bytes) per converted vertex, read from the start of the buffer.
        std::vector<Vec4> out(4 * block.size());
        EXPECT_TRUE(get_ssbo_data(sim.ssbo_transformed_vertices, 0, std::as_writable_bytes(std::span(out))));
        return out;
    }

    // ctx and sim are references into the heap Context, so `owner` must stay declared before them
    // for member initialisation to bind them to a live object.
    std::unique_ptr<Context> owner = std::make_unique<Context>();
    Context& ctx = *owner;
    Simulation_Context& sim = ctx.sim_ctx;
    std::vector<Model_Vertex> block;
    // One point on each axis at distances 1, 2 and 3, with normals along z, y and x, so a swapped
    // axis or vertex shows at once.
    std::vector<assetry::FBX_Vector> positions = {{{1, 0, 0, 1}}, {{0, 2, 0, 1}}, {{0, 0, 3, 1}}};
    std::vector<assetry::FBX_Vector> normals = {{{0, 0, 1, 0}}, {{0, 1, 0, 0}}, {{1, 0, 0, 0}}};
};

// Only x, y and z are compared, because the fourth component of each output row carries a normal
// component.
void expect_near(const Vec4& got, const Vec4& want, const char* what, size_t v) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " of vertex " << v << ", " << i;
}

// Expected position is curr_mat * global_transform * p, velocity is twice the change from the
// previous matrices, and the normal goes through the inverse transpose and is normalised; its x, y
// and z are read from the w of rows 0, 1 and 3.
TEST_F(ModelAnimation, StaticMeshMatchesTheCpuTransform) {
    assetry::FBX_Vertices vertices{};
    vertices.positions = {positions.data(), 3};
    vertices.normals = {normals.data(), 3};
    assetry::FBX_Mesh mesh{};
    mesh.transform = {{{0.5f, 0, 0, 0}}, {{0, 0, std::sin(0.6f), std::cos(0.6f)}}, {{1, 1, 1, 1}}};
    mesh.vertices = &vertices;
    Model& model = install(mesh, nullptr);

    do_update_animations(ctx, 0);
    do_transform_models(ctx);
    const std::vector<Vec4> out = transformed();
    const Mat4 curr = multiply(model.curr_mat, model.meshes[0].global_transform);
    const Mat4 prev = multiply(model.prev_mat, model.meshes[0].global_transform);
    const Mat4 normal_matrix = inverse_transpose(curr);
    for (size_t v = 0; v < 3; ++v) {
        const Vec4 p = {positions[v].v[0], positions[v].v[1], positions[v].v[2], 1};
        const Vec4 c = transform_point(curr, p), q = transform_point(prev, p);
        expect_near(out[4 * v], c, "position", v);
        expect_near(out[4 * v + 1], {(c[0] - q[0]) * 2, (c[1] - q[1]) * 2, (c[2] - q[2]) * 2, 0}, "velocity", v);
        Vec4 n = transform_point(normal_matrix, {normals[v].v[0], normals[v].v[1], normals[v].v[2], 0});
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        EXPECT_NEAR(out[4 * v][3], n[0] / length, 1e-5f);
        EXPECT_NEAR(out[4 * v + 1][3], n[1] / length, 1e-5f);
        EXPECT_NEAR(out[4 * v + 3][3], n[2] / length, 1e-5f);
    }
}

// Vertex 1 weighs bone 0 by 0.25 and bone 1 by 0.75; the other two vertices follow a single bone.
TEST_F(ModelAnimation, SkinnedMeshMatchesTheCpuTransform) {
    std::vector<assetry::FBX_Vector> weights = {{{1, 0, 0, 0}}, {{0.25f, 0.75f, 0, 0}}, {{0, 1, 0, 0}}};
    std::vector<assetry::FBX_Int4> bone_indices = {{{0, 1, 0, 0}}, {{0, 1, 0, 0}}, {{0, 1, 0, 0}}};
    Model& model = install_skinned(weights, bone_indices, 2, true);
    // Two frames of two bones, frame-major.
    model.bone_tracks = {keyframe_matrix(pose(0, 0.1f, 1)), keyframe_matrix(pose(1, 0.5f, 1.5f)),
                         keyframe_matrix(pose(0.5f, -0.2f, 1)), keyframe_matrix(pose(2, 0.9f, 0.5f))};
    model.skeleton_frames = 2;

    // `halfway` returns frames 0 and 1 at t = 0.5, so with frame-major tracks bone 0 blends
    // entries 0 and 2 and bone 1 blends entries 1 and 3.
    ctx.animation_frame_indices = &halfway;
    do_update_animations(ctx, 0);
    do_transform_models(ctx);
    const std::vector<Vec4> out = transformed();
    // The two-bone track of two frames is indexed frame * bones + bone.
    const Mat4 bone[2] = {sum(scaled(model.bone_tracks[0], 0.5f), scaled(model.bone_tracks[2], 0.5f)),
                          sum(scaled(model.bone_tracks[1], 0.5f), scaled(model.bone_tracks[3], 0.5f))};
    for (size_t v = 0; v < 3; ++v) {
        const Vec4 p = {positions[v].v[0], positions[v].v[1], positions[v].v[2], 1};
        const Vec4 b0 = transform_point(bone[0], p), b1 = transform_point(bone[1], p);
        Vec4 skinned{};
        for (size_t i = 0; i < 4; ++i) skinned[i] = weights[v].v[0] * b0[i] + weights[v].v[1] * b1[i];
        expect_near(out[4 * v], transform_point(model.curr_mat, skinned), "position", v);
        // The first animated frame fills both bone copies: only the model moved.
        const Vec4 c = transform_point(model.curr_mat, skinned), q = transform_point(model.prev_mat, skinned);
        expect_near(out[4 * v + 1], {(c[0] - q[0]) * 2, (c[1] - q[1]) * 2, (c[2] - q[2]) * 2, 0}, "velocity", v);
    }
}

// One bone and two track matrices, yet skeleton_frames is 7 and `past_the_end` asks for frames 5
// and 9. Both indices clamp to the last entry, so the 0.5 blend of two equal matrices must be
// exactly tracks[1]. The keyframe index 4 likewise clamps to the only animation's last pose.
TEST_F(ModelAnimation, IndicesPastTheirListsAreHeldToTheLastEntry) {
    std::vector<assetry::FBX_Vector> weights(3, {{1, 0, 0, 0}});
    std::vector<assetry::FBX_Int4> bone_indices(3);
    Model& model = install_skinned(weights, bone_indices, 1, false);
    model.bone_tracks = {keyframe_matrix(pose(0, 0.1f, 1)), keyframe_matrix(pose(1, 0.5f, 1.5f))};
    model.skeleton_frames = 7;  // more than the track holds
    Model_Mesh& m = model.meshes[0];
    m.keyframe_animations = {Keyframe_Animation{.xforms = {pose(2, 0, 1), pose(3, 0, 1)}}};
    m.keyframe_anim_index = 4;  // one animation only

    ctx.animation_frame_indices = &past_the_end;
    do_update_animations(ctx, 0);
    EXPECT_EQ(m.curr_mat, keyframe_matrix(pose(3, 0, 1)));
    EXPECT_EQ(model.bone_matrices[0], model.bone_tracks[1]);
}

}  // namespace
}  // namespace fumorant_simulator
