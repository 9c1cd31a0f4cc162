/*
 * Draws the Import node's inspector rows: file path and status, animation choice, playback
 * readout, bone and mesh pin lists, the four mask lists, and the fit and pivot buttons. Each row
 * looks up the node's asset through the `Main_Ui` hooks stored in the host. Model data comes from
 * the `find_model` hook in `import_model_hooks()`. Most rows draw nothing while there is no asset,
 * and placement waits until the model is uploaded. Rows are `Node_Tag_Row` callbacks registered in
 * `rows` under the Import type and exposed by `import_tag_rows()`.
 */
#include "fumorant2/ui/param_tag_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/import_placement.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/search.h"
#include "tessel/style_stack.h"
#include "tessel/value_text.h"

namespace fumorant2 {

using fumorant_simulator::Asset;
using fumorant_simulator::Model;
using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

constexpr uint64_t BUTTON_FLAGS = 0x8001;

// The host's `user_data` is assumed to be a `Main_Ui`, or null.
Main_Ui* main_ui(Parameters_Host* host) { return static_cast<Main_Ui*>(host->user_data); }

Asset* node_asset(Main_Ui* ui, const graph::Node* node) {
    // Null when there is no UI; otherwise the hook decides.
    return ui != nullptr ? ui->hooks.node_asset(ui, node) : nullptr;
}

// The asset's model while it is uploaded; null otherwise.
const Model* uploaded_model(const Asset* asset) {
    // A negative `model_index` means the asset has no model. The finder hook may be unset, which
    // also gives null.
    if (asset == nullptr || asset->model_index < 0) return nullptr;
    const auto find = nodes::import_model_hooks().find_model;
    const Model* model = find != nullptr ? find(asset->model_index) : nullptr;
    return model != nullptr && model->uploaded ? model : nullptr;
}

// Same lookup as `uploaded_model`, but the model is returned before it is uploaded too.
const Model* any_model(const Asset* asset) {
    const auto find = nodes::import_model_hooks().find_model;
    return asset != nullptr && asset->model_index >= 0 && find != nullptr ? find(asset->model_index) : nullptr;
}

// Queues the left part of the next cell, at most `width` px and never wider than the cell, for the
// widget drawn next.
void value_cell(tessel::Context* ctx, int32_t width) {
    const tessel::Rect value = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, {value.x, value.y, std::min(tessel::resolve_unit(ctx, Unit::px(width)), value.w), value.h});
}

std::string shown_name(const std::string& name) { return name.empty() ? "(unnamed)" : name; }

// Callers must pass a non-null `ui`.
void reimport(Main_Ui* ui, nodes::Node_Import* node) { ui->hooks.asset_reimport(ui, node); }

void import_file_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    // Nothing is drawn without the UI, its project and its settings, since the path field needs
    // the remembered directory.
    if (ui == nullptr || ui->project == nullptr || ui->settings == nullptr) return;
    auto* import = static_cast<nodes::Node_Import*>(node);
    param_row_label(ctx, "Filepath");
    value_cell(ctx, 448);
    static const vfsys::File_Filter filters[] = {{"Animated Mesh Files", {"fbx", "abc", "obj"}},
                                                 {"FBX", {"fbx"}},
                                                 {"Alembic", {"abc"}},
                                                 {"Wavefront OBJ", {"obj"}}};
    const std::string& remembered = ui->settings->last_directories[size_t(Last_Directory_Type::Animation)];
    // The path field writes straight into the node's filename. On a change, shapes are shown, the
    // directory is remembered and the asset is reimported. Here only `Changed` counts, not
    // `Submitted`.
    if (tessel::path_field(ctx, &import->filename, "Open Mesh", filters, remembered.empty() ? "exe://" : remembered) &
        tessel::Changed) {
        ui->project->show_shapes = true;
        ui->hooks.set_last_directory(ui, Last_Directory_Type::Animation, import->filename);
        reimport(ui, import);
    }
    if (const Asset* asset = node_asset(ui, node)) {
        // The Reimport button is shown once the asset is uploaded, or when it has no resource. An
        // asset with a resource still uploading shows the loading dots instead.
        if (asset->resource == nullptr || asset->uploaded) {
            param_row_skip_label(ctx);
            value_cell(ctx, 85);
            if (tessel::button(ctx, "Reimport", "", BUTTON_FLAGS) & tessel::Submitted) reimport(ui, import);
        } else {
            param_row_label(ctx, "Status");
            tessel::loading_dots(ctx, "Processing ...");
        }
    } else if (import->failed) {
        param_row_label(ctx, "Status");
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Unsupported file",
                                  ctx->style.color(tessel::Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
    }
}

