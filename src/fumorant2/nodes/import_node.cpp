// The Import node type: its description, fixed and run-time pins, and tab entries.

#include <fmt/format.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"

namespace nodes {

// Filled by init_import_node_info; empty until that runs.
graph::Node_Info import_node_info;

namespace {

constexpr std::string_view bone_pin_description =
    "This pin represents a bone in the skeleton of the model. Plugging this into the Control pin of various nodes will "
    "override their transform.";
constexpr std::string_view mesh_pin_description =
    "This pin represents a sub-mesh of the model. Plugging this into the Control pin of various nodes will override "
    "their transform.";
// Used for camera pins created or renamed with an empty name; bone and mesh pins fall back to
// "(unnamed)" instead.
constexpr std::string_view camera_fallback_label = "Unnamed camera";
constexpr std::string_view camera_pin_description =
    "This pin represents an animated Camera node. Plugging this into the Control pin of a Camera node will override "
    "its position, orientation and field of view.";

// Each run-time pin gets its own pin info from new_pin_info rather than one from the fixed
// output_pins. This is what lets node_import_rename_camera_pin rewrite a camera label in place.
graph::Output_Pin* add_pin(Node_Import* node, std::string_view name, std::string_view fallback,
                           std::string_view description, std::span<const graph::Type_Id> types) {
    const auto* info = graph::new_pin_info(name.empty() ? fallback : name, description, types, false);
    return graph::add_output_pin(node, info);
}

// An out-of-range k does nothing. The pointer is erased from the pin list and the index at k from
// the index list before graph::remove_pin is called, keeping the two lists parallel.
void remove_dynamic_pin(Node_Import* node, std::vector<graph::Output_Pin*>* pins, std::vector<int64_t>* indices,
                        size_t k) {
    if (k >= pins->size()) return;
    graph::Output_Pin* pin = (*pins)[k];
    pins->erase(pins->begin() + ptrdiff_t(k));
    indices->erase(indices->begin() + ptrdiff_t(k));
    graph::remove_pin(node, pin);
}

// Rows of one mask tab: the mode, a #mask<m> entry, then colour and reference alternating per
// channel; m = 1 gives mask_modes.1, #mask1, mask_colors.1.0, mask_refs.1.0, and so on through
// mask_refs.1.3, ten names in all.
void append_mask(size_t m, Entries* res) {
    res->push_back(fmt::format("mask_modes.{}", m));
    res->push_back(fmt::format("#mask{}", m));
    for (size_t c = 0; c < 4; ++c) {
        res->push_back(fmt::format("mask_colors.{}.{}", m, c));
        res->push_back(fmt::format("mask_refs.{}.{}", m, c));
    }
}

// Gives the parameter names to show on a tab. Names starting with '#' are not rows in
// import_parameters. Some rows depend on a switch: fps needs override_fps, lighting_bias needs
// volumetric_shading, and #animations needs animated. No tab lists filename.
void get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    const auto* import = graph::node_as<Node_Import>(node);
    if (tab == "Asset") {
        res->emplace_back("#import_file");
    } else if (tab == "Animations") {
        res->emplace_back("animated");
        if (import->animated) res->emplace_back("#animations");
    } else if (tab == "Transform") {
        append(res, {"curr_xform.pivot", "curr_xform.master_scale", "curr_xform.scale", "curr_xform.position",
                     "curr_xform.rotation", "#scale_and_center_to_fit_and_auto_pivot"});
    } else if (tab == "Playback") {
        append(res, {"loop_animation", "override_fps"});
        if (import->override_fps) res->emplace_back("fps");
        append(res, {"frame_offset", "duration_offset", "#playback_info"});
    } else if (tab == "Simulation") {
        append(res, {"thickness_emission", "thickness_collision"});
    } else if (tab == "Rendering") {
        append(res, {"albedo", "volumetric_shading"});
        if (import->volumetric_shading) res->emplace_back("lighting_bias");
        append(res, {"render_all", "rendered_masks.0", "rendered_masks.1", "rendered_masks.2", "rendered_masks.3"});
    } else if (tab == "Control") {
        res->emplace_back("#control");
    } else {
        // A tab name matching no mask adds nothing.
        constexpr std::string_view masks[4] = {"Mask 1", "Mask 2", "Mask 3", "Mask 4"};
        for (size_t m = 0; m < 4; ++m) {
            if (tab == masks[m]) append_mask(m, res);
        }
    }
}

}  // namespace

