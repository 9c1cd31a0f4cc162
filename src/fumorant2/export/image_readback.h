#pragma once
// Reading one slot of captured images back: maps its pixel-pack buffers (three calls
// after the copies were issued, so they are normally done), converts every captured
// region into the destination images in 64x64 tiles on the job system's workers, and
// writes the images of every node whose picture is complete: each frame of a sequence,
// a flipbook once its last cell is in.

#include <cstdint>
#include <vector>

#include "fumorant2/export/export.h"
#include "fumorant2/export/image_region_conversion.h"

namespace taskpool {
struct Context;
}

namespace fumorant2 {

inline constexpr uint32_t image_tile_size = 64;

// The tile jobs of one conversion, tile rows outer; the caller fills in the shared
// completion fields.
void append_conversion_jobs(const Readback_Conversion& conversion, std::vector<Image_Region_Job>* jobs);

// Runs the jobs on the pool (on the calling thread without one) and waits for all of
// them; false when any was rejected.
bool run_conversion_jobs(taskpool::Context* pool, std::vector<Image_Region_Job>& jobs);

// False on any failure: a buffer that does not map or unmap, a tile that does not fit, a
// file type without a writer, a write that cannot be queued.
bool async_buffer_read(Export_Context* ctx, int64_t slot_index);

}  // namespace fumorant2