void animations_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const Asset* asset = node_asset(main_ui(host), node);
    if (asset == nullptr || asset->animations.empty()) return;
    auto* import = static_cast<nodes::Node_Import*>(node);
    param_row_label(ctx, "Animations");
    value_cell(ctx, 448);
    std::vector<std::string_view> names;
    for (const fumorant_simulator::Animation& animation : asset->animations) names.push_back(animation.name);
    // Only the shown choice is clamped. Example: stored index 5 with 3 animations shows animation
    // 2 and stays 5 until the user picks one.
    int64_t selected = std::clamp<int64_t>(import->animation_index, 0, int64_t(names.size()) - 1);
    const int64_t shown = selected;
    tessel::dropdown(ctx, "Animations", &selected, names, Unit::px(0), 0x8000);
    if (selected != shown) import->animation_index = selected;
}

void read_out(tessel::Context* ctx, std::string_view label, const std::string& text) {
    param_row_label(ctx, label);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(tessel::Color_Id::Text),
                              tessel::Font_Id::Font, 0);
}

void playback_info_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const Asset* asset = node_asset(main_ui(host), node);
    const auto frames_of = nodes::import_model_hooks().animation_frame_indices;
    // Needs an asset with a current animation and the frame hook. An out-of-range current index is
    // clamped to the last animation.
    if (asset == nullptr || asset->curr_anim_index < 0 || asset->animations.empty() || frames_of == nullptr) return;
    const auto* import = static_cast<const nodes::Node_Import*>(node);
    const fumorant_simulator::Animation& animation =
        asset->animations[size_t(std::min<int64_t>(asset->curr_anim_index, int64_t(asset->animations.size()) - 1))];
    const fumorant_simulator::Frame_Pair at =
        frames_of(host->time, import->loop_animation, import->override_fps, float(import->fps),
                  float(import->frame_offset), float(import->duration_offset), &animation);
    // The frame is the whole frame `a` plus the blend `w` toward the next. Example: a = 12, w =
    // 0.25 shows 12.25.
    read_out(ctx, "Frame", fmt::format("{}", float(at.a) + at.w));
    read_out(ctx, "Original FPS", fmt::format("{}", animation.frame_rate));
    read_out(ctx, "Frame count", fmt::format("{}", animation.frame_count));
    read_out(ctx, "Duration", fmt::format("{}", animation.duration));
}

// Ticked items gain a pin, unticked ones lose theirs (and its links).
template <typename Part>
void pin_checklist(tessel::Context* ctx, nodes::Node_Import* node, std::string_view id, std::string_view label,
                   const std::vector<Part>& parts, std::vector<int64_t>& indices,
                   graph::Output_Pin* (*add)(nodes::Node_Import*, int64_t, std::string_view),
                   void (*remove)(nodes::Node_Import*, size_t)) {
    // The id keeps the bone and mesh checklists of one node from sharing widget state.
    tessel::push_id_raw(ctx, id);
    param_row_label(ctx, label);
    std::vector<tessel::Checklist_Item> items;
    items.reserve(parts.size());
    // An item starts ticked when its part index is already in `indices`.
    for (size_t i = 0; i < parts.size(); ++i)
        items.push_back({shown_name(parts[i].name),
                         std::find(indices.begin(), indices.end(), int64_t(i)) != indices.end()});
    tessel::search_checklist(ctx, items);
    for (size_t i = 0; i < parts.size(); ++i) {
        // The search is redone on every pass because `add` and `remove` change `indices`. Removal
        // goes by position in `indices`, not by part index.
        const auto at = std::find(indices.begin(), indices.end(), int64_t(i));
        if (items[i].selected && at == indices.end()) add(node, int64_t(i), parts[i].name);
        else if (!items[i].selected && at != indices.end()) remove(node, size_t(at - indices.begin()));
    }
    tessel::pop_id(ctx);
}

void control_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const Asset* asset = node_asset(main_ui(host), node);
    if (asset == nullptr) return;
    auto* import = static_cast<nodes::Node_Import*>(node);
    // Without a model, the empty one gives empty lists, so existing pins are neither added nor
    // removed.
    static const Model empty;
    const Model* found = any_model(asset);
    const Model& model = found != nullptr ? *found : empty;
    pin_checklist(ctx, import, "#bones", "Bones", model.bones, import->bone_indices, nodes::node_import_add_bone_pin,
                  nodes::node_import_remove_bone_pin);
    pin_checklist(ctx, import, "#meshes", "Meshes", model.meshes, import->mesh_indices,
                  nodes::node_import_add_mesh_pin, nodes::node_import_remove_mesh_pin);
}

