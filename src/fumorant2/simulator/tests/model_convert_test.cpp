/*
 * Tests that an imported FBX-style model converts into the simulator's Model and vertex block, and
 * tests the fault check that precedes conversion. Each test builds a Test_Mesh and wraps it with
 * model_of. The mesh's vectors own the arrays that its FBX_Vertices and FBX_Mesh only point at
 * through slices. The test then either asks model_fault for an error string or calls convert_model
 * and inspects the returned vertices and the filled Model. An empty fault string means the model
 * passes the check.
 */
#include "fumorant2/simulator/model_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace fumorant_simulator {
namespace {

using namespace assetry;

// Views the vector's storage without copying it, so the slice stays valid only while the vector is
// neither resized nor destroyed.
template <typename T>
FBX_Slice<T> slice(std::vector<T>& v) {
    return {v.data(), int64_t(v.size())};
}

FBX_String text(std::string_view s) {
    FBX_String out;
    // The FBX_String points at the view's bytes rather than copying them, so the source text must
    // outlive it.
    out.data = const_cast<char*>(s.data());
    out.count = int64_t(s.size());
    return out;
}

// A mesh of `positions` (x only, y = z = 0) with optional indices, owning its arrays.
struct Test_Mesh {
    std::vector<FBX_Vector> positions;
    std::vector<uint32_t> indices;
    std::vector<FBX_Vector> weights;
    std::vector<FBX_Int4> bones;
    FBX_Vertices vertices{};
    FBX_Mesh mesh{};

    // Slices are taken only after positions is filled, because a later push_back could move the
    // storage. A built Test_Mesh must not be copied or moved, because mesh points at its own
    // vertices member.
    Test_Mesh(std::vector<float> xs, std::vector<uint32_t> idx) : indices(std::move(idx)) {
        for (float x : xs) positions.push_back({{x, 0, 0, 1}});
        vertices.positions = slice(positions);
        mesh.transform = FBX_IDENTITY_TRANSFORM;
        mesh.name = text("hull");
        mesh.indices = slice(indices);
        mesh.vertices = &vertices;
    }
    void skin(int32_t bone) {
        // Every vertex gets full weight on the one given bone, so a bad bone index appears on all
        // three vertices.
        weights.assign(positions.size(), {{1, 0, 0, 0}});
        bones.assign(positions.size(), {{bone, 0, 0, 0}});
        vertices.bone_weights = slice(weights);
        vertices.bone_indices = slice(bones);
        mesh.skinned = 1;
    }
};

FBX_Model model_of(FBX_Mesh& mesh, FBX_Skeleton* skeleton = nullptr) {
    FBX_Model m{};
    // The model holds the single mesh by pointer, so the mesh must outlive the model.
    m.meshes = {&mesh, 1};
    m.skeleton = skeleton;
    return m;
}

TEST(ModelConvert, IndexListIsExpandedAndBoundsFollowTheMeshTransform) {
    // Indices 2,1,0,0,1,2 over x = 0,1,2 expand to six vertices, the first and last at x = 2. With
    // the translation of 10 the bounds span x 10 to 12. Block positions therefore stay local while
    // bounds are in transformed space.
    Test_Mesh t({0, 1, 2}, {2, 1, 0, 0, 1, 2});
    t.mesh.transform.translation = {{10, 0, 0, 0}};
    FBX_Model source = model_of(t.mesh);
    ASSERT_EQ(model_fault(source), "");
    Model model;
    const std::vector<Model_Vertex> block = convert_model(source, model);
    ASSERT_EQ(block.size(), 6u);
    EXPECT_EQ(block[0].position[0], 2);
    EXPECT_EQ(block[5].position[0], 2);
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].name, "hull");
    EXPECT_EQ(model.meshes[0].length, 6);
    EXPECT_EQ(model.meshes[0].prev_offset, model.meshes[0].curr_offset);
    EXPECT_EQ(model.meshes[0].keyframe_anim_index, -1);
    EXPECT_EQ(model.vertices_transformed, 6);
    EXPECT_EQ(model.bounds.min_extent[0], 10);
    EXPECT_EQ(model.bounds.max_extent[0], 12);
}

