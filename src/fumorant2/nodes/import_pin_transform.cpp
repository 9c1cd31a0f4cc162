/*
 * Works out the current world matrix of a mesh or bone that an Import node exposes as an output
 * pin, as seen from any input pin linked to it. get_import_pin_transform follows the first link
 * and checks that the far node is an Import whose model is uploaded. It asks import_frames for the
 * frame pair at the asset's timeline time, then calls mesh_pose or bone_pose depending on which of
 * the node's pin lists holds the far pin. Model lookup and frame mapping both go through the
 * file-level hooks, which set_import_model_hooks must fill first; until then every pin query
 * returns nothing.
 */
#include "fumorant2/nodes/import_pin_transform.h"

#include <algorithm>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/simulator/model_interpolation.h"

namespace nodes {

namespace {

// Shared by every function in this file; set_import_model_hooks replaces the whole object at once.
Import_Model_Hooks hooks;

Mat4f mesh_pose(const fumorant_simulator::Model_Mesh& mesh, const Frame_Pair& frames) {
    const auto& anims = mesh.keyframe_animations;
    // A negative index and an index past the end both fall back to the static transform, as does a
    // mesh with no animations.
    if (anims.empty() || mesh.keyframe_anim_index < 0 || size_t(mesh.keyframe_anim_index) >= anims.size())
        return mesh.global_transform;
    const auto& xforms = anims[size_t(mesh.keyframe_anim_index)].xforms;
    if (xforms.empty()) return mesh.global_transform;
    // Samples the mesh's own keyframe list at the import's frame pair and turns the result into a
    // matrix.
    return fumorant_simulator::keyframe_matrix(fumorant_simulator::keyframe_at(xforms, frames.a, frames.b, frames.w));
}

// bone_xforms is frame-major: the matrix for frame f and bone b sits at f * count + b, so with 3
// bones, frame 2 of bone 1 is entry 7. The caller has already checked bone < count, so count is at
// least 1 here.
Mat4f bone_pose(const fumorant_simulator::Model& model, size_t bone, const Frame_Pair& frames) {
    const size_t count = model.bones.size();
    // The frame mapping keeps a and b inside the animation, not inside the skeleton's frames.
    const int64_t last = std::min<int64_t>(model.skeleton_frames, int64_t(model.bone_xforms.size() / count)) - 1;
    if (last < 0) return model.bones[bone].global_transform;
    const Mat4f& ma = model.bone_xforms[size_t(std::clamp<int64_t>(frames.a, 0, last)) * count + bone];
    const Mat4f& mb = model.bone_xforms[size_t(std::clamp<int64_t>(frames.b, 0, last)) * count + bone];
    Mat4f m{};
    // Element-wise linear blend: w = 0 gives frame a, w = 1 gives frame b, and w = 0.25 gives 0.75
    // of a plus 0.25 of b.
    for (size_t i = 0; i < 16; ++i) m[i] = frames.w * mb[i] + (1 - frames.w) * ma[i];
    return m;
}

template <typename T>
std::optional<size_t> position_of(const std::vector<T>& list, const T& item) {
    // Returns the index of the first equal element, so a pin listed twice always maps to its first
    // slot.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return std::nullopt;
    return size_t(it - list.begin());
}

}  // namespace

void set_import_model_hooks(const Import_Model_Hooks& h) { hooks = h; }
const Import_Model_Hooks& import_model_hooks() { return hooks; }

Frame_Pair import_frames(const Node_Import* import) {
    const fumorant_simulator::Asset* asset = import->asset;
    if (!asset || !hooks.animation_frame_indices) return {};
    const fumorant_simulator::Animation* animation = nullptr;
    if (!asset->animations.empty() && asset->curr_anim_index >= 0) {
        // An index past the end is clamped to the last animation (index 5 with 3 animations uses
        // index 2); a negative index or no animations passes a null animation to the hook.
        animation = &asset->animations[std::min(size_t(asset->curr_anim_index), asset->animations.size() - 1)];
    }
    return hooks.animation_frame_indices(asset->timeline_time, import->loop_animation, import->override_fps,
                                         float(import->fps), float(import->frame_offset),
                                         float(import->duration_offset), animation);
}

Mat4f keyframe_transform_to_matrix(const Vec3f& translation, const Quat& rotation, const Vec3f& scale) {
    // The fourth component is 0 for translation and 1 for scale; rotation is passed as x, y, z, w.
    return fumorant_simulator::keyframe_matrix({{translation[0], translation[1], translation[2], 0},
                                                {rotation.x, rotation.y, rotation.z, rotation.w},
                                                {scale[0], scale[1], scale[2], 1}});
}

std::optional<Mat4f> get_import_pin_transform(graph::Input_Pin* pin) {
    // Both hooks are required: find_model for the model and animation_frame_indices for the frame
    // pair.
    if (!pin || !hooks.find_model || !hooks.animation_frame_indices) return std::nullopt;
    graph::Pin* source = first_linked_pin(pin);
    if (!source || !source->parent || !source->parent->info ||
        source->parent->info->type != graph::type_id_of<Node_Import>)
        return std::nullopt;
    auto* import = static_cast<Node_Import*>(source->parent);
    const fumorant_simulator::Asset* asset = import->asset;
    if (!asset || asset->model_index == -1) return std::nullopt;
    const fumorant_simulator::Model* model = hooks.find_model(asset->model_index);
    if (!model || !model->uploaded) return std::nullopt;

    const Frame_Pair frames = import_frames(import);

    // The pointer is only compared against the Import node's pin lists, never used through the
    // Output_Pin type.
    auto* output = static_cast<graph::Output_Pin*>(source);
    // Mesh pins are checked before bone pins; mesh_indices runs parallel to mesh_pins, so slot j
    // of one matches slot j of the other.
    if (const auto j = position_of(import->mesh_pins, output)) {
        const int64_t m = import->mesh_indices[*j];
        if (m < 0 || size_t(m) >= model->meshes.size()) return std::nullopt;
        return mesh_pose(model->meshes[size_t(m)], frames);
    }
    if (const auto k = position_of(import->bone_pins, output)) {
        // bone_indices runs parallel to bone_pins in the same way; an index outside the model's
        // bones yields nothing.
        const int64_t bone = import->bone_indices[*k];
        if (bone < 0 || size_t(bone) >= model->bones.size()) return std::nullopt;
        return bone_pose(*model, size_t(bone), frames);
    }
    return std::nullopt;
}

}  // namespace nodes
