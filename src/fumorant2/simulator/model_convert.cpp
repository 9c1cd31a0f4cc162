/*
 * Turns an imported scene's first model into the flat vertex block and records the simulator
 * keeps. model_fault checks every index and attribute list before anything is copied, so the
 * converters index without bounds checks. convert_model expands each mesh into the block, appends
 * vertex-animation frames and the two extra slots an animated mesh needs, grows the model bounds
 * in world space and copies the skeleton. convert_scene_records copies takes and cameras
 * separately, since an asset without a model slot still needs them.
 */
#include "fumorant2/simulator/model_convert.h"

#include <algorithm>
#include <cfloat>
#include <fmt/format.h>

#include "fumorant2/simulator/model_interpolation.h"

namespace fumorant_simulator {

namespace {

using assetry::FBX_Mesh;
using assetry::FBX_Vertices;

// All four components are copied, w included; callers that need points overwrite w.
std::array<float, 4> array_of(const assetry::FBX_Vector& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }

Keyframe_Transform transform_of(const assetry::FBX_Transform& t) {
    return {array_of(t.translation), array_of(t.rotation), array_of(t.scale)};
}

std::vector<Keyframe_Animation> copy_keyframe_animations(
    const assetry::FBX_Slice<assetry::FBX_Keyframe_Animation>& source) {
    std::vector<Keyframe_Animation> out;
    out.reserve(source.size());
    for (const auto& animation : source) {
        Keyframe_Animation& copy = out.emplace_back();
        copy.id = animation.id;
        for (const auto& frame : animation.frames) copy.xforms.push_back(transform_of(frame));
    }
    return out;
}

// A mesh without a vertex list has no positions, so any index into it faults.
size_t position_count(const FBX_Vertices* v) { return v ? v->positions.size() : 0; }

// A non-empty attribute list must cover every position.
template <typename T>
bool covers(const assetry::FBX_Slice<T>& list, size_t count) {
    // An empty list means the attribute is absent, and vertex_of then leaves the default value.
    return list.empty() || list.size() >= count;
}

std::string vertices_fault(const FBX_Vertices& v, bool skinned, size_t bone_count) {
    const size_t n = v.positions.size();
    if (!covers(v.normals, n) || !covers(v.colors, n)) return "a normal or colour list shorter than its positions";
    if (!skinned) return {};
    if (v.bone_weights.size() < n || v.bone_indices.size() < n) return "bone weights or indices missing";
    for (size_t i = 0; i < n; ++i) {
        // Every index of each vertex is checked, so index 12 in a 10-bone skeleton refuses the
        // whole model.
        for (int32_t bone : v.bone_indices[i].v) {
            if (bone < 0 || size_t(bone) >= bone_count)
                return fmt::format("bone index {} outside the skeleton's {} bones", bone, bone_count);
        }
    }
    return {};
}

std::string mesh_fault(const FBX_Mesh& mesh, size_t bone_count) {
    const size_t n = position_count(mesh.vertices);
    // Indices are checked against the mesh's own position count before any vertex is read.
    for (uint32_t index : mesh.indices) {
        if (index >= n) return fmt::format("vertex index {} past its {} vertices", index, n);
    }
    if (mesh.vertices) {
        if (std::string fault = vertices_fault(*mesh.vertices, mesh.skinned != 0, bone_count); !fault.empty())
            return fault;
    }
    for (const auto& animation : mesh.vertex_animations) {
        for (const FBX_Vertices& frame : animation.frames) {
            // Animation frames are checked as unskinned lists, since append_frame takes weights
            // and indices from the base vertices.
            if (std::string fault = vertices_fault(frame, false, 0); !fault.empty()) return "animation frame with " + fault;
        }
    }
    return {};
}

Model_Vertex vertex_of(const FBX_Vertices& v, size_t i, bool skinned) {
    Model_Vertex out;
    out.position = array_of(v.positions[i]);
    // Positions are points, so w is forced to 1 whatever the file gave.
    out.position[3] = 1;
    if (!v.normals.empty()) out.normal = array_of(v.normals[i]);
    if (!v.colors.empty()) out.color = array_of(v.colors[i]);
    // Unskinned vertices keep the default weights and indices.
    if (skinned) {
        out.bone_weights = array_of(v.bone_weights[i]);
        for (size_t k = 0; k < 4; ++k) out.bone_indices[k] = uint32_t(v.bone_indices[i].v[k]);
    }
    return out;
}

void grow(AABB& bounds, const Mat4& m, const std::array<float, 4>& p) {
    for (size_t axis = 0; axis < 3; ++axis) {
        // m is read column-major with the translation in elements 12 to 14, so this is the point
        // transformed by m without any divide.
        const float x = m[axis] * p[0] + m[4 + axis] * p[1] + m[8 + axis] * p[2] + m[12 + axis];
        bounds.min_extent[axis] = std::min(bounds.min_extent[axis], x);
        bounds.max_extent[axis] = std::max(bounds.max_extent[axis], x);
    }
}

// Frame f of a vertex animation over the mesh's `base` vertices: a shorter frame repeats
// its last vertex, a longer one is cut, and an empty one keeps the previous frame.
void append_frame(const FBX_Vertices& frame, std::span<const Model_Vertex> previous, Vertex_Animation& out,
                  AABB& bounds, const Mat4& global) {
    const size_t n = frame.positions.size();
    if (n == 0) {
        out.vertices.insert(out.vertices.end(), previous.begin(), previous.end());
        return;
    }
    for (size_t j = 0; j < previous.size(); ++j) {
        // Example: with 3 base vertices and a 2-position frame, vertex 2 repeats position 1.
        // Weights and indices stay those of the previous frame's vertex.
        const size_t i = std::min(j, n - 1);
        Model_Vertex v = previous[j];
        v.position = array_of(frame.positions[i]);
        v.position[3] = 1;
        if (!frame.normals.empty()) v.normal = array_of(frame.normals[i]);
        if (!frame.colors.empty()) v.color = array_of(frame.colors[i]);
        // Animated positions widen the model bounds too, so the bounds enclose every frame.
        grow(bounds, global, v.position);
        out.vertices.push_back(v);
    }
}

void convert_mesh(const FBX_Mesh& source, Model& model, std::vector<Model_Vertex>& block, int64_t& transformed) {
    Model_Mesh& mesh = model.meshes.emplace_back();
    mesh.name = std::string(source.name.view());
    mesh.skinned = source.skinned != 0;
    mesh.vertex_anim = !source.vertex_animations.empty();
    mesh.global_transform = keyframe_matrix(transform_of(source.transform));
    // The first frame finds the mesh where it rests, so it carries no velocity.
    mesh.curr_mat = mesh.global_transform;
    mesh.prev_mat = mesh.global_transform;
    // Offsets are counted in vertices from the start of the model block.
    mesh.curr_offset = int64_t(block.size());
    if (source.vertices) {
        const FBX_Vertices& v = *source.vertices;
        // An indexed mesh is expanded to one vertex per index, so shared vertices are duplicated
        // and `length` counts indices.
        if (!source.indices.empty()) {
            for (uint32_t index : source.indices) block.push_back(vertex_of(v, index, mesh.skinned));
        } else {
            for (size_t i = 0; i < v.positions.size(); ++i) block.push_back(vertex_of(v, i, mesh.skinned));
        }
    }
    mesh.length = int64_t(block.size()) - mesh.curr_offset;
    const std::span<const Model_Vertex> base(block.data() + mesh.curr_offset, size_t(mesh.length));
    for (const Model_Vertex& v : base) grow(model.bounds, mesh.global_transform, v.position);
    // Without a vertex animation, all three slots coincide.
    mesh.prev_offset = mesh.curr_offset;
    mesh.temp_offset = mesh.curr_offset;
    if (mesh.vertex_anim) {
        for (const auto& animation : source.vertex_animations) {
            Vertex_Animation& out = mesh.vertex_animations.emplace_back();
            out.id = animation.id;
            // n_frames keeps the count the file gives. The frames actually appended follow the
            // list's size, and update_vertex_cache uses the smaller of the two.
            out.n_frames = animation.frames.count;
            out.vertices.reserve(animation.frames.size() * base.size());
            std::span<const Model_Vertex> previous = base;
            for (size_t f = 0; f < animation.frames.size(); ++f) {
                append_frame(animation.frames[f], previous, out, model.bounds, mesh.global_transform);
                // Each frame appends exactly base.size() vertices into the reserved storage, so
                // `previous` keeps pointing at the frame just written.
                previous = {out.vertices.data() + f * base.size(), base.size()};
            }
        }
        // An animated mesh takes three times its length in the block: current, previous and
        // temporary slots, all starting as copies of the base pose.
        mesh.prev_offset = mesh.curr_offset + mesh.length;
        mesh.temp_offset = mesh.curr_offset + 2 * mesh.length;
        // Reserving first keeps the block from reallocating while its own elements are being
        // copied.
        block.reserve(block.size() + 2 * base.size());
        for (int copy = 0; copy < 2; ++copy) {
            for (int64_t i = 0; i < mesh.length; ++i) block.push_back(block[size_t(mesh.curr_offset + i)]);
        }
    }
    mesh.keyframe_animations = copy_keyframe_animations(source.keyframe_animations);
    // Nothing plays until a take is chosen.
    mesh.keyframe_anim_index = -1;
    mesh.vertex_anim_index = -1;
    mesh.transformed_vertices_offset = transformed;
    // Each mesh counts its length once among the transformed vertices, however many slots it has
    // in the block.
    transformed += mesh.length;
}

}  // namespace

void convert_scene_records(const assetry::FBX_Scene& scene, Asset& asset) {
    // Records are replaced rather than appended, so reading a scene again leaves no duplicates.
    asset.animations.clear();
    for (const auto& a : scene.animations) {
        asset.animations.push_back({std::string(a.name.view()), a.frame_rate, a.frame_count,
                                    {a.time_range.beg, a.time_range.end}, a.duration});
    }
    asset.cameras.clear();
    for (const auto& c : scene.cameras) {
        Animated_Camera& camera = asset.cameras.emplace_back();
        camera.name = std::string(c.name.view());
        camera.film = {c.film_width, c.film_height};
        camera.static_xform = transform_of(c.transform);
        camera.static_fov = c.field_of_view;
        camera.near_plane = c.near_plane;
        camera.far_plane = c.far_plane;
        camera.animations = copy_keyframe_animations(c.animations);
    }
}

std::string model_fault(const assetry::FBX_Model& source) {
    const size_t bone_count = source.skeleton ? source.skeleton->bones.size() : 0;
    for (const FBX_Mesh& mesh : source.meshes) {
        if (std::string fault = mesh_fault(mesh, bone_count); !fault.empty())
            return fmt::format("mesh \"{}\": {}", mesh.name.view(), fault);
    }
    return {};
}

std::vector<Model_Vertex> convert_model(const assetry::FBX_Model& source, Model& model) {
    std::vector<Model_Vertex> block;
    // The bounds start inverted so the first point sets them; a model without positions keeps them
    // inverted.
    model.bounds = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    int64_t transformed = 0;
    for (size_t i = 0; i < source.meshes.size(); ++i) {
        convert_mesh(source.meshes[i], model, block, transformed);
        // Ids follow the source mesh order, and the mesh masks match against them.
        model.meshes.back().id = i;
    }
    // `vertices` counts every slot in the block and sizes the arena region; `vertices_transformed`
    // counts one slot a mesh and sizes the transformed-vertex buffer.
    model.vertices = int64_t(block.size());
    model.vertices_transformed = transformed;
    if (const assetry::FBX_Skeleton* skeleton = source.skeleton) {
        for (size_t b = 0; b < skeleton->bones.size(); ++b) {
            const assetry::FBX_Bone& bone = skeleton->bones[b];
            // The bind transform carries mesh space into the bone's; the link transform is
            // the bone's place in the bind pose.
            model.bones.push_back({keyframe_matrix(transform_of(bone.link_transform)), b,
                                   std::string(bone.name.view()), keyframe_matrix(transform_of(bone.bind_transform))});
        }
        // Bone matrices start at identity and masks at zero until the first animation update and
        // transform pass replace them.
        model.bone_matrices.assign(model.bones.size(), identity_mat4);
        model.bone_masks.assign(model.bones.size(), {});
        model.skeleton_animations = copy_keyframe_animations(skeleton->animations);
    }
    return block;
}

}  // namespace fumorant_simulator