TEST(ModelConvert, RefusesIndicesOutsideTheirLists) {
    struct Case {
        std::vector<uint32_t> indices;
        int32_t bone;  // -2: not skinned
        const char* fault;
    };
    // The mesh has three vertices and the skeleton two bones. Index 3 is one past the vertex
    // count, bone 2 is one past the bones, -1 is below them, and bone 1 passes with an empty
    // fault.
    for (const Case& c : {
             Case{{0, 1, 3}, -2, "mesh \"hull\": vertex index 3 past its 3 vertices"},
             Case{{0, 1, 2}, 2, "mesh \"hull\": bone index 2 outside the skeleton's 2 bones"},
             Case{{0, 1, 2}, -1, "mesh \"hull\": bone index -1 outside the skeleton's 2 bones"},
             Case{{0, 1, 2}, 1, ""},
         }) {
        Test_Mesh t({0, 1, 2}, c.indices);
        if (c.bone != -2) t.skin(c.bone);
        // The bones are default-constructed; the fault messages only compare indices against their
        // count of 2.
        std::vector<FBX_Bone> bones(2);
        FBX_Skeleton skeleton{};
        skeleton.bones = slice(bones);
        EXPECT_EQ(model_fault(model_of(t.mesh, &skeleton)), c.fault);
    }
}

TEST(ModelConvert, VertexAnimationTakesThreeCopiesAndFillsShortFrames) {
    // With an empty index list the three positions are used as they are, so each copy of the mesh
    // holds three vertices.
    Test_Mesh t({0, 1, 2}, {});
    // Frame 0 has one vertex (repeated), frame 1 none (frame 0 stays), frame 2 four (cut).
    std::vector<FBX_Vector> p0 = {{{5, 0, 0, 1}}}, p2 = {{{7, 0, 0, 1}}, {{8, 0, 0, 1}}, {{9, 0, 0, 1}}, {{50, 0, 0, 1}}};
    // Frame 1 keeps the empty positions slice it got from value-initialisation.
    std::vector<FBX_Vertices> frames(3);
    frames[0].positions = slice(p0);
    frames[2].positions = slice(p2);
    std::vector<FBX_Vertex_Animation> animations(1);
    animations[0].frames = slice(frames);
    animations[0].id = 4;
    t.mesh.vertex_animations = slice(animations);

    Model model;
    const std::vector<Model_Vertex> block = convert_model(model_of(t.mesh), model);
    const Model_Mesh& mesh = model.meshes[0];
    EXPECT_EQ(block.size(), 9u);
    EXPECT_EQ(model.vertices, 9);
    EXPECT_EQ(model.vertices_transformed, 3);
    // The copies sit back to back: previous data 3 vertices after current, temporary 6 after. That
    // gives a block of 9 while only 3 vertices are transformed.
    EXPECT_EQ(mesh.prev_offset, mesh.curr_offset + 3);
    EXPECT_EQ(mesh.temp_offset, mesh.curr_offset + 6);
    EXPECT_EQ(block[4].position[0], 1);  // the copies repeat the base vertices
    ASSERT_EQ(mesh.vertex_animations.size(), 1u);
    const Vertex_Animation& a = mesh.vertex_animations[0];
    EXPECT_EQ(a.id, 4u);
    EXPECT_EQ(a.n_frames, 3);
    std::vector<float> xs;
    for (const Model_Vertex& v : a.vertices) xs.push_back(v.position[0]);
    // Three frames of three vertices each. Frame 0 repeats its single 5, frame 1 copies frame 0,
    // and frame 2 keeps 7, 8, 9 and drops 50.
    EXPECT_EQ(xs, (std::vector<float>{5, 5, 5, 5, 5, 5, 7, 8, 9}));
    EXPECT_EQ(model.bounds.max_extent[0], 9);  // the cut vertex does not count
}

}  // namespace
}  // namespace fumorant_simulator
