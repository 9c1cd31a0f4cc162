#pragma once
// The profiler's zone panel: a frame's zones as a flame graph. Every zone is a bar placed
// and sized by its start and duration within its parent, its children on the row below.
// Hovering a bar shows its timings with their recent mean and spread, clicking reports
// its instance id (the view then focuses on it), and Ctrl+click opens its source line in
// the text editor named by FUMORANT_ZONE_EDITOR (else "subl" on the search path).
//
//   spanprof::update_zone_history(history, frame);          // once per drawn frame
//   uint64_t clicked = 0;
//   int32_t bottom = spanprof::draw_zone_tree(ctx, {&root->top, rect, -1}, {&history, focused}, &clicked);
//   if (tessel::shortcut_performed(ctx, spanprof::UP_PARENT_COMMAND)) ...focus the parent...

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "spanprof/spanprof.h"
#include "tessel/context.h"

namespace spanprof {

inline constexpr std::string_view UP_PARENT_COMMAND = "ui-profiler-up-parent";

struct Zone_Item {
    Profile_Node* node = nullptr;
    tessel::Rect rect{};  // the node's bar, screen pixels
    int32_t depth = 0;    // negative: the node draws no bar and its children form row 0
};

// What the calling view hands down the tree.
struct Zone_View {
    const Zone_History_Map* history = nullptr;  // may be null: no means
    bool focused = false;                       // the view shows a focused zone's subtree
    Profiler* profiler = &global();
    const Gpu_Queries* queries = &gl_queries;
};

// Draws the node's bar (unless its depth is negative) and its subtree. Returns the
// largest row y reached (at least 0); `clicked_id` gets the instance id of the bar
// clicked this frame, 0 when none.
int32_t draw_zone_tree(tessel::Context* ctx, const Zone_Item& item, const Zone_View& view, uint64_t* clicked_id);

// A child's bar: its start and length as parts of its parent's CPU span (at least 1 ns),
// kept inside the parent's bar, on the row below it.
tessel::Rect child_bar(const Profile_Node& parent, tessel::Rect bar, const Profile_Node& child, int32_t divider);

// Only while the view is focused: a square arrow button left of the row that performs
// UP_PARENT_COMMAND.
void up_parent_button(tessel::Context* ctx, tessel::Rect row, bool focused);
// A tooltip line: the label dim in a fixed column, the value beside it.
void tooltip_row(tessel::Context* ctx, std::string_view label, std::string_view value);
// The zone's bar in its key's colour, in the next layout cell; Ctrl+click opens its source
// line in the editor. Returns the button's interaction flags.
uint32_t zone_button(tessel::Context* ctx, const Profile_Node& node);

// ---------------------------------------------------------------------------------------
// What the widgets show, for them and for other views of the same zones

// A zone's bar colour: its key picks two neighbouring palette colours and a blend, so it
// keeps its colour from frame to frame and neighbouring zones differ.
tessel::Color zone_color(uint64_t key);

struct Zone_Stats {
    int64_t mean_ns = 0;
    int64_t deviation_ns = 0;
};
// The mean and population deviation of the history's CPU or GPU samples, in whole
// nanoseconds; 0 and 0 without a history or samples.
Zone_Stats zone_stats(const Zone_History* history, bool gpu);

// Nanoseconds in milliseconds, whole seconds apart so that long spans keep their digits.
double milliseconds(int64_t ns);
// "1.500 ms"
std::string format_ms(int64_t ns);
// "2.000 ± 0.816 ms"
std::string format_mean(Zone_Stats stats);

struct Tooltip_Row {
    std::string_view label;
    std::string value;
};
// The hover rows of a zone: Event, GPU and Mean GPU (GPU blocks only), CPU, Mean CPU,
// Location, Procedure. Returns how many of `rows` it filled.
size_t zone_tooltip_rows(const Profile_Node& node, const Zone_History* history, std::array<Tooltip_Row, 7>& rows);

// Starts the editor detached on "file:line" of the zone's location, with no shell between.
void open_zone_source(tessel::Context* ctx, const Profile_Node& node);

}  // namespace spanprof
