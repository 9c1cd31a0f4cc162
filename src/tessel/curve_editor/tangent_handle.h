#pragma once
// One tangent of one curve key as a draggable handle: a pin at the tangent's end joined to
// the key by a line. Dragging edits the tangent in place and keeps the key's handle type
// consistent (an automatic handle the user grabs stops being automatic).

#include <array>

#include "curve/curve.h"
#include "tessel/context.h"

namespace tessel_curve_editor {

// The interpolation of the segment that follows the key: the curve evaluator reads it from
// the outgoing tangent (the key menu sets both tangents' modes alike). A key shows a handle
// only beside a Bezier segment.
inline curve::Tangent_Mode segment_mode(const curve::Key& key) { return key.tangents[1].mode; }

// `key_rect` is where the key's own icon is drawn; `scale` is pixels per curve unit along
// time and along value; `side` false is the left tangent, true the right one. With `clip`
// a key outside the clip rectangle draws nothing, and the handle may reach beyond the
// view but not beyond the window.
void tangent_handle(tessel::Context* ctx, curve::Key* key, tessel::Rect key_rect, std::array<double, 2> scale,
                    bool side, bool clip);

}  // namespace tessel_curve_editor
