#pragma once
// The animated transform of the Import mesh or bone pin linked to a control pin.

#include <optional>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "graph/pin.h"

namespace nodes {

// The pose, column by column, at the asset's current time; nothing when the first link
// that resolves is no mesh or bone pin of an Import node with an uploaded model, or when
// its index lies outside the model.
std::optional<Mat4f> get_import_pin_transform(graph::Input_Pin* pin);

using fumorant_simulator::blend_keyframes;

// The frames of the asset's current animation under the Import node's playback settings;
// frame 0 without an asset.
Frame_Pair import_frames(const Node_Import* import);

// Translation, rotation and scale composed as T · R · S.
Mat4f keyframe_transform_to_matrix(const Vec3f& translation, const Quat& rotation, const Vec3f& scale);

}  // namespace nodes
