/*
 * Keeps one simulator asset per Import node across frames. model_upload walks the root graph's
 * Import nodes and creates missing assets through asset_reimport. It copies each node's settings
 * into the asset's model, takes up finished reads, syncs pins, and moves each live asset from
 * `assets` into a new map. Whatever is left in the old map belongs to nodes that are gone and is
 * released. Every Import node's asset pointer is then reset from the new map.
 */
#include "fumorant2/setup/model_upload.h"

#include <algorithm>

#include "fumorant2/nodes/import_pin_transform.h"
#include "fumorant2/setup/animation_switch.h"
#include "fumorant2/setup/import_pin_sync.h"
#include "fumorant2/simulator/model_assets.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Asset;
using fumorant_simulator::Model;

Model* model_of(fumorant_simulator::Simulation_Context& sim, const Asset& asset) {
    // A negative or out-of-range model index gives null, so the caller skips work on the model.
    if (asset.model_index < 0 || asset.model_index >= int64_t(sim.models.size())) return nullptr;
    return sim.models[size_t(asset.model_index)];
}

std::vector<fumorant_simulator::Mask_Member> members_of(const std::unordered_map<uint64_t, bool>& map) {
    std::vector<fumorant_simulator::Mask_Member> out;
    out.reserve(map.size());
    for (const auto& [id, on] : map) out.push_back({id, on});
    // Sorting by id makes the member order independent of the hash map's iteration order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

fumorant_simulator::Mat4 matrix_of(const nodes::Node_Import_Transform& xf) {
    nodes::Vec3f t{};
    nodes::Quat q{};
    // transform_parameters_to_matrix fills the translation and rotation through the pointers and
    // returns the scale, and those three build the matrix.
    const nodes::Vec3f s = nodes::transform_parameters_to_matrix(xf, &t, &q);
    return nodes::keyframe_transform_to_matrix(t, q, s);
}

void copy_settings(const nodes::Node_Import& node, Model& model, bool show_rendered_masks) {
    for (size_t c = 0; c < 3; ++c) model.albedo[c] = float(node.albedo.rgb[c]);
    model.volumetric_shading = node.volumetric_shading;
    model.lighting_bias = float(node.lighting_bias);
    // The first of the two when either is NaN.
    model.thickness_collision = float(std::max(node.thickness_emission, node.thickness_collision));
    for (size_t i = 0; i < 4; ++i) {
        fumorant_simulator::Model_Mask& mask = model.masks[i];
        mask.mode = node.mask_modes[i];
        mask.meshes = members_of(node.mask_meshes[i]);
        mask.bones = members_of(node.mask_bones[i]);
        mask.colors = node.mask_colors[i];
        for (size_t c = 0; c < 4; ++c) mask.refs[c] = float(node.mask_refs[i][c]);
    }
    model.loop_animation = node.loop_animation;
    model.override_fps = node.override_fps;
    model.frame_rate = float(node.fps);
    model.frame_offset = float(node.frame_offset);
    model.duration_offset = float(node.duration_offset);
    model.curr_mat = matrix_of(node.curr_xform);
    model.prev_mat = matrix_of(node.prev_xform);
    // A disabled node shows no rendered masks even when the project flag is on, and render_all
    // matters only when masks are shown.
    const bool rendered = show_rendered_masks && graph::node_enabled(node);
    model.default_rendered_mask = rendered && node.render_all;
    model.rendered_masks = rendered ? node.rendered_masks : std::array<bool, 4>{};
}

}  // namespace

fumorant_simulator::Asset* get_node_asset(const Node_Assets& assets, uint64_t node_id) {
    const auto it = assets.find(node_id);
    return it == assets.end() ? nullptr : it->second;
}

void asset_reimport(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets, nodes::Node_Import* node) {
    if (node->filename.empty()) return;
    // A node without an asset takes a free index; a node that has one reuses the index that
    // releasing its old asset gives back.
    size_t index = fumorant_simulator::free_asset_index(sim);
    if (Asset* current = get_node_asset(assets, node->id)) index = fumorant_simulator::asset_release(sim, current);
    Asset* asset = fumorant_simulator::asset_create(sim, node->filename, index);
    assets[node->id] = asset;
    node->failed = false;
    node->asset = asset;
}

void model_upload(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets, graph::Context& root,
                  double time, bool show_rendered_masks) {
    Node_Assets next;
    for (graph::Node* n : root.nodes) {
        if (n->info->type != graph::type_id_of<nodes::Node_Import>) continue;
        auto* node = graph::node_as<nodes::Node_Import>(n);
        Asset* asset = get_node_asset(assets, node->id);
        if (!asset) {
            // A node whose read failed gets no new attempt until its failed flag is cleared, and
            // it is not carried into the new map.
            if (node->failed) continue;
            asset_reimport(sim, assets, node);
            asset = get_node_asset(assets, node->id);
            if (!asset) continue;
        }
        asset->timeline_time = time;
        // -1 means no animation.
        asset->curr_anim_index = node->animated ? node->animation_index : -1;
        if (Model* model = model_of(sim, *asset)) copy_settings(*node, *model, show_rendered_masks);

        bool converted = false;
        if (asset->resource) {
            converted = fumorant_simulator::asset_take_read(sim, *asset, node->filename) ==
                        fumorant_simulator::Read_State::Converted;
        }
        if (asset->uploaded) {
            Model* model = model_of(sim, *asset);
            // A change of animation is applied only once the asset is uploaded, and the model may
            // be null.
            if (asset->curr_anim_index != asset->prev_anim_index) switch_animation(*asset, model);
            // Pins are synced only in the frame whose read is taken up as Converted.
            if (converted) sync_import_pins(node, *asset, model);
        }

        // Taking the entry out of the old map keeps the release below from touching it. An asset
        // with neither a resource nor an upload is released right here, and the node is marked as
        // failed.
        assets.erase(node->id);
        if (asset->resource || asset->uploaded) {
            next[node->id] = asset;
        } else {
            node->failed = true;
            node->asset = nullptr;
            fumorant_simulator::asset_release(sim, asset);
        }
    }
    // What remains belongs only to nodes that are no longer in the root graph.
    release_node_assets(sim, assets);
    assets = std::move(next);
    // A second pass sets every Import node's pointer from the new map, so nodes skipped as failed
    // or just dropped get null.
    for (graph::Node* n : root.nodes) {
        if (n->info->type != graph::type_id_of<nodes::Node_Import>) continue;
        auto* node = graph::node_as<nodes::Node_Import>(n);
        node->asset = get_node_asset(assets, node->id);
    }
}

void release_node_assets(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets) {
    for (const auto& [id, asset] : assets) fumorant_simulator::asset_release(sim, asset);
    assets.clear();
}

}  // namespace fumorant2
