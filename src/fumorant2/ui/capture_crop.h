#pragma once
// The capture preview's crop mode: a frame over the picture with thirds, a centre cross
// and eight handles. Dragging a handle moves opposite edges together and, on release (at
// once while the picture is not scaled to fit), gives the camera the resolution the frame
// stands for.

#include <cstdint>

#include "tessel/context.h"

namespace nodes {
struct Node_Camera;
}

namespace fumorant2 {

// `image`: where the picture is drawn; `image_id`: its control, under which the drag's
// offset is kept as "#crop"; `color`: the camera's node colour.
void capture_crop(tessel::Context* ctx, nodes::Node_Camera* camera, tessel::Rect image, uint64_t image_id,
                  tessel::Color color);

}  // namespace fumorant2
