#include "fumorant2/nodes/import_pin_transform.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"

namespace nodes {

namespace {

Import_Model_Hooks hooks;

using fumorant_simulator::Keyframe_Transform;

Quat slerp(Quat a, Quat b, float w) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float ka = 1 - w, kb = w;
    if (dot <= 0.9999999f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        ka = std::sin((1 - w) * angle) / s;
        kb = std::sin(w * angle) / s;
    }
    Quat q = {ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

std::array<float, 4> lerp4(const std::array<float, 4>& a, const std::array<float, 4>& b, float w) {
    return {a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w, a[2] + (b[2] - a[2]) * w, a[3] + (b[3] - a[3]) * w};
}

Quat quat_of(const std::array<float, 4>& q) { return {q[0], q[1], q[2], q[3]}; }

Mat4f mesh_pose(const fumorant_simulator::Model_Mesh& mesh, const Frame_Pair& frames) {
    const auto& anims = mesh.keyframe_animations;
    if (anims.empty() || mesh.keyframe_anim_index < 0 || size_t(mesh.keyframe_anim_index) >= anims.size())
        return mesh.global_transform;
    const auto& xforms = anims[size_t(mesh.keyframe_anim_index)].xforms;
    if (xforms.empty()) return mesh.global_transform;
    const int64_t last = int64_t(xforms.size()) - 1;
    const Keyframe_Transform& ka = xforms[size_t(std::clamp<int64_t>(frames.a, 0, last))];
    const Keyframe_Transform& kb = xforms[size_t(std::clamp<int64_t>(frames.b, 0, last))];
    const Keyframe_Transform k = blend_keyframes(ka, kb, frames.w);
    return keyframe_transform_to_matrix({k.translation[0], k.translation[1], k.translation[2]}, quat_of(k.rotation),
                                        {k.scale[0], k.scale[1], k.scale[2]});
}

Mat4f bone_pose(const fumorant_simulator::Model& model, size_t bone, const Frame_Pair& frames) {
    const size_t count = model.bones.size();
    // The frame mapping keeps a and b inside the animation, not inside the skeleton's frames.
    const int64_t last = std::min<int64_t>(model.skeleton_frames, int64_t(model.bone_xforms.size() / count)) - 1;
    if (last < 0) return model.bones[bone].global_transform;
    const Mat4f& ma = model.bone_xforms[size_t(std::clamp<int64_t>(frames.a, 0, last)) * count + bone];
    const Mat4f& mb = model.bone_xforms[size_t(std::clamp<int64_t>(frames.b, 0, last)) * count + bone];
    Mat4f m{};
    for (size_t i = 0; i < 16; ++i) m[i] = frames.w * mb[i] + (1 - frames.w) * ma[i];
    return m;
}

template <typename T>
std::optional<size_t> position_of(const std::vector<T>& list, const T& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return std::nullopt;
    return size_t(it - list.begin());
}

}  // namespace

void set_import_model_hooks(const Import_Model_Hooks& h) { hooks = h; }
const Import_Model_Hooks& import_model_hooks() { return hooks; }

Keyframe_Transform blend_keyframes(const Keyframe_Transform& a, const Keyframe_Transform& b, float w) {
    const Quat q = slerp(quat_of(a.rotation), quat_of(b.rotation), w);
    return {lerp4(a.translation, b.translation, w), {q.x, q.y, q.z, q.w}, lerp4(a.scale, b.scale, w)};
}

Frame_Pair import_frames(const Node_Import* import) {
    const fumorant_simulator::Asset* asset = import->asset;
    if (!asset || !hooks.animation_frame_indices) return {};
    const fumorant_simulator::Animation* animation = nullptr;
    if (!asset->animations.empty() && asset->curr_anim_index >= 0) {
        animation = &asset->animations[std::min(size_t(asset->curr_anim_index), asset->animations.size() - 1)];
    }
    return hooks.animation_frame_indices(asset->timeline_time, import->loop_animation, import->override_fps,
                                         float(import->fps), float(import->frame_offset),
                                         float(import->duration_offset), animation);
}

Mat4f keyframe_transform_to_matrix(const Vec3f& translation, const Quat& rotation, const Vec3f& scale) {
    const Mat3f r = rotation_matrix(rotation);
    Mat4f m{};
    for (size_t c = 0; c < 3; ++c) {
        for (size_t row = 0; row < 3; ++row) m[c * 4 + row] = r[c * 3 + row] * scale[c];
    }
    m[12] = translation[0], m[13] = translation[1], m[14] = translation[2], m[15] = 1;
    return m;
}

std::optional<Mat4f> get_import_pin_transform(graph::Input_Pin* pin) {
    if (!pin || !hooks.find_model || !hooks.animation_frame_indices) return std::nullopt;
    graph::Pin* source = nullptr;
    for (graph::Pin* link : pin->raw_links) {
        source = graph::resolve_passthrough_pin(link, false);
        if (source) break;
    }
    if (!source || !source->parent || !source->parent->info ||
        source->parent->info->type != graph::type_id_of<Node_Import>)
        return std::nullopt;
    auto* import = static_cast<Node_Import*>(source->parent);
    const fumorant_simulator::Asset* asset = import->asset;
    if (!asset || asset->model_index == -1) return std::nullopt;
    const fumorant_simulator::Model* model = hooks.find_model(asset->model_index);
    if (!model || !model->uploaded) return std::nullopt;

    const Frame_Pair frames = import_frames(import);

    auto* output = static_cast<graph::Output_Pin*>(source);
    if (const auto j = position_of(import->mesh_pins, output)) {
        const int64_t m = import->mesh_indices[*j];
        if (m < 0 || size_t(m) >= model->meshes.size()) return std::nullopt;
        return mesh_pose(model->meshes[size_t(m)], frames);
    }
    if (const auto k = position_of(import->bone_pins, output)) {
        const int64_t bone = import->bone_indices[*k];
        if (bone < 0 || size_t(bone) >= model->bones.size()) return std::nullopt;
        return bone_pose(*model, size_t(bone), frames);
    }
    return std::nullopt;
}

}  // namespace nodes
