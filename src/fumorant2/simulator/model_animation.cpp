/*
 * Poses each uploaded model for the frame and then writes out its transformed vertices.
 * do_update_animations maps the project time to a frame pair through the context's playback
 * callback. It then moves mesh matrices, bone matrices and vertex-cache slots forward, and it
 * keeps last frame's values as the previous ones by swapping offsets rather than copying.
 * do_transform_models reads those offsets and matrices, uploads the bone masks and runs one
 * compute pass per non-empty mesh, so it must follow the update of the same frame. Both skip empty
 * slots and models whose upload has not finished.
 */
#include "fumorant2/simulator/model_animation.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

// Mesh offsets are counted in vertices; this factor turns them into byte offsets within the model
// buffer.
constexpr uint64_t vertex_bytes = sizeof(Model_Vertex);

// An index into a list of `count`: -1 (none) stays, anything else is held inside.
int64_t held_index(int64_t index, size_t count) {
    // Example: index 7 in a list of 3 gives 2, and any index into an empty list gives -1, so
    // callers can test k < 0 before indexing.
    if (index < 0 || count == 0) return -1;
    return std::min(index, int64_t(count) - 1);
}

// Zero-byte uploads are skipped, so empty bone or vertex lists issue no GL call.
void upload(const Simulation_Context& sim, uint64_t offset, const void* data, uint64_t bytes) {
    if (bytes > 0) glNamedBufferSubData(sim.ssbo_model, GLintptr(offset), GLsizeiptr(bytes), data);
}

// The selected take is clamped into the asset's list. With no asset or no take, the callback still
// runs with a null animation. With no callback, the default pair comes back.
Frame_Pair frames_of(const Model& model, double time, Animation_Frame_Indices frame_indices) {
    const Asset* asset = model.asset;
    const Animation* animation = nullptr;
    if (asset && asset->curr_anim_index >= 0 && !asset->animations.empty())
        animation = &asset->animations[size_t(held_index(asset->curr_anim_index, asset->animations.size()))];
    if (!frame_indices) return {};
    return frame_indices(time, model.loop_animation, model.override_fps, model.frame_rate, model.frame_offset,
                         model.duration_offset, animation);
}

// Each mesh's previous matrix takes last frame's current one. The current one is then rebuilt from
// the rest transform or, when a key-frame take is chosen, from the blend of frames a and b with
// weight w.
void update_mesh_matrices(Model& model, const Frame_Pair& frames) {
    for (Model_Mesh& mesh : model.meshes) {
        mesh.prev_mat = mesh.curr_mat;
        mesh.curr_mat = mesh.global_transform;
        const int64_t k = held_index(mesh.keyframe_anim_index, mesh.keyframe_animations.size());
        if (k < 0 || mesh.keyframe_animations[size_t(k)].xforms.empty()) continue;
        mesh.curr_mat = keyframe_matrix(keyframe_at(mesh.keyframe_animations[size_t(k)].xforms, frames.a, frames.b, frames.w));
        // On the first animated update the previous matrix is set to the new one as well, so the
        // jump from rest pose to the take's first pose yields no motion.
        if (!mesh.mats_swapped) mesh.prev_mat = mesh.curr_mat;
        mesh.mats_swapped = true;
    }
}

void update_bones(const Simulation_Context& sim, Model& model, const Frame_Pair& frames) {
    const size_t nb = model.bones.size();
    // Models without bones, bone tracks or skeleton frames keep whatever matrices they had.
    if (nb == 0 || model.bone_tracks.empty() || model.skeleton_frames == 0) return;
    Profile_Block block("Animation: Update Bone Matrices");
    model.bone_matrices.resize(nb);
    blend_bone_track(model.bone_tracks, nb, frames.a, frames.b, frames.w, model.bone_matrices);
    // Swapping the two GPU offsets turns last frame's uploaded matrices into the previous ones
    // without a copy; only the current block is rewritten.
    std::swap(model.bones_curr_offset, model.bones_prev_offset);
    const uint64_t bytes = nb * sizeof(Mat4);
    // The first time, both blocks receive the same matrices, so the first frame carries no bone
    // motion.
    if (!model.bones_swapped) {
        upload(sim, uint64_t(model.bones_prev_offset), model.bone_matrices.data(), bytes);
        model.bones_swapped = true;
    }
    upload(sim, uint64_t(model.bones_curr_offset), model.bone_matrices.data(), bytes);
}

