#pragma once
// The image set-up of exporting Render nodes: one output image per destination row, and
// one batch per distinct capture (pass, blend mode, background, hdr) with three
// pixel-pack buffers, so each capture is read back once however many rows use it.

#include <array>
#include <cstdint>

#include "fumorant2/export/export_state.h"

namespace fumorant2 {

// The group stored under the id, or a new empty one stored under it.
Export_Group* export_group_get_by_node_id(Export_State* state, uint64_t node_id);

// (Re)builds the node's group: `row` -1 takes every row with a linked destination, 8 or
// 16 bits a channel (EXR); a row >= 0 takes that row (clamped), linked or not, at 8 bits.
// False, with the group left empty, when pixel or buffer memory cannot be had.
bool export_group_init(Export_State* state, nodes::Node_Render* node, int64_t row);

// Frees the images and deletes the buffers; the group record stays.
void export_group_destroy(Export_Group* group);

// Whether any of the destination's four channels is linked to a source.
bool destination_connected(const nodes::Node_Render_Destination& dst);

// The size of one capture: a sprite in Sequence mode, a flipbook cell in Flipbook mode
// (a column or row count below 1 counts as 1).
std::array<uint32_t, 2> export_capture_cell(const nodes::Node_Render* node);

// Disposes the pending writes and empties the queue.
void async_queue_reset(Async_Queue* queue);

}  // namespace fumorant2
