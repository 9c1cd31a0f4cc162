/*
 * Drives an asset from its queued read to an uploaded model and back again. asset_create takes an
 * entry in sim.assets and, when one is free, a model slot, then queues the read. asset_take_read
 * polls the read, converts the scene into take, camera and mesh records, and uploads the vertices.
 * drop_model undoes a slot on failure or release. Every change to an occupied slot lays out the
 * transformed vertices again, since each model's offset there depends on the slots before it.
 */
#include "fumorant2/simulator/model_assets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "assetry/assetry.h"
#include "fumorant2/simulator/model_arena.h"
#include "fumorant2/simulator/model_convert.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/simulator/simulation_context.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

bool has_obj_suffix(std::string_view path) {
    constexpr std::string_view suffix = ".obj";
    // A path that is exactly ".obj" does not count.
    if (path.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

Model* model_of(Simulation_Context& sim, const Asset& asset) {
    // This gives null for an index outside the slot list as well as for an empty slot.
    if (asset.model_index < 0 || asset.model_index >= int64_t(sim.models.size())) return nullptr;
    return sim.models[size_t(asset.model_index)];
}

// Gives every model its place among the transformed vertices; false when the buffer
// could not be made.
bool lay_out_transformed_vertices(Simulation_Context& sim) {
    std::array<std::optional<uint64_t>, 4> counts;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Only occupied slots take space in the layout; their vertices_transformed counts set the
        // sizes.
        if (sim.models[i]) counts[i] = uint64_t(sim.models[i]->vertices_transformed);
    }
    const std::optional<Transformed_Vertices_Layout> layout = resize_transformed_vertices_ssbo(sim, counts);
    if (!layout) return false;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (sim.models[i]) sim.models[i]->transformed_vertices_offset = int64_t(layout->offsets[i]);
    }
    return true;
}

void drop_model(Simulation_Context& sim, Asset& asset) {
    Model* model = model_of(sim, asset);
    // The asset loses its slot reference even when the slot is already empty.
    asset.model_index = -1;
    if (!model) return;
    // Only an uploaded model owns an arena region, which starts at its vertex offset.
    if (model->uploaded) arena_release(sim.model_arena, uint64_t(model->vertices_offset));
    sim.models[size_t(std::find(sim.models.begin(), sim.models.end(), model) - sim.models.begin())] = nullptr;
    delete model;
    if (!lay_out_transformed_vertices(sim)) runtime::log_error("Transformed model vertices cannot be laid out");
}

Read_State convert(Simulation_Context& sim, Asset& asset, const assetry::FBX_Scene& scene, std::string_view path) {
    // Takes and cameras are recorded even for an asset without a model slot.
    convert_scene_records(scene, asset);
    Model* model = model_of(sim, asset);
    if (!model) return Read_State::Converted;
    std::vector<Model_Vertex> block;
    // Only the scene's first model is converted, and only when it has meshes.
    if (!scene.models.empty() && !scene.models[0].meshes.empty()) {
        const assetry::FBX_Model& source = scene.models[0];
        if (const std::string fault = model_fault(source); !fault.empty()) {
            runtime::log_error("Model \"{}\" refused: {}", path, fault);
            // On Failed the caller, asset_take_read, drops the model.
            return Read_State::Failed;
        }
        block = convert_model(source, *model);
    }
    // A scene without usable vertices frees the slot but keeps the asset's takes and cameras, and
    // still counts as Converted.
    if (block.empty()) {
        drop_model(sim, asset);
        return Read_State::Converted;
    }
    return upload_model(sim, *model, block, path) ? Read_State::Converted : Read_State::Failed;
}

}  // namespace

