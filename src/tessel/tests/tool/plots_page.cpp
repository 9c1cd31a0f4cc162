// Graph axes around a line graph with its crosshair, and a time ruler at 3 pixels a frame
// below it: "ruler=3". Window coordinates: the graph at x 80, y 20 (300 x 200), the ruler
// at x 20, y 266 (960 x 30).

#include <array>
#include <cmath>
#include <string>

#include "gallery_page.h"
#include "tessel/layout.h"
#include "tessel/plots.h"

namespace widget_gallery {
namespace {

struct Plots_Page {
    std::array<std::array<double, 2>, 41> points{};
    Plots_Page() {
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = double(i) / 20 - 1;
            points[i] = {x, std::sin(x * 3) * 0.8};
        }
    }
};

std::string plots_frame(tessel::Context* ctx, Plots_Page& page) {
    using tessel::Unit;
    const Unit graph_row[] = {Unit::px(52), Unit::px(300)};
    const Unit graph_height[] = {Unit::px(200)};
    tessel::layout_row(ctx, graph_row, graph_height, true);
    tessel::layout_next(ctx);
    tessel::line_graph_2d(ctx, page.points, {0.25, -0.5});
    tessel::draw_graph_axes(ctx, ctx->last_rect, {}, {-1, 1, "%.1f"}, {0, 100, "%.0f"});

    const Unit ruler_row[] = {Unit::fill()};
    const Unit ruler_height[] = {Unit::px(30)};
    tessel::layout_row(ctx, ruler_row, ruler_height, true);
    tessel::layout_next(ctx);  // room for the x axis labels
    tessel::time_ruler(ctx, 0, 3);
    return "ruler=3";
}

}  // namespace

extern const Gallery_Page plots_page = make_page<Plots_Page, plots_frame>("plots");

}  // namespace widget_gallery
