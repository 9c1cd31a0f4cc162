#pragma once
// The job that copies one tile of a captured image into an export image. The capture
// is RGBA, rows bottom first as OpenGL delivers them; the export image has 1 to 4
// channels, rows top first. Samples keep their type: 8-bit unsigned or 16-bit float.

#include <cstdint>

#include "taskpool/sync.h"

namespace fumorant2 {

// Per destination channel: a source channel R, G or B, the luminance of R, G and B, or
// nothing (the channel is left as it is). A destination channel fed by the capture's
// A channel is given the luminance: the capture's alpha is never read.
enum : int32_t {
    IMAGE_REGION_SKIP = -1,
    IMAGE_REGION_LUMINANCE = 3,
};

struct Image_Region_Job {
    const uint8_t* source_pixels = nullptr;
    int64_t source_size = 0;  // bytes
    uint8_t* destination_pixels = nullptr;
    int64_t destination_size = 0;  // bytes
    uint32_t source_width = 0, source_height = 0;
    uint32_t destination_width = 0, destination_height = 0;
    uint32_t source_x = 0, source_y = 0;  // y counted from the top
    uint32_t destination_x = 0, destination_y = 0;
    uint32_t tile_width = 0, tile_height = 0;
    bool luminance = false;  // some selector asks for it
    int32_t selectors[4] = {IMAGE_REGION_SKIP, IMAGE_REGION_SKIP, IMAGE_REGION_SKIP, IMAGE_REGION_SKIP};
    int64_t destination_channel_count = 0;
    bool half_float = false;
    taskpool::Mutex* lock = nullptr;
    taskpool::Cond* condition = nullptr;
    int64_t* pending = nullptr;  // under *lock
    // Set, before the completion signal, when the tile does not fit the images' sizes
    // and buffers; nothing was copied then.
    bool rejected = false;
};

// Job procedure (data is an Image_Region_Job): converts the tile, then decrements the
// pending count under the lock and wakes one waiter.
void image_region_convert(void* job, int64_t tid);

}  // namespace fumorant2