void model_mask(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, size_t k) {
    const Asset* asset = node_asset(main_ui(host), node);
    if (asset == nullptr) return;
    auto* import = static_cast<nodes::Node_Import*>(node);
    static const Model empty;
    const Model* found = any_model(asset);
    const Model& model = found != nullptr ? *found : empty;
    // Node id and mask number both go into the widget id, so each of a node's four masks keeps its
    // own checklist state.
    tessel::push_id_raw(ctx, std::string_view(reinterpret_cast<const char*>(&node->id), sizeof node->id));
    tessel::push_id_raw(ctx, std::string_view(reinterpret_cast<const char*>(&k), sizeof k));
    const bool bones = import->mask_modes[k] == fumorant_simulator::Model_Mask_Mode::Bones;
    // The mask's mode picks whether the bone or the mesh membership map is shown and edited.
    std::unordered_map<uint64_t, bool>& members = bones ? import->mask_bones[k] : import->mask_meshes[k];
    std::vector<tessel::Checklist_Item> items;
    std::vector<uint64_t> ids;
    const auto ticked = [&members](uint64_t id) {
        const auto at = members.find(id);
        return at != members.end() && at->second;
    };
    if (bones) {
        for (const fumorant_simulator::Model_Bone& bone : model.bones) {
            items.push_back({shown_name(bone.name), ticked(bone.id)});
            ids.push_back(bone.id);
        }
    } else {
        for (const fumorant_simulator::Model_Mesh& mesh : model.meshes) {
            // Skinned meshes are marked in the list. Unnamed ones show just "(unnamed)" without
            // the mark.
            const std::string name = mesh.name.empty() ? "(unnamed)"
                                                       : fmt::format("{}{}", mesh.name, mesh.skinned ? " (skinned)" : "");
            items.push_back({name, ticked(mesh.id)});
            ids.push_back(mesh.id);
        }
    }
    param_row_skip_label(ctx);
    tessel::search_checklist(ctx, items);
    // Every listed id is written back, ticked or not. Ids stored for parts no longer in the model
    // stay in the map.
    for (size_t i = 0; i < items.size(); ++i) members[ids[i]] = items[i].selected;
    tessel::pop_id(ctx);
    tessel::pop_id(ctx);
}

// Instantiated for masks 0..3.
template <size_t K>
void mask_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    model_mask(ctx, host, node, K);
}

Import_Domain simulation_domain(const Main_Ui& ui) {
    // Without a simulator, a default-constructed domain is used.
    if (ui.simulator == nullptr) return {};
    const fumorant_simulator::Simulation_Context& sim = ui.simulator->sim_ctx;
    return {sim.voxel_size, sim.num_voxels, sim.zero_position_in_units};
}

void placement_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    const Model* model = uploaded_model(node_asset(ui, node));
    // Placement needs the model's bounds, so the row appears only once the model is uploaded. A
    // non-null model also means `ui` is non-null below.
    if (model == nullptr) return;
    auto* import = static_cast<nodes::Node_Import*>(node);
    param_row_skip_label(ctx);
    const tessel::Rect value = tessel::layout_next(ctx);
    const int32_t fit_width = tessel::resolve_unit(ctx, Unit::px(160));
    const int32_t pivot_width = tessel::resolve_unit(ctx, Unit::px(95));
    const int32_t gap = ctx->style.size(tessel::Size_Id::Spacing_X);
    // Both buttons share one value cell. The fit button takes the first 160 px, and the pivot
    // button takes 95 px after a spacing gap.
    tessel::queue_rect(ctx, {value.x + fit_width + gap, value.y, pivot_width, value.h});
    tessel::queue_rect(ctx, {value.x, value.y, fit_width, value.h});
    if (tessel::button(ctx, "Scale and center to fit", "", BUTTON_FLAGS) & tessel::Submitted) {
        // Fitting fails when the model has no size, and the user is told through the status bar
        // instead of the node changing.
        if (!import_scale_and_center_to_fit(import, model->bounds, simulation_domain(*ui)))
            status_bar::add_item(&ui->status_items, "The model has no size to fit into the domain", "");
    }
    if (tessel::button(ctx, "Auto pivot", "", BUTTON_FLAGS) & tessel::Submitted) import_auto_pivot(import, model->bounds);
}

constexpr graph::Type_Id import_type = graph::type_id_of<nodes::Node_Import>;

const Node_Tag_Row rows[] = {
    {import_type, "#import_file", import_file_row},
    {import_type, "#animations", animations_row},
    {import_type, "#playback_info", playback_info_row},
    {import_type, "#control", control_row},
    {import_type, "#mask0", mask_row<0>},
    {import_type, "#mask1", mask_row<1>},
    {import_type, "#mask2", mask_row<2>},
    {import_type, "#mask3", mask_row<3>},
    {import_type, "#scale_and_center_to_fit_and_auto_pivot", placement_row},
};

}  // namespace

// The span views the static `rows` array.
std::span<const Node_Tag_Row> import_tag_rows() { return rows; }

}  // namespace fumorant2
