#pragma once
// The shading context of a frame, from the Shading node, the lights feeding it, the
// Skybox and the Ground node, and the density display of the simulation context.

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// The parameter set in use: the advanced one in advanced mode, else the one derived from
// the master values.
const nodes::Node_Shading_adv_parameters& shading_parameters_in_use(const nodes::Node_Shading& shading);

// Shadows, scattering and colours; without a volume connection the volume casts no shadow.
void setup_shading_context(fumorant_simulator::Shading_Context& sc, const nodes::Node_Shading& shading,
                           bool vol_connect);

// Every active light of the root graph itself (not its subgraphs) that feeds this Shading
// node of this Scene, in node order. A light whose "active" parameter cannot be found is
// left out with an error.
void setup_lights(fumorant_simulator::Shading_Context& sc, graph::Context& root, nodes::Node_Shading* shading,
                  nodes::Node_Scene* scene);

// The Skybox with its sun, and the Ground, feeding the Scene node.
void setup_sky_and_ground(fumorant_simulator::Shading_Context& sc, nodes::Node_Scene* scene);

// The density display fields of the simulation context.
void setup_density_display(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Shading& shading);

}  // namespace fumorant2
