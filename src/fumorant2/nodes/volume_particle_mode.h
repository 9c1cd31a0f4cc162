#pragma once
// What a force, collider or emitter acts on.

#include <cstdint>

#include "binser/names.h"

namespace nodes {

enum class Volume_Particle_Mode : uint8_t { Volume_And_Particles, Volume, Particles };
FUMO_ENUM_NAMES(Volume_Particle_Mode, Volume_And_Particles, Volume, Particles)

}  // namespace nodes
