#include "fumorant2/nodes/transform_control.h"

#include <fmt/format.h>

namespace nodes {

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
