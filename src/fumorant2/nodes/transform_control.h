#pragma once
// The transform step of a node's update and the entries of its "Transform" tab, for the
// node types that stand in the scene with a position and a rotation.
//
// For now the effective transform is the node's own position and rotation; driving it
// from an Import node through "Import control" joins `update_transform_control` later,
// without changing its callers.

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "graph/node.h"

namespace nodes {

// Usable as the update slot of a node type T whose record has the transform block and
// `transform`.
template <binser::Named_Record T>
void update_transform_control(graph::Node* node) {
    T* record = graph::node_as<T>(node);
    record->transform.position = record->position;
    record->transform.rotation = record->rotation;
}

// "parent_control"; then, while it is on, the effective pose as two text lines and the
// control's switches and offsets; otherwise the own position and rotation.
void append_transform_params(bool parent_control, const Node_Transform& transform, Entries* res);

template <binser::Named_Record T>
void append_transform_params(const T* record, Entries* res) {
    append_transform_params(record->parent_control, record->transform, res);
}

// The position-only forms, for the node types without rotation (Force: Point): the
// effective position, and the tab without the rotation entries.
template <binser::Named_Record T>
void update_position_transform_control(graph::Node* node) {
    T* record = graph::node_as<T>(node);
    record->transform.position = record->position;
}

void append_position_transform_params(bool parent_control, const Node_Transform& transform, Entries* res);

template <binser::Named_Record T>
void append_position_transform_params(const T* record, Entries* res) {
    append_position_transform_params(record->parent_control, record->transform, res);
}

}  // namespace nodes
