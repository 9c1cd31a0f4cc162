// Three rows that drag into a new order: "order=" and the rows' first positions in their
// present order. Window coordinates: rows 300 wide from x 20, at y 20, 50 and 80, 22 high.

#include <string>
#include <vector>

#include "gallery_page.h"
#include "tessel/button.h"
#include "tessel/layout.h"
#include "tessel/reorderable.h"
#include "tessel/style_stack.h"

namespace widget_gallery {
namespace {

constexpr int32_t ROW_WIDTH = 300;

struct Reorder_Page {
    std::vector<int> order{0, 1, 2};
};

std::string reorder_frame(tessel::Context* ctx, Reorder_Page& page) {
    const tessel::Unit width[] = {tessel::Unit::px(ROW_WIDTH)};
    tessel::layout_row(ctx, width, {}, true);
    // The drop marker spans the rows.
    const tessel::Rect body = ctx->layout_stack.back().body;
    ctx->last_rect = {body.x, body.y, ROW_WIDTH, 0};
    tessel::begin_reorderable(ctx, "#gallery_reorderable");
    const int64_t dragged = tessel::get_reorderable_context(ctx)->source;
    for (size_t i = 0; i < page.order.size(); ++i) {
        const bool highlighted = int64_t(i) == dragged;
        tessel::push_color(ctx, tessel::Color_Id::Widget,
                           ctx->style.color(highlighted ? tessel::Color_Id::Widget_Selected : tessel::Color_Id::Widget));
        tessel::button(ctx, "Row " + std::to_string(page.order[i]), "", 0);
        tessel::pop_color(ctx);
        tessel::reorderable_item(ctx);
    }
    reorderable::move_element(ctx, &page.order);

    std::vector<std::string> order;
    for (int row : page.order) order.push_back(std::to_string(row));
    return state_list("order", order);
}

}  // namespace

extern const Gallery_Page reorder_page = make_page<Reorder_Page, reorder_frame>("reorder");

}  // namespace widget_gallery
