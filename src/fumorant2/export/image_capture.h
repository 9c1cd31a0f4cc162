#pragma once
// The image half of a capture frame. Every capturing Render node renders each of its
// batches into the capture chain and starts a GPU copy into the batch's pixel-pack
// buffer of the next read-back slot; the slot records where the pixels go, and the
// read-back three calls later converts and writes them. No pixel is read here.
//
// A flipbook places frame n in column n mod cols, row n div cols, top-left first. Cell
// edges are the floors of multiples of the fractional cell size, so the cells of a row
// fill it exactly: 1000 px over 3 columns gives cells 333, 333 and 334 wide.

#include <array>
#include <cstdint>
#include <span>

#include "fumorant2/export/export.h"

namespace fumorant2 {

struct Capture_Placement {
    uint32_t width = 0;  // W, H: the pixels rendered
    uint32_t height = 0;
    uint32_t x = 0;  // where they go in the output image, from the top-left
    uint32_t y = 0;
    std::array<float, 2> tile_size{};     // the cell size as a fraction, whole pixels for sequences
    std::array<float, 2> pixel_offset{};  // the projection's shift to the cell's pixel grid
};

// Where the node's next frame (`num_exported_frames`) goes, from the sizes taken when
// the run started, so it always fits the buffers made then.
Capture_Placement capture_placement(const nodes::Node_Render* node);

// Captures the nodes (those whose turn it is, in run order). Every node counts the frame,
// also a node without batches; no slot is used when no node has one.
void dump_images(Export_Context* ctx, fumorant_simulator::Context* sim, std::span<nodes::Node_Render* const> nodes);

}  // namespace fumorant2
