#pragma once
// Opening the Alembic archive of a particle export node: one archive per frame, or one
// for the whole range (frame -1) that declares a sample for every frame.

#include <cstdint>
#include <string>

#include "assetry/abc/particles.h"
#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_particles.h"

namespace fumorant2 {

// The custom property names; an empty one selects the default.
struct Particles_Property_Names {
    std::string colors;
    std::string densities;
    std::string ages;
    std::string sizes;
};

// Names the file, makes its directory, opens the node's `writer`, declares the object
// and property tree and counts the file among the run's outputs; frames per second are
// the simulation's timestep, 60 when it is not above 0. False, with the writer closed, on
// any failure.
bool open_particles_writer(Export_Context* ctx, nodes::Node_Export_Particles* node,
                           alembic::Particles_Properties properties, const Particles_Property_Names& names,
                           int64_t frame);

}  // namespace fumorant2