bool upload_model(Simulation_Context& sim, Model& model, const std::vector<Model_Vertex>& block,
                  std::string_view path) {
    // Triangles are counted as three transformed vertices each, so a model of 3 × 2^24 transformed
    // vertices or more is refused.
    if (model.vertices_transformed / 3 >= max_model_triangles) {
        runtime::log_error("Model \"{}\" has {} triangles; a model may have fewer than {}", path,
                           model.vertices_transformed / 3, max_model_triangles);
        return false;
    }
    // The layout comes first and already counts this model. If the arena then fails, the drop in
    // asset_take_read lays everything out again.
    if (!lay_out_transformed_vertices(sim)) return false;
    const Model_Block_Layout layout = model_block_layout(uint64_t(model.vertices), model.bones.size());
    const std::optional<uint64_t> start = model_arena_allocate(sim, layout.size);
    if (!start) return false;
    model.vertices_offset = int64_t(*start);
    model.bones_curr_offset = int64_t(*start + layout.bones_curr);
    model.bones_prev_offset = int64_t(*start + layout.bones_prev);
    model.bones_mask_offset = int64_t(*start + layout.bones_mask);
    glNamedBufferSubData(sim.ssbo_model, GLintptr(*start), GLsizeiptr(block.size() * sizeof(Model_Vertex)),
                         block.data());
    model.uploaded = true;
    return true;
}

size_t free_asset_index(const Simulation_Context& sim) {
    return size_t(std::find(sim.assets.begin(), sim.assets.end(), nullptr) - sim.assets.begin());
}

Asset* asset_create(Simulation_Context& sim, std::string_view path, size_t index) {
    // An index past the end appends one empty entry and uses it, whatever index was asked for.
    if (index >= sim.assets.size()) {
        index = sim.assets.size();
        sim.assets.push_back(nullptr);
    }
    auto* asset = new Asset{};
    sim.assets[index] = asset;
    asset->ctx = &sim;
    asset->curr_anim_index = -1;
    asset->prev_anim_index = -1;
    uint64_t flags = asset_only_read_flags;
    // The first empty model slot goes to this asset; without one, the read asks only for takes and
    // cameras.
    const auto slot = std::find(sim.models.begin(), sim.models.end(), nullptr);
    if (slot != sim.models.end()) {
        *slot = new Model{};
        (*slot)->asset = asset;
        asset->model_index = slot - sim.models.begin();
        flags = model_read_flags;
    }
    asset->resource = assetry::read_file(sim.assetry_ctx, path, flags, has_obj_suffix(path) ? "OBJ" : "", {});
    return asset;
}

size_t asset_release(Simulation_Context& sim, Asset* asset) {
    // The index is searched before the null test. An asset missing from the list is still freed,
    // and the list's size is returned.
    const size_t index = size_t(std::find(sim.assets.begin(), sim.assets.end(), asset) - sim.assets.begin());
    if (!asset) return sim.assets.size();
    drop_model(sim, *asset);
    if (asset->resource) assetry::dispose(asset->resource);
    if (index < sim.assets.size()) sim.assets[index] = nullptr;
    delete asset;
    return index;
}

Read_State asset_take_read(Simulation_Context& sim, Asset& asset, std::string_view path) {
    // Once the read has been taken, the asset's own uploaded flag reports the earlier outcome.
    if (!asset.resource) return asset.uploaded ? Read_State::Converted : Read_State::Failed;
    const assetry::Status status = assetry::poll(asset.resource);
    if (status == assetry::Status::PENDING) return Read_State::Pending;
    // Any status other than a completed read that yields a scene ends as Failed.
    Read_State state = Read_State::Failed;
    if (status == assetry::Status::COMPLETED) {
        if (const auto* scene = static_cast<const assetry::FBX_Scene*>(assetry::wait(asset.resource)))
            state = convert(sim, asset, *scene, path);
    }
    assetry::dispose(asset.resource);
    asset.resource = nullptr;
    // Only success marks the asset uploaded; every other outcome frees the model slot and any
    // arena region it held.
    if (state == Read_State::Converted)
        asset.uploaded = true;
    else
        drop_model(sim, asset);
    return state;
}

}  // namespace fumorant_simulator
