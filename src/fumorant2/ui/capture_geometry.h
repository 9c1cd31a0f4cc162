#pragma once
// The capture preview's sizes: where the camera's picture sits in its cell at the chosen
// zoom, and how dragging a crop handle turns into a new camera resolution.

#include <array>
#include <cstdint>

#include "tessel/rect.h"

namespace nodes {
struct Node_Camera;
}

namespace fumorant2 {

// The picture of a camera of `resolution` (pixels) at `percent` of its size, or filling
// the cell with its aspect kept under `scale_to_fit`, centred in `cell`. Each side of
// the zoomed size is at least 1 pixel, so no zoom divides by zero.
tessel::Rect capture_image_rect(tessel::Rect cell, std::array<double, 2> resolution, double percent,
                                bool scale_to_fit);

// A crop drag: the frame offset in screen pixels and the resolution it stands for.
struct Crop_Change {
    std::array<int32_t, 2> offset{};
    std::array<double, 2> resolution{};
};
// The offset (dx, dy) over a picture shown at `image` turns into a resolution change of
// twice the offset in picture pixels, horizontally widening and vertically narrowing;
// the result is held to at least 8 x 8 pixels and the offset is made to match it.
Crop_Change crop_change(std::array<int32_t, 2> offset, std::array<double, 2> resolution, tessel::Rect image);

// The camera takes the new resolution and widens or narrows its view to match, so the
// scene keeps its size on screen: an orthographic camera's width and a perspective
// camera's field of view follow the change of width.
void apply_crop(nodes::Node_Camera* camera, std::array<double, 2> resolution);

}  // namespace fumorant2
