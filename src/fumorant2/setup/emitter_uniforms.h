#pragma once
// The uniform records of one emitter and one collider, as the injection and collision
// shaders read them. Shape and force runs are filled in by the caller.

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/simulator/uniform_types.h"

namespace fumorant2 {

fumorant_simulator::Uniforms_Advect_Emitter emitter_uniforms(const nodes::Node_Emitter& node);

// `linked`: the collider is linked directly to the Simulation node, which is what lets it
// act on the volume or on particles.
fumorant_simulator::Uniforms_Advect_Collider collider_uniforms(const nodes::Node_Collider& node, bool linked);

// The passes that only draw emitters get their shapes and colours, nothing else.
fumorant_simulator::Uniforms_Advect_Limited limited_emitter_uniforms(const fumorant_simulator::Uniforms_Advect& full);

}  // namespace fumorant2
