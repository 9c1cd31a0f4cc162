/*
 * Tests switch_animation on an asset with three takes: the chosen index is clamped or cleared, the
 * skeleton, mesh and camera tables are rebuilt, and the bone tracks apply the inverse bind pose.
 */
#include "fumorant2/setup/animation_switch.h"

#include <gtest/gtest.h>

namespace fumorant2 {
namespace {

using namespace fumorant_simulator;

// Three takes; the skeleton (4 bones) and the camera animate take 2 and the mesh takes 0
// and 2 (in that order of ids 2, 0).
struct Scene {
    Asset asset;
    Model model;

    Scene() {
        asset.animations.resize(3);
        model.bones.resize(4);
        for (Model_Bone& bone : model.bones) bone.inv_bind_pose = identity_mat4;
        // Element 12 is the x translation of the matrix, so bone 1's inverse bind pose moves it
        // back by one unit.
        model.bones[1].inv_bind_pose[12] = -1;  // bind pose one unit along x
        // 120 transforms over 4 bones gives the 30 skeleton frames the cases expect.
        Keyframe_Animation skeleton{.xforms = std::vector<Keyframe_Transform>(120), .id = 2};
        skeleton.xforms[5].translation = {3, 0, 0, 0};  // frame 1, bone 1
        model.skeleton_animations = {skeleton};
        Model_Mesh& mesh = model.meshes.emplace_back();
        mesh.keyframe_animations = {Keyframe_Animation{.id = 2}, Keyframe_Animation{.id = 0}};
        mesh.vertex_animations = {Vertex_Animation{.id = 0}};
        Animated_Camera& camera = asset.cameras.emplace_back();
        Keyframe_Animation track{.xforms = std::vector<Keyframe_Transform>(7), .id = 2};
        for (size_t i = 0; i < 7; ++i) track.xforms[i].translation[0] = float(10 * i);
        camera.animations = {track};
    }
};

TEST(AnimationSwitch, ChosenTakeBuildsItsTables) {
    struct Case {
        int64_t index;
        int64_t frames, keyframe_anim, vertex_anim;
        size_t camera_frames;
    };
    // Take 5 of 3 plays the last; take 0 animates only the mesh; none clears everything.
    for (const Case& c : {Case{5, 30, 0, -1, 3}, Case{2, 30, 0, -1, 3}, Case{0, 0, 1, 0, 0}, Case{-1, 0, -1, -1, 0}}) {
        Scene s;
        s.asset.curr_anim_index = c.index;
        s.asset.prev_anim_index = 99;
        switch_animation(s.asset, &s.model);
        EXPECT_EQ(s.asset.prev_anim_index, c.index);
        EXPECT_EQ(s.model.skeleton_frames, c.frames) << c.index;
        EXPECT_EQ(s.model.bone_tracks.size(), size_t(c.frames * 4)) << c.index;
        EXPECT_EQ(s.model.meshes[0].keyframe_anim_index, c.keyframe_anim) << c.index;
        EXPECT_EQ(s.model.meshes[0].vertex_anim_index, c.vertex_anim) << c.index;
        EXPECT_EQ(s.asset.cameras[0].key_xforms.size(), c.camera_frames) << c.index;
        EXPECT_EQ(s.asset.cameras[0].key_fovs.size(), c.camera_frames) << c.index;
    }
}

TEST(AnimationSwitch, TracksCarryTheInverseBindPoseAndCamerasTheirFieldOfView) {
    Scene s;
    s.asset.curr_anim_index = 2;
    switch_animation(s.asset, &s.model);
    // Index 5 is frame 1, bone 1 with 4 bones per frame. The raw transform keeps x = 3, and the
    // track adds the inverse bind pose: 3 - 1 = 2.
    EXPECT_EQ(s.model.bone_xforms[5][12], 3);
    EXPECT_EQ(s.model.bone_tracks[5][12], 2);
    EXPECT_EQ(s.asset.cameras[0].key_xforms[1].translation[0], 20);
    EXPECT_EQ(s.asset.cameras[0].key_fovs, (std::vector<float>{10, 30, 50}));
}

}  // namespace
}  // namespace fumorant2
