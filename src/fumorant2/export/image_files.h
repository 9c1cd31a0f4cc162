#pragma once
// Handing a Render node's finished images to the asset writers. Each write is queued as
// a job on a copy of the image, so the export may go on filling its images at once; the
// handles go to the run's pending writes, which the per-frame step collects.
//
//   PNG, TGA, single-layer EXR: one file per destination image
//   multi-layer or multi-part EXR: one file, one layer per destination, named after it
//   thumbnail runs: one JPG per destination image in the memory mount, its path kept in
//   the run's written paths

#include <cstdint>

#include "fumorant2/export/export.h"

namespace fumorant2 {

// All false when a write cannot be queued (the writes queued before it stay pending).
bool write_singlelayer_image(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group, int64_t frame);
bool write_multilayer_image(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group, int64_t frame);
bool write_in_memory_image(Export_Context* ctx, const Export_Group& group);

// The images' folders, made with their parents before the files are written.
void make_image_directories(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group);

}  // namespace fumorant2
