#pragma once
// Plots: ticks with value labels around a graph area, a 2D line graph with a crosshair, and
// the frame ruler of the timeline, which labels frames at a density that follows the zoom
// and labels fractions of frames when frames are wide.

#include <array>
#include <span>
#include <string>

#include "tessel/context.h"

namespace tessel {

struct Graph_Axis {
    double min = 0;
    double max = 0;
    std::string format;  // printf style, for one number ("%.2f")
};

// Ticks along the left and bottom edges of `area` (all zero: the graph rectangle), with
// labels left of it and below it; the ticks' places come from the graph rectangle. An axis
// with min and max 0 and no format is not drawn.
void draw_graph_axes(Context* ctx, Rect graph, Rect area, const Graph_Axis& x_axis, const Graph_Axis& y_axis);

// The points (each in -1..1, y up) as one line in the next cell, over a dashed crosshair.
void line_graph_2d(Context* ctx, std::span<const std::array<double, 2>> points, std::array<double, 2> crosshair);

// The frame ruler in the next cell: `offset` is the scroll in pixels, `frame_width` the
// unscaled width of one frame. Nothing is drawn for a frame width of 0 or less.
void time_ruler(Context* ctx, double offset, double frame_width);

}  // namespace tessel
