#pragma once
// One automation key of the timeline as a control: its icon, its place in the key
// selection, the playhead moved to it by a click, its tooltip and its context menu (value,
// time, interpolation, snapping, alignment, view fitting, cut, copy and delete).
//
//   tessel::queue_rect(ctx, key_rect);
//   key_extra(ctx, state, node, parameter, component, key, {});   // {}: no "Fit View"

#include <cstdint>
#include <span>

#include "curve/curve.h"
#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_curve_editor {

// The key's icon as a control in the next layout cell; the interaction result bits, and
// the cell in `rect`.
uint32_t key_widget(tessel::Context* ctx, curve::Key* key, tessel::Rect* rect);

}  // namespace tessel_curve_editor

namespace tessel_graph_timeline {

// The nearest frame's time for frames `frame_length` seconds long; a length of 0 (no frame
// rate) leaves the time.
double snap_time_to_frame(double time, double frame_length);

enum class Key_Align { Top, Left, Right, Bottom };
// Every key gets the largest value (Top), the smallest time (Left), the largest time
// (Right) or the smallest value (Bottom) of the keys.
void align_keys(std::span<curve::Key* const> keys, Key_Align side);

// Frames the keys' times across `fit_width` pixels, or their values over the curve
// editor's height. Keys at one time (or of one value) leave that axis as it is: there is
// no span to fit.
void fit_keys_horizontally(const tessel::Style& style, Timeline_State* state, std::span<curve::Key* const> keys,
                           int32_t fit_width);
void fit_keys_vertically(Timeline_State* state, std::span<curve::Key* const> keys);

// Draws and runs one key in the rectangle the caller queued. `fit` is the curve editor's
// value band; lanes pass the zero rectangle, which offers no "Fit View".
void key_extra(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
               curve::Key* key, tessel::Rect fit);

// A key outside the visible lanes: in this frame's drawn keys and its selection as if
// drawn, with no widget.
void key_out_of_view(Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component, curve::Key* key);

}  // namespace tessel_graph_timeline