graph::Output_Pin* node_import_add_camera_pin(Node_Import* node, std::string_view name) {
    graph::Output_Pin* pin = add_pin(node, name, camera_fallback_label, camera_pin_description, camera_node_types);
    node->camera_pins.push_back(pin);
    return pin;
}

// An out-of-range k or an unchanged label returns early. Otherwise the pin object stays in place
// and keeps its links; only the text its info shows is replaced.
void node_import_rename_camera_pin(Node_Import* node, size_t k, std::string_view name) {
    if (k >= node->camera_pins.size()) return;
    graph::Output_Pin* pin = node->camera_pins[k];
    const std::string_view label = name.empty() ? camera_fallback_label : name;
    if (pin->info->label == label) return;
    // Camera pins are made with their own info (add_pin), so it may be rewritten.
    auto* info = const_cast<graph::Owned_Pin_Info*>(static_cast<const graph::Owned_Pin_Info*>(pin->info));
    // label is pointed at label_text only after the assignment, because the new string may have
    // moved its storage.
    info->label_text = std::string(label);
    info->label = info->label_text;
}

// Index and pin are pushed together, keeping bone_indices[k] paired with bone_pins[k].
graph::Output_Pin* node_import_add_bone_pin(Node_Import* node, int64_t bone_index, std::string_view name) {
    graph::Output_Pin* pin =
        add_pin(node, name, "(unnamed)", bone_pin_description, import_transform_target_node_types);
    node->bone_indices.push_back(bone_index);
    node->bone_pins.push_back(pin);
    return pin;
}

graph::Output_Pin* node_import_add_mesh_pin(Node_Import* node, int64_t mesh_index, std::string_view name) {
    graph::Output_Pin* pin =
        add_pin(node, name, "(unnamed)", mesh_pin_description, import_transform_target_node_types);
    node->mesh_indices.push_back(mesh_index);
    node->mesh_pins.push_back(pin);
    return pin;
}

void node_import_remove_bone_pin(Node_Import* node, size_t k) {
    remove_dynamic_pin(node, &node->bone_pins, &node->bone_indices, k);
}

void node_import_remove_mesh_pin(Node_Import* node, size_t k) {
    remove_dynamic_pin(node, &node->mesh_pins, &node->mesh_indices, k);
}

// Resets the info first so that a repeated call starts from defaults. The vtable slots are set
// only after that reset so it cannot wipe them. The fixed outputs are six: Geometry, four mask
// pins taking the same node types, then Transform.
void init_import_node_info() {
    graph::Node_Info& info = import_node_info;
    info = {};
    info.label = "Import";
    info.description = "This node represents an import.";
    info.toggleable = true;
    info.import_file_ext = {"fbx", "abc", "obj"};
    info.tabs = {"Asset",     "Animations", "Transform", "Playback", "Simulation", "Rendering",
                 "Control",   "Mask 1",     "Mask 2",    "Mask 3",   "Mask 4"};
    info.parameters = import_parameters();
    // Fixed geometry pins reuse their label as their description.
    const auto geometry = [](std::string_view label) {
        return graph::Pin_Info_Base{.label = label, .description = label,
                                    .compatible_types = import_shape_target_node_types};
    };
    info.output_pins = {
        geometry("Geometry"), geometry("Mask 1"), geometry("Mask 2"), geometry("Mask 3"), geometry("Mask 4"),
        {.label = "Transform",
         .description = "The transform can be applied to VDB grids to make them line up with the mesh. This works by "
                        "using the inverse transform of the Import node as the transform of the VDB grids.",
         .compatible_types = import_transform_output_node_types},
    };
    info.vtable.get_parameters = get_parameters;
    set_import_metadata_slots(&info.vtable);
}

}  // namespace nodes