// The mesh owns three slots of `length` vertices from its offset: current, previous and temporary.
// Current and previous trade places each frame, while the temporary slot stays fixed.
void update_vertex_cache(Context& ctx, Model& model, Model_Mesh& mesh, const Frame_Pair& frames) {
    const int64_t k = held_index(mesh.vertex_anim_index, mesh.vertex_animations.size());
    if (!mesh.vertex_anim || k < 0) return;
    const Vertex_Animation& animation = mesh.vertex_animations[size_t(k)];
    const uint64_t length = uint64_t(mesh.length);
    // The frames on hand, not the count the file claimed.
    const int64_t n_frames = length > 0 ? int64_t(animation.vertices.size() / length) : 0;
    // The usable frames are the smaller of the claimed count and those on hand. With 100 vertices
    // a frame, 250 stored vertices and 5 claimed, only frames 0 and 1 are used, and with none the
    // cache is left untouched.
    if (std::min(animation.n_frames, n_frames) < 1) return;
    const int64_t last = std::min(animation.n_frames, n_frames) - 1;
    Profile_Block block("Animation: Blend Vertex Cache");
    const Simulation_Context& sim = ctx.sim_ctx;
    std::swap(mesh.curr_offset, mesh.prev_offset);
    const uint64_t bytes = length * vertex_bytes;
    const uint64_t curr = uint64_t(model.vertices_offset) + vertex_bytes * uint64_t(mesh.curr_offset);
    const uint64_t temp = uint64_t(model.vertices_offset) + vertex_bytes * uint64_t(mesh.temp_offset);
    // Frame indices outside the take are clamped to its first or last usable frame.
    const auto frame = [&](int64_t i) { return &animation.vertices[size_t(std::clamp<int64_t>(i, 0, last)) * length]; };
    // Frame a goes into the current slot and frame b into the temporary slot; the blend pass reads
    // both through bindings 0 and 1, with `subframe` as the weight.
    upload(sim, curr, frame(frames.a), bytes);
    upload(sim, temp, frame(frames.b), bytes);
    bind_ssbo_range_raw(0, sim.ssbo_model, curr, bytes);
    bind_ssbo_range_raw(1, sim.ssbo_model, temp, bytes);
    set_uniform_u32(ctx, Program_Type::Animation_Blend_Vertex_Cache, "n_verts", uint32_t(length));
    set_uniform_f32(ctx, Program_Type::Animation_Blend_Vertex_Cache, "subframe", frames.w);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, Program_Type::Animation_Blend_Vertex_Cache, {uint32_t(length), 1, 1}, true);
    // After the first blend the previous slot gets a copy of the current one, so the first frame
    // has no vertex motion. The wider barrier lets the copy see the shader's writes.
    if (!mesh.vertices_swapped) {
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
        const uint64_t prev = uint64_t(model.vertices_offset) + vertex_bytes * uint64_t(mesh.prev_offset);
        glCopyNamedBufferSubData(sim.ssbo_model, sim.ssbo_model, GLintptr(curr), GLintptr(prev), GLsizeiptr(bytes));
        mesh.vertices_swapped = true;
    }
}

// This is a binary search, so `members` must be sorted by id. An id belongs to the mask only when
// it is found and switched on.
bool member(const std::vector<Mask_Member>& members, uint64_t id) {
    const auto it = std::lower_bound(members.begin(), members.end(), id,
                                     [](const Mask_Member& m, uint64_t i) { return m.id < i; });
    return it != members.end() && it->id == id && it->on;
}

std::array<float, 4> as_floats(const std::array<bool, 4>& b) {
    return {float(b[0]), float(b[1]), float(b[2]), float(b[3])};
}

// The masks are rebuilt and uploaded on every transform pass, one weight per bone for each of the
// four masks. A mask that is not in bone mode gives every bone 1; a bone mask gives 1 only to its
// members, looked up by bone position j.
void upload_bone_masks(const Simulation_Context& sim, Model& model) {
    const size_t nb = model.bones.size();
    model.bone_masks.assign(nb, {});
    for (size_t j = 0; j < nb; ++j) {
        for (size_t k = 0; k < 4; ++k) {
            const Model_Mask& mask = model.masks[k];
            model.bone_masks[j][k] = mask.mode != Model_Mask_Mode::Bones || member(mask.bones, j) ? 1.0f : 0.0f;
        }
    }
    upload(sim, uint64_t(model.bones_mask_offset), model.bone_masks.data(), nb * sizeof(model.bone_masks[0]));
}

