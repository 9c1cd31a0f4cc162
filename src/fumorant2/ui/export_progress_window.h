#pragma once
// The window shown while an export runs: how far it is, the time it still needs, a
// preview of the picture when exactly one image export runs (else the exporting nodes),
// and the buttons "Cancel" and "Pause"/"Resume". It keeps no state of its own: the export
// run and the project are all it reads.
//
//   if (exports.state.running || variation.running)
//       if (export_progress_window(ctx, &exports, project, variation, icons)) stop the variation run

#include <cstdint>
#include <string>

#include <string_view>

#include "graph/node.h"
#include "tessel/rect.h"

namespace tessel {
struct Context;
}
namespace nodes {
struct Node_Render;
}

namespace fumorant2 {

struct Export_Context;
struct Project;

// The variation exporter's run as the window shows it; `index` counts from 0.
struct Variation_Run {
    bool running = false;
    int64_t index = 0;
    int64_t count = 0;
};

// The base name of a node type's icon; empty when the type has none.
struct Node_Icon_Lookup {
    std::string_view (*icon)(const void* data, graph::Type_Id type) = nullptr;
    const void* data = nullptr;
};

// Truncated percent; 0 when there is no total.
int64_t export_progress_percent(int64_t done, int64_t total);
// "Exporting 25%... ###Exporting...": the part from "###" on is the window's identity.
std::string export_progress_title(int64_t percent, const Variation_Run& variation);
// Seconds still to go at the pace so far; 0 before the first frame.
int64_t export_remaining_seconds(int64_t done, int64_t total, double elapsed);
// Width over height of one exported picture: the sprite, or one cell of the flipbook.
double export_preview_aspect(const nodes::Node_Render& node);
// The largest rectangle of that aspect inside the cell, centred in it.
tessel::Rect fit_preview(tessel::Rect cell, double aspect);

// Draws the window; true when "Cancel" ended the run in this frame (the caller then stops
// a variation run).
bool export_progress_window(tessel::Context* ctx, Export_Context* exports, Project* project,
                            const Variation_Run& variation, const Node_Icon_Lookup& icons);

}  // namespace fumorant2
