/*
 * Both dump calls write nothing and return true, so a capture step that calls them always goes on.
 */
#include "fumorant2/export/export_dumps.h"

namespace fumorant2 {

bool dump_vdb(Export_Context*, fumorant_simulator::Context*, nodes::Node_Export_VDB*) { return true; }
bool dump_particles(Export_Context*, fumorant_simulator::Context*, nodes::Node_Export_Particles*) { return true; }

}  // namespace fumorant2
