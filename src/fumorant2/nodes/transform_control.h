#pragma once
// The transform step of a node's update and the entries of its "Transform" tab, for the
// node types that stand in the scene. While "Import control" is on, the node has an input
// pin of that name, and an Import node linked to it drives the effective transform.
//
//   info.vtable.update = update_transform_control<Node_Force_Line>;

#include <optional>

#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform.h"
#include "graph/node.h"
#include "graph/pin.h"

namespace nodes {

// The fields the procedures read, by name; Simulation and Force: Point lack the rotations.
template <class T>
concept Position_Controlled = requires(T& r) {
    r.position;
    r.parent_control;
    r.position_offset;
    r.position_inherit;
    r.rotation_inherit;
    r.scale_inherit;
    r.transform;
    r.control_pin;
};

template <class T>
concept Transform_Controlled = Position_Controlled<T> && requires(T& r) {
    r.rotation;
    r.rotation_offset;
};

// Creates the "Import control" pin when the switch is on and removes it, with its link,
// when the switch is off.
void keep_control_pin(graph::Node* node, bool parent_control, graph::Input_Pin** control_pin);

// The first link that resolves decides: an Import node's output controls, with the pose
// of an animated mesh or bone pin inside the Import node's transform; anything else does
// not.
std::optional<Control_Transform> get_control_transform(graph::Input_Pin* control_pin, const Inherit_Switches& inherit);

template <Position_Controlled T>
std::optional<Control_Transform> get_control_transform(const T* record) {
    return get_control_transform(record->control_pin,
                                 {record->position_inherit, record->rotation_inherit, record->scale_inherit});
}

template <Transform_Controlled T>
void update_transform_control(graph::Node* node) {
    T* record = graph::node_as<T>(node);
    record->transform.position = record->position;
    record->transform.rotation = record->rotation;
    keep_control_pin(node, record->parent_control, &record->control_pin);
    if (const auto control = get_control_transform(record)) {
        record->transform.position = controlled_position(*control, record->position_offset);
        record->transform.rotation = controlled_rotation(control->basis, record->rotation_offset);
    }
}

// The position-only form; the inherit switches still act through the basis.
template <Position_Controlled T>
void update_position_transform_control(graph::Node* node) {
    T* record = graph::node_as<T>(node);
    record->transform.position = record->position;
    keep_control_pin(node, record->parent_control, &record->control_pin);
    if (const auto control = get_control_transform(record)) {
        record->transform.position = controlled_position(*control, record->position_offset);
    }
}

// "parent_control"; then, while it is on, the effective pose as text lines and the
// control's switches and offsets; otherwise the own position (and rotation).
void append_transform_params(bool parent_control, const Node_Transform& transform, Entries* res);
void append_position_transform_params(bool parent_control, const Node_Transform& transform, Entries* res);

template <Transform_Controlled T>
void append_transform_params(const T* record, Entries* res) {
    append_transform_params(record->parent_control, record->transform, res);
}

template <Position_Controlled T>
void append_position_transform_params(const T* record, Entries* res) {
    append_position_transform_params(record->parent_control, record->transform, res);
}

}  // namespace nodes
