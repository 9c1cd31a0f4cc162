#pragma once
// The project thumbnail taken by itself: when the simulation reaches the middle of the
// Render node's frame range (frame 120 without one), the viewport texture is scaled down
// to at most 400 pixels wide and handed to the thumbnail store. A thumbnail that came with
// the project file, was chosen by the user or was captured by an export is kept.

#include <array>
#include <cstdint>
#include <span>

#include "fumorant2/nodes/render.h"

namespace fumorant2 {

struct App;

// round(first + 0.5 x frames x stride), half away from zero; 120 without a Render node.
int64_t thumbnail_target_frame(const nodes::Node_Render* render);

// At most 400 wide, the output's aspect, height truncated.
std::array<int32_t, 2> thumbnail_size(std::array<int32_t, 2> output_size);

// GL's rows run bottom-up; images run top-down.
void flip_rows(std::span<uint8_t> rgba, int32_t width, int32_t height);

void handle_automatic_thumbnail_creation(App& app);

}  // namespace fumorant2
