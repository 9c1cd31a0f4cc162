#pragma once
// Stand-ins for the simulator's loaded models until the simulator owns them: only what an
// Import pin's transform reads, and the two look-ups it needs, set by the application (or
// by tests).

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/transform.h"

namespace fumorant_simulator {

struct Keyframe_Transform {
    std::array<float, 4> translation{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // quaternion x, y, z, w
    std::array<float, 4> scale{1, 1, 1, 1};
};

struct Keyframe_Animation {
    std::vector<Keyframe_Transform> xforms{};
};

struct Model_Mesh {
    nodes::Mat4f global_transform{};
    std::vector<Keyframe_Animation> keyframe_animations{};
    int64_t keyframe_anim_index = 0;
};

struct Model_Bone {
    nodes::Mat4f global_transform{};
};

struct Model {
    bool uploaded = false;
    std::vector<Model_Mesh> meshes{};
    std::vector<Model_Bone> bones{};
    std::vector<nodes::Mat4f> bone_xforms{};  // frame-major: frame f, bone b at f × bone count + b
    int64_t skeleton_frames = 0;
};

struct Animation {};

struct Animated_Camera {
    std::array<float, 2> film{};  // width, height
    Keyframe_Transform static_xform{};
    float static_fov = 0;  // degrees
    float near_plane = 0, far_plane = 0;
    std::vector<Keyframe_Transform> key_xforms{};
    std::vector<float> key_fovs{};  // one per key transform
};

struct Asset {
    double timeline_time = 0;  // seconds
    std::vector<Animation> animations{};
    int64_t curr_anim_index = 0;
    int64_t model_index = -1;
    std::vector<Animated_Camera> cameras{};
};

}  // namespace fumorant_simulator

namespace nodes {

struct Frame_Pair {
    int64_t a = 0, b = 0;
    float w = 0;  // blend from frame a to frame b
};

struct Import_Model_Hooks {
    // The uploaded model in a slot, or nullptr.
    fumorant_simulator::Model* (*find_model)(int64_t model_index) = nullptr;
    // Asset time and playback settings to two frames and a weight; no animation gives 0, 0, 0.
    Frame_Pair (*animation_frame_indices)(double time, bool loop, bool override_fps, float fps, float frame_offset,
                                          float duration_offset, const fumorant_simulator::Animation* animation) =
        nullptr;
};

void set_import_model_hooks(const Import_Model_Hooks& hooks);
const Import_Model_Hooks& import_model_hooks();

}  // namespace nodes
