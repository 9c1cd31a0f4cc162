#pragma once
// The Transform tab of a node that stands in the scene, and the step of its update that
// sets the effective transform. Until Import control is wired, the effective transform is
// the node's own position and rotation.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/node_transform.h"

namespace nodes {

template <typename Record>
concept Has_Rotation = requires(Record r) { r.rotation; };

template <typename Record>
void update_own_transform(Record* node) {
    node->transform.position = node->position;
    if constexpr (Has_Rotation<Record>) node->transform.rotation = node->rotation;
}

// "parent_control"; while it is on, the pose in force and the control switches and
// offsets, otherwise the own position (and rotation).
template <typename Record>
void append_transform_params(const Record* node, std::vector<std::string>* res) {
    res->emplace_back("parent_control");
    const auto& p = node->transform.position;
    if (!node->parent_control) {
        res->emplace_back("position");
        if constexpr (Has_Rotation<Record>) res->emplace_back("rotation");
        return;
    }
    res->push_back(fmt::format("#text Position: x: {:.3f} m, y: {:.3f} m, z: {:.3f} m", p[0], p[1], p[2]));
    if constexpr (Has_Rotation<Record>) {
        const auto& r = node->transform.rotation;
        res->push_back(fmt::format("#text Rotation: x: {:.3f} °, y: {:.3f} °, z: {:.3f} °", r[0], r[1], r[2]));
    }
    res->insert(res->end(), {"position_inherit", "rotation_inherit", "scale_inherit", "position_offset"});
    if constexpr (Has_Rotation<Record>) res->emplace_back("rotation_offset");
}

}  // namespace nodes
