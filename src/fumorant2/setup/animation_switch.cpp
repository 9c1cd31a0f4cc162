/*
 * Rebuilds the playback tables of an asset when its chosen take changes. switch_animation clamps
 * the chosen index and matches it against the `id` of the entries in each animation list. The
 * skeleton's bone matrices, each mesh's keyframe and vertex animation positions, and each camera's
 * keys and fields of view are then replaced from the matching entries, or emptied when none
 * matches.
 */
#include "fumorant2/setup/animation_switch.h"

#include <algorithm>

#include "fumorant2/simulator/model_interpolation.h"

namespace fumorant2 {

namespace {

using namespace fumorant_simulator;

// The position of the first take whose id is `take`, or -1.
template <typename T>
int64_t position_of_take(const std::vector<T>& list, int64_t take) {
    // A negative take means no take, so nothing matches.
    if (take < 0) return -1;
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& a) { return a.id == uint64_t(take); });
    return it == list.end() ? -1 : int64_t(it - list.begin());
}

void rebuild_skeleton_tracks(Model& model, int64_t take) {
    model.bone_tracks.clear();
    model.bone_xforms.clear();
    model.skeleton_frames = 0;
    const int64_t found = position_of_take(model.skeleton_animations, take);
    if (found < 0) return;
    const std::vector<Keyframe_Transform>& xforms = model.skeleton_animations[size_t(found)].xforms;
    const size_t bones = model.bones.size();
    // Dividing by at least 1 avoids a division by zero when there are no bones. Example: 10
    // transforms for 3 bones give 3 frames, and 9 transforms are kept; the tenth is dropped.
    model.skeleton_frames = int64_t(xforms.size() / std::max<size_t>(bones, 1));
    // Only whole frames are kept, so every frame has a matrix for every bone.
    const size_t kept = size_t(model.skeleton_frames) * bones;
    model.bone_xforms.reserve(kept);
    model.bone_tracks.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        const Mat4 x = keyframe_matrix(xforms[i]);
        model.bone_xforms.push_back(x);
        // i % bones is the bone within the current frame. The track combines the keyframe matrix
        // with that bone's inverse bind pose.
        model.bone_tracks.push_back(multiply(x, model.bones[i % bones].inv_bind_pose));
    }
}

void rebuild_camera_track(Animated_Camera& camera, int64_t take) {
    camera.key_xforms.clear();
    camera.key_fovs.clear();
    const int64_t found = position_of_take(camera.animations, take);
    if (found < 0) return;
    const std::vector<Keyframe_Transform>& entries = camera.animations[size_t(found)].xforms;
    // Camera entries come in pairs: a transform, then an entry whose translation x holds the field
    // of view. An unpaired last entry is dropped.
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        camera.key_xforms.push_back(entries[i]);
        camera.key_fovs.push_back(entries[i + 1].translation[0]);
    }
}

}  // namespace

void switch_animation(Asset& asset, Model* model) {
    // Copying the index marks this choice as handled, so the switch runs once per change.
    asset.prev_anim_index = asset.curr_anim_index;
    const int64_t take =
        asset.curr_anim_index < 0 ? -1 : std::min(asset.curr_anim_index, int64_t(asset.animations.size()) - 1);
    if (model) {
        rebuild_skeleton_tracks(*model, take);
        for (Model_Mesh& mesh : model->meshes) {
            mesh.keyframe_anim_index = position_of_take(mesh.keyframe_animations, take);
            mesh.vertex_anim_index = position_of_take(mesh.vertex_animations, take);
        }
    }
    for (Animated_Camera& camera : asset.cameras) rebuild_camera_track(camera, take);
}

}  // namespace fumorant2
