#pragma once
// Lists whose rows are dragged into a new order. Each row registers itself after it is
// drawn; a press on a row starts a drag, the row under the mouse picks the drop position
// (a marker line shows it), and the release reports which row moves where. Rows do not
// move while dragging, and there is no drag threshold.
//
//   begin_reorderable(ctx, "#user_variable_reorderable");
//   for (auto& v : variables) { row_widget(ctx, v); reorderable_item(ctx); }
//   reorderable::move_element(ctx, &variables);   // or end_reorderable and apply it yourself

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tessel/context.h"

namespace tessel {

// Kept per list scope. `count` and `target` are rebuilt every frame; `source` lasts
// while the button is held.
struct Reorderable_Context {
    int64_t count = 0;
    int64_t target = -1;  // drop index of this frame, -1 for none yet
    int64_t source = -1;  // the dragged row, -1 for no drag
    Rect marker;          // x and width from the list, y and height from the target row
};

// The state of the current id scope ("#reorderable_context").
Reorderable_Context* get_reorderable_context(Context* ctx);

// Pushes the list's id scope from its name and starts the frame's rows; the marker spans
// the last widget's width (normally the list's area).
void begin_reorderable(Context* ctx, std::string_view name);

// The rectangle that stands for the last widget drawn.
inline constexpr Rect REORDERABLE_LAST_RECT{-1, -1, -1, -1};
// Registers the next row, top to bottom.
void reorderable_item(Context* ctx, Rect rect = REORDERABLE_LAST_RECT);

struct Reorder_Move {
    bool moved = false;
    int64_t from = 0, to = 0;  // `to` counts positions before the move: the row count means the end
};
// Ends the list and pops its scope. `moved` in the frame the button is released over a
// position that changes the order. Afterwards last_rect is the virtual row below the list.
Reorder_Move end_reorderable(Context* ctx);

}  // namespace tessel

namespace reorderable {

// Takes the element out at `from` and inserts it where `to` pointed before.
template <typename T>
void apply_move(std::vector<T>* array, int64_t from, int64_t to) {
    T element = std::move((*array)[size_t(from)]);
    array->erase(array->begin() + from);
    if (from < to) --to;
    array->insert(array->begin() + to, std::move(element));
}

// Ends the list and applies a finished move to the array.
template <typename T>
tessel::Reorder_Move move_element(tessel::Context* ctx, std::vector<T>* array) {
    const tessel::Reorder_Move move = tessel::end_reorderable(ctx);
    if (move.moved) apply_move(array, move.from, move.to);
    return move;
}

}  // namespace reorderable
