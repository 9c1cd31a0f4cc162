#pragma once
// Keys over the system clipboard, deleting the selected keys and selecting every key.
// Copied keys remember their node by id, their parameter and their lane, so they paste
// back onto the same lanes, also in another project that holds nodes with the same ids.
//
//   copy_selected_keys(ctx, state);            // "copy"
//   paste_keys(ctx, state, mouse_time);        // "paste": the earliest key at the mouse

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "curve/curve.h"
#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// One copied key, as it travels over the clipboard: 96 bytes, the key by value.
struct Copied_Key {
    uint64_t node_id = 0;
    int64_t param_idx = 0;
    int64_t component = 0;  // the lane, 0 to 3
    curve::Key key;
};
static_assert(sizeof(curve::Tangent) == 24 && offsetof(curve::Tangent, delta_time) == 8);
static_assert(sizeof(curve::Key) == 72 && offsetof(curve::Key, handle_type) == 48 &&
              offsetof(curve::Key, value) == 56 && offsetof(curve::Key, position) == 64);
static_assert(sizeof(Copied_Key) == 96 && offsetof(Copied_Key, param_idx) == 8 &&
              offsetof(Copied_Key, component) == 16 && offsetof(Copied_Key, key) == 24);

// The clipboard type of a list of copied keys.
inline constexpr uint64_t COPIED_KEYS_TYPE = 0x991E4F31B9B804D5;
// More records than this in one payload are not a list that copy made.
inline constexpr size_t MAX_COPIED_KEYS = 65536;

// The records of a payload: none unless its length is a whole number of records (at most
// MAX_COPIED_KEYS). A record with a lane outside 0..3, an unknown tangent mode or handle
// type, or a position that is not finite is left out; values are clamped to 0..1.
std::vector<Copied_Key> read_copied_keys(std::string_view bytes);

// Puts the selected keys on the clipboard, in graph, parameter and lane order; an empty
// list when nothing is selected.
void copy_selected_keys(tessel::Context* ctx, Timeline_State* state);

// Removes every selected key from its lane; a lane left without keys is hidden.
void delete_selected_keys(Timeline_State* state);

// Pastes a clipboard key list shifted so that its earliest key lands at max(mouse_time, 0);
// exactly the pasted keys end selected. Other clipboard contents change nothing.
void paste_keys(tessel::Context* ctx, Timeline_State* state, double mouse_time);

void select_all_keys(Timeline_State* state);

// Recomputes the automatic tangents of every lane of every node of the graph.
void update_all_auto_tangents(graph::Context* g);

}  // namespace tessel_graph_timeline
