#pragma once
// How a camera projects: the renderer and the Camera node share this enumeration.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

enum class Camera_Projection : uint8_t { Perspective, Orthographic };
FUMO_ENUM_NAMES(Camera_Projection, Perspective, Orthographic)

}  // namespace fumorant_simulator
