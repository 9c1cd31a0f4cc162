#pragma once
// The volume and particle halves of a capture frame: one VDB file, or one Alembic
// particle sample, of the current simulation frame for one export node. Each counts the
// node's exported frame; false makes the step stop the run with its failure popup.

namespace fumorant_simulator {
struct Context;
}
namespace nodes {
struct Node_Export_VDB;
struct Node_Export_Particles;
}  // namespace nodes

namespace fumorant2 {

struct Export_Context;

bool dump_vdb(Export_Context* ctx, fumorant_simulator::Context* sim, nodes::Node_Export_VDB* node);
bool dump_particles(Export_Context* ctx, fumorant_simulator::Context* sim, nodes::Node_Export_Particles* node);

}  // namespace fumorant2
