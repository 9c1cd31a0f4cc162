#pragma once
// The animated transform of the Import mesh or bone pin linked to a control pin.

#include <optional>

#include "fumorant2/nodes/transform.h"
#include "graph/pin.h"

namespace nodes {

// The pose, column by column, at the asset's current time; nothing when the first link
// that resolves is no mesh or bone pin of an Import node with an uploaded model, or when
// its index lies outside the model.
std::optional<Mat4f> get_import_pin_transform(graph::Input_Pin* pin);

// Translation, rotation and scale composed as T · R · S.
Mat4f keyframe_transform_to_matrix(const Vec3f& translation, const Quat& rotation, const Vec3f& scale);

}  // namespace nodes
