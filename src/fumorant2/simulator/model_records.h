#pragma once
// Imported models and the assets behind Import nodes: what a read scene becomes once it is
// converted, the four model slots hold, the animation passes play and the Import pins read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "binser/names.h"
#include "fumorant2/simulator/types_enums.h"

namespace assetry {
struct Resource;
}

namespace fumorant_simulator {

struct Simulation_Context;

using Mat4 = std::array<float, 16>;  // column by column; column 3 holds the translation

inline constexpr Mat4 identity_mat4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Keyframe_Transform {
    std::array<float, 4> translation{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // quaternion x, y, z, w
    std::array<float, 4> scale{1, 1, 1, 1};
};
FUMO_RECORD_FIELDS(Keyframe_Transform, translation, rotation, scale)

// One take's frames; `id` is the take's index in the asset's animations.
struct Keyframe_Animation {
    std::vector<Keyframe_Transform> xforms{};
    uint64_t id = 0;
};
FUMO_RECORD_FIELDS(Keyframe_Animation, xforms, id)

// The vertex as the GPU reads it (std430).
struct Model_Vertex {
    std::array<float, 4> position{};
    std::array<float, 4> normal{};
    std::array<float, 4> color{};
    std::array<float, 4> bone_weights{};
    std::array<uint32_t, 4> bone_indices{};
};
FUMO_RECORD_FIELDS(Model_Vertex, position, normal, color, bone_weights, bone_indices)
static_assert(sizeof(Model_Vertex) == 80);
static_assert(offsetof(Model_Vertex, position) == 0 && offsetof(Model_Vertex, normal) == 16 &&
              offsetof(Model_Vertex, color) == 32 && offsetof(Model_Vertex, bone_weights) == 48 &&
              offsetof(Model_Vertex, bone_indices) == 64);

// `n_frames` frames of the mesh's length each, frame-major.
struct Vertex_Animation {
    uint64_t id = 0;
    int64_t n_frames = 0;
    std::vector<Model_Vertex> vertices{};
};
FUMO_RECORD_FIELDS(Vertex_Animation, id, n_frames, vertices)

struct Model_Mesh {
    Mat4 global_transform{};
    std::vector<Keyframe_Animation> keyframe_animations{};
    int64_t keyframe_anim_index = 0;  // -1: none
    uint64_t id = 0;
    bool skinned = false;
    bool vertex_anim = false;
    std::string name{};
    // Vertex indices in the model's vertex block. A vertex-animated mesh owns three copies
    // (current, previous, scratch); any other mesh one, with prev_offset = curr_offset.
    int64_t curr_offset = 0;
    int64_t prev_offset = 0;
    int64_t temp_offset = 0;
    int64_t length = 0;
    int64_t transformed_vertices_offset = 0;  // within the model's transformed vertices
    bool vertices_swapped = false;
    bool mats_swapped = false;
    std::vector<Vertex_Animation> vertex_animations{};
    Mat4 curr_mat = identity_mat4;
    Mat4 prev_mat = identity_mat4;
    int64_t vertex_anim_index = -1;
};
FUMO_RECORD_FIELDS(Model_Mesh, global_transform, keyframe_animations, keyframe_anim_index, id, skinned, vertex_anim,
                   name, curr_offset, prev_offset, temp_offset, length, transformed_vertices_offset,
                   vertices_swapped, mats_swapped, vertex_animations, curr_mat, prev_mat, vertex_anim_index)

struct Model_Bone {
    Mat4 global_transform{};
    uint64_t id = 0;
    std::string name{};
    Mat4 inv_bind_pose = identity_mat4;
};
FUMO_RECORD_FIELDS(Model_Bone, global_transform, id, name, inv_bind_pose)

struct AABB {
    std::array<float, 3> min_extent{};
    std::array<float, 3> max_extent{};
};
FUMO_RECORD_FIELDS(AABB, min_extent, max_extent)

// A mask's mesh or bone membership, sorted by id.
struct Mask_Member {
    uint64_t id = 0;
    bool on = false;
};
FUMO_RECORD_FIELDS(Mask_Member, id, on)

struct Model_Mask {
    Model_Mask_Mode mode = Model_Mask_Mode::Meshes;
    std::vector<Mask_Member> meshes{};
    std::vector<Mask_Member> bones{};
    std::array<bool, 4> colors{};
    std::array<float, 4> refs{};
};
FUMO_RECORD_FIELDS(Model_Mask, mode, meshes, bones, colors, refs)

struct Asset;

struct Model {
    bool uploaded = false;
    std::vector<Model_Mesh> meshes{};
    std::vector<Model_Bone> bones{};
    std::vector<Mat4> bone_xforms{};  // frame-major: frame f, bone b at f × bone count + b
    int64_t skeleton_frames = 0;
    Asset* asset = nullptr;  // not owned
    AABB bounds{};
    std::vector<Mat4> bone_tracks{};    // bone_xforms times each bone's inverse bind pose
    std::vector<Mat4> bone_matrices{};  // one per bone
    std::vector<std::array<float, 4>> bone_masks{};
    std::vector<Keyframe_Animation> skeleton_animations{};
    // Byte offsets of the model's blocks in the model buffer.
    int64_t vertices_offset = 0;
    int64_t bones_curr_offset = 0;
    int64_t bones_prev_offset = 0;
    int64_t bones_mask_offset = 0;
    bool bones_swapped = false;
    int64_t vertices = 0;              // in the model buffer
    int64_t vertices_transformed = 0;  // after animation
    int64_t transformed_vertices_offset = 0;
    Mat4 prev_mat = identity_mat4;
    Mat4 curr_mat = identity_mat4;
    std::array<Model_Mask, 4> masks{};
    bool default_rendered_mask = false;
    std::array<bool, 4> rendered_masks{};
    bool loop_animation = false;
    bool override_fps = false;
    float frame_rate = 0;
    float frame_offset = 0;
    float duration_offset = 0;
    std::array<float, 3> albedo{};
    bool volumetric_shading = false;
    float lighting_bias = 0;
    float thickness_collision = 0;
};
FUMO_RECORD_FIELDS(Model, uploaded, meshes, bones, bone_xforms, skeleton_frames, asset, bounds, bone_tracks,
                   bone_matrices, bone_masks, skeleton_animations, vertices_offset, bones_curr_offset,
                   bones_prev_offset, bones_mask_offset, bones_swapped, vertices, vertices_transformed,
                   transformed_vertices_offset, prev_mat, curr_mat, masks, default_rendered_mask, rendered_masks,
                   loop_animation, override_fps, frame_rate, frame_offset, duration_offset, albedo,
                   volumetric_shading, lighting_bias, thickness_collision)
FUMO_FIELD_TAG(Model, "no_hash", uploaded, meshes, bones, bone_xforms, asset, bounds, bone_tracks, bone_matrices,
               bone_masks, skeleton_animations, vertices_offset, bones_curr_offset, bones_prev_offset,
               bones_mask_offset, bones_swapped, vertices, vertices_transformed, transformed_vertices_offset,
               prev_mat)

// One take of the file.
struct Animation {
    std::string name{};
    float frame_rate = 0;  // frames per second
    uint32_t frame_count = 0;
    std::array<float, 2> time_range{};  // seconds: begin, end
    float duration = 0;
};
FUMO_RECORD_FIELDS(Animation, name, frame_rate, frame_count, time_range, duration)

// Two frames of the current take and the blend from the first to the second.
struct Frame_Pair {
    int64_t a = 0, b = 0;
    float w = 0;
};

// The application's playback mapping: asset time and playback settings to two frames and
// a weight; no animation gives 0, 0, 0.
using Animation_Frame_Indices = Frame_Pair (*)(double time, bool loop, bool override_fps, float fps,
                                               float frame_offset, float duration_offset, const Animation* animation);

struct Animated_Camera {
    std::array<float, 2> film{};  // width, height
    Keyframe_Transform static_xform{};
    float static_fov = 0;  // degrees
    float near_plane = 0, far_plane = 0;
    std::vector<Keyframe_Transform> key_xforms{};  // per frame of the current animation
    std::vector<float> key_fovs{};                 // one per key transform
    std::string name{};
    std::vector<Keyframe_Animation> animations{};  // two entries a frame: transform, then fov in translation x
};
FUMO_RECORD_FIELDS(Animated_Camera, film, static_xform, static_fov, near_plane, far_plane, key_xforms, key_fovs, name,
                   animations)

struct Asset {
    double timeline_time = 0;  // seconds
    std::vector<Animation> animations{};
    int64_t curr_anim_index = 0;  // -1: none
    int64_t model_index = -1;     // slot 0 to 3, -1: no model
    std::vector<Animated_Camera> cameras{};
    Simulation_Context* ctx = nullptr;
    int64_t prev_anim_index = -1;
    bool uploaded = false;
    assetry::Resource* resource = nullptr;  // the pending read, until consumed
};
FUMO_RECORD_FIELDS(Asset, timeline_time, animations, curr_anim_index, model_index, cameras, ctx, prev_anim_index,
                   uploaded, resource)
FUMO_FIELD_TAG(Asset, "no_hash", ctx, resource)

}  // namespace fumorant_simulator
