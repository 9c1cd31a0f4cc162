#include "fumorant2/nodes/transform_control.h"

#include <fmt/format.h>

#include "graph/common.h"

namespace nodes {

namespace {

Import_Control_Query import_control_query = nullptr;

constexpr graph::Type_Id import_type = graph::type_id_from_name("Node_Import");
constexpr graph::Type_Id import_types[] = {import_type};

}  // namespace

void set_import_control_query(Import_Control_Query query) { import_control_query = query; }

void keep_control_pin(graph::Node* node, bool parent_control, graph::Input_Pin** control_pin) {
    if (parent_control && !*control_pin) {
        const auto* info = graph::new_pin_info("Import control", "The connected node will control this node's transform.",
                                               import_types, true);
        *control_pin = graph::add_input_pin(node, info);
    } else if (!parent_control && *control_pin) {
        graph::remove_pin(node, *control_pin);
        *control_pin = nullptr;
    }
}

std::optional<Control_Transform> get_control_transform(graph::Input_Pin* control_pin, const Inherit_Switches& inherit) {
    if (!control_pin || !import_control_query) return std::nullopt;
    for (graph::Pin* link : control_pin->raw_links) {
        graph::Pin* source = graph::resolve_passthrough_pin(link, false);
        if (!source) continue;
        if (!source->parent || !source->parent->info || source->parent->info->type != import_type) return std::nullopt;
        const Import_Control found = import_control_query(static_cast<graph::Output_Pin*>(source), control_pin);
        return control_transform(found.xf, found.pose ? &*found.pose : nullptr, inherit);
    }
    return std::nullopt;
}

void append_transform_params(bool parent_control, const Node_Transform& transform, Entries* res) {
    res->emplace_back("parent_control");
    if (!parent_control) {
        append(res, {"position", "rotation"});
        return;
    }
    const auto& p = transform.position;
    const auto& r = transform.rotation;
    res->push_back(fmt::format("#text Position: x: {:.3f} m, y: {:.3f} m, z: {:.3f} m", p[0], p[1], p[2]));
    res->push_back(fmt::format("#text Rotation: x: {:.3f} °, y: {:.3f} °, z: {:.3f} °", r[0], r[1], r[2]));
    append(res, {"position_inherit", "rotation_inherit", "scale_inherit", "position_offset", "rotation_offset"});
}

void append_position_transform_params(bool parent_control, const Node_Transform& transform, Entries* res) {
    res->emplace_back("parent_control");
    if (!parent_control) {
        res->emplace_back("position");
        return;
    }
    const auto& p = transform.position;
    res->push_back(fmt::format("#text Position: x: {:.3f} m, y: {:.3f} m, z: {:.3f} m", p[0], p[1], p[2]));
    append(res, {"position_inherit", "rotation_inherit", "scale_inherit", "position_offset"});
}

}  // namespace nodes
