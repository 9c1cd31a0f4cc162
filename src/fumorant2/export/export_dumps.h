#pragma once
// The volume and particle captures of the per-frame export step: each writes one frame
// of one export node, and false makes the step raise that kind's failure popup.

#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"

namespace fumorant2 {

// Marks the occupied 8^3 blocks on the GPU, reads them back, builds the frame's volume
// and queues its file write. The write of the previous frame is collected first, so
// one write at most is in flight.
bool dump_vdb(Export_Context* ctx, nodes::Node_Export_VDB* node);

// Waits for the VDB write in flight, if any, and releases it with its volume; false when
// the write did not complete. The run's finish calls it for the last frame.
bool vdb_write_collect(Export_State* state);

// Reads the GPU particle pool and writes the live particles as one Alembic sample: a
// new archive per frame, or the next sample of the node's single-file archive.
bool dump_particles(Export_Context* ctx, nodes::Node_Export_Particles* node);

}  // namespace fumorant2
