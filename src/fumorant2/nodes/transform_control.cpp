/*
 * Keeps a scene node's "Import control" input pin in step with its parent_control switch, turns a
 * linked Import node into the Control_Transform that drives the node, and lists the node's
 * Transform tab entries. The update templates call keep_control_pin before get_control_transform,
 * so the pin they read is the one the switch currently asks for. The two append functions give the
 * same entry list apart from the rotation rows.
 */
#include "fumorant2/nodes/transform_control.h"

#include <fmt/format.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_pin_transform.h"
#include "fumorant2/nodes/node_traversal.h"
#include "graph/common.h"

namespace nodes {

namespace {

// The only type named in the pin's type list is Node_Import.
constexpr graph::Type_Id import_types[] = {graph::type_id_of<Node_Import>};

}  // namespace

// The call changes nothing when the switch and the pin already agree, so it can run on every
// update. The pin is passed by address so that it can be created or cleared in the node's own
// field; clearing it after removal keeps the field from pointing at a pin that no longer exists.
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
    graph::Pin* source = first_linked_pin(control_pin);
    if (!source) return std::nullopt;
    graph::Node* parent = source->parent;
    // This type check is what makes the static_cast below valid.
    if (!parent || !parent->info || parent->info->type != graph::type_id_of<Node_Import>) return std::nullopt;
    // Without a pose the control is the Import node's own transform, through the nullptr below.
    const std::optional<Mat4f> pose = get_import_pin_transform(control_pin);
    return control_transform(static_cast<Node_Import*>(parent)->curr_xform, pose ? &*pose : nullptr, inherit);
}

void append_transform_params(bool parent_control, const Node_Transform& transform, Entries* res) {
    res->emplace_back("parent_control");
    // While the switch is off, the own position and rotation rows stand in place of the effective
    // pose.
    if (!parent_control) {
        append(res, {"position", "rotation"});
        return;
    }
    const auto& p = transform.position;
    const auto& r = transform.rotation;
    // Three decimals, so a position {1, 2.5, -0.25} reads "x: 1.000 m, y: 2.500 m, z: -0.250 m".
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
    // rotation_inherit stays listed without the rotation rows, because it still shapes the basis
    // that scales the position offset.
    append(res, {"position_inherit", "rotation_inherit", "scale_inherit", "position_offset"});
}

}  // namespace nodes