void transform_mesh(Context& ctx, const Model& model, const Model_Mesh& mesh) {
    const Simulation_Context& sim = ctx.sim_ctx;
    // Skinned meshes of a model that has bone tracks use the animated program with bone matrices;
    // every other mesh uses the static program.
    const bool animated = mesh.skinned && !model.bone_tracks.empty();
    const Program_Type type =
        animated ? Program_Type::Animation_Transform_Vertex_Animated : Program_Type::Animation_Transform_Vertex_Static;
    std::array<float, 4> color_mask{}, mesh_mask{};
    for (size_t k = 0; k < 4; ++k) {
        const Model_Mask& mask = model.masks[k];
        set_uniform_f32x4(ctx, type, fmt::format("color_weight{}", k), as_floats(mask.colors));
        set_uniform_f32x4(ctx, type, fmt::format("ref{}", k), mask.refs);
        // A mask's colour channel counts when any of its colours is selected.
        color_mask[k] = std::any_of(mask.colors.begin(), mask.colors.end(), [](bool b) { return b; }) ? 1.0f : 0.0f;
        // In bone mode a mesh joins the mask exactly when it is skinned; otherwise its id must be
        // in the mask's mesh list.
        const bool in = mask.mode == Model_Mask_Mode::Bones ? mesh.skinned : member(mask.meshes, mesh.id);
        mesh_mask[k] = in ? 1.0f : 0.0f;
    }
    set_uniform_f32x4(ctx, type, "color_mask", color_mask);
    set_uniform_f32x4(ctx, type, "mesh_mask", mesh_mask);

    const uint64_t nb = model.bones.size();
    // The whole model's vertex block is bound, and the mesh finds its own slots through the offset
    // uniforms set below.
    bind_ssbo_range_raw(0, sim.ssbo_model, uint64_t(model.vertices_offset), uint64_t(model.vertices) * vertex_bytes);
    bind_ssbo_raw(1, sim.ssbo_transformed_vertices);
    if (animated) {
        bind_ssbo_range_raw(2, sim.ssbo_model, uint64_t(model.bones_curr_offset), nb * sizeof(Mat4));
        bind_ssbo_range_raw(3, sim.ssbo_model, uint64_t(model.bones_prev_offset), nb * sizeof(Mat4));
        // Bone masks take 16 bytes a bone, which is four floats, matching the four masks.
        bind_ssbo_range_raw(4, sim.ssbo_model, uint64_t(model.bones_mask_offset), nb * 16);
    }
    // At simulation time zero the model's previous matrix and the previous vertex slot fall back
    // to the current ones, so a reset frame gets no velocity from model motion.
    const bool moving = sim.simulation_time != 0;
    const Mat4& prev_model = moving ? model.prev_mat : model.curr_mat;
    // Skinned meshes take the model matrix alone; the others compose it with their own mesh
    // matrix.
    const Mat4 curr = animated ? model.curr_mat : multiply(model.curr_mat, mesh.curr_mat);
    const Mat4 prev = animated ? prev_model : multiply(prev_model, mesh.prev_mat);
    set_uniform_f32x4x4(ctx, type, "curr_model_matrix", curr);
    set_uniform_f32x4x4(ctx, type, "prev_model_matrix", prev);
    set_uniform_f32x4x4(ctx, type, "normal_matrix", inverse_transpose(curr));
    set_uniform_f32(ctx, type, "to_voxel_scale", 1 / sim.voxel_size);
    set_uniform_u32(ctx, type, "mesh_curr_offset", uint32_t(mesh.curr_offset));
    set_uniform_u32(ctx, type, "mesh_prev_offset", uint32_t(moving ? mesh.prev_offset : mesh.curr_offset));
    set_uniform_u32(ctx, type, "mesh_length", uint32_t(mesh.length));
    // This is the model's offset among the transformed vertices plus the mesh's offset within the
    // model, both counted in vertices.
    set_uniform_u32(ctx, type, "transformed_vertices_offset",
                    uint32_t(model.transformed_vertices_offset + mesh.transformed_vertices_offset));
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, type, {uint32_t(mesh.length), 1, 1}, true);
}

}  // namespace

// The order per model matters: mesh matrices first, then bones, then vertex caches, all with the
// same frame pair.
void do_update_animations(Context& ctx, double time) {
    for (Model* model : ctx.sim_ctx.models) {
        if (!model || !model->uploaded) continue;
        const Frame_Pair frames = frames_of(*model, time, ctx.animation_frame_indices);
        update_mesh_matrices(*model, frames);
        update_bones(ctx.sim_ctx, *model, frames);
        for (Model_Mesh& mesh : model->meshes) update_vertex_cache(ctx, *model, mesh, frames);
    }
}

// Bone masks are rebuilt from the current masks and uploaded for every model on each call, before
// its meshes are transformed.
void do_transform_models(Context& ctx) {
    Profile_Block block("Animation: Transform Vertices");
    for (size_t i = 0; i < ctx.sim_ctx.models.size(); ++i) {
        Model* model = ctx.sim_ctx.models[i];
        if (!model || !model->uploaded) continue;
        Profile_Block model_block(fmt::format("Model {}", i));
        upload_bone_masks(ctx.sim_ctx, *model);
        for (const Model_Mesh& mesh : model->meshes) {
            if (mesh.length > 0) transform_mesh(ctx, *model, mesh);
        }
    }
}

}  // namespace fumorant_simulator
