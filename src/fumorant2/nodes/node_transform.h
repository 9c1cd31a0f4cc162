#pragma once
// The effective transform of a node that stands in the scene: recomputed by the node's
// update from its own position (and rotation) or from the node that controls it.

#include <array>

#include "binser/names.h"

namespace nodes {

struct Node_Transform {
    std::array<double, 3> position{};  // metres
    std::array<double, 3> rotation{};  // degrees about X, Y, Z; applied X first
};
FUMO_RECORD_FIELDS(Node_Transform, position, rotation)

}  // namespace nodes
