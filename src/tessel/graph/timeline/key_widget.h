#pragma once
// One automation key of the timeline as a control: its icon, its place in the key
// selection, the playhead moved to it by a click, its tooltip and its context menu (value,
// time, interpolation, snapping, alignment, view fitting, cut, copy and delete).
//
//   tessel::queue_rect(ctx, key_rect);
//   key_extra(ctx, state, node, parameter, component, key, {});   // {}: no "Fit View"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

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

// Keys outside the visible lanes: in this frame's drawn keys and their selection as if
// drawn, with no widget.
void keys_out_of_view(Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
                      std::span<const std::unique_ptr<curve::Key>> keys);

// The keys of a lane whose squares may meet `visible`, as indices [first, last): the keys
// before them lie wholly left of it and those after wholly right, so a long lane spends
// a widget only on the keys in view. `square_of` gives a key's square, one width for all,
// further right for a later time; the keys are sorted by time.
template <typename Square_Of>
std::pair<size_t, size_t> keys_across(const curve::Key_Array& keys, tessel::Rect visible, Square_Of square_of) {
    const auto left_of = [&](const std::unique_ptr<curve::Key>& k) {
        const tessel::Rect r = square_of(*k);
        return r.x + r.w <= visible.x;
    };
    const auto not_right_of = [&](const std::unique_ptr<curve::Key>& k) {
        return square_of(*k).x < visible.x + visible.w;
    };
    const auto first = std::partition_point(keys.begin(), keys.end(), left_of);
    const auto last = std::partition_point(first, keys.end(), not_right_of);
    return {size_t(first - keys.begin()), size_t(last - keys.begin())};
}

}  // namespace tessel_graph_timeline
