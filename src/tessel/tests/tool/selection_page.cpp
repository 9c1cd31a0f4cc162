// Three items A, B and C in a row, selected by click, Ctrl+click and the rubber band:
// "selected=" and the selected names. Window coordinates: A at x 100, B at 250, C at 400,
// each 80 x 40 from y 100; empty space around them.

#include <array>
#include <vector>

#include "gallery_page.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/layout.h"
#include "tessel/selection/selection.h"
#include "tessel/style_stack.h"

namespace widget_gallery {
namespace {

struct Item {
    const char* name;
    tessel::Rect rect;
};
constexpr std::array<Item, 3> ITEMS{{{"A", {100, 100, 80, 40}}, {"B", {250, 100, 80, 40}}, {"C", {400, 100, 80, 40}}}};

struct Selection_Page {
    selection::Selection<std::string> selection;
};

std::string selection_frame(tessel::Context* ctx, Selection_Page& page) {
    selection::Selection<std::string>& s = page.selection;
    selection::begin_items(ctx->io, &s);
    for (const Item& item : ITEMS) {
        const bool selected = selection::is_selected(s, std::string(item.name));
        tessel::push_color(ctx, tessel::Color_Id::Widget,
                           ctx->style.color(selected ? tessel::Color_Id::Widget_Selected : tessel::Color_Id::Widget));
        tessel::queue_rect(ctx, item.rect);
        tessel::button(ctx, item.name, "", tessel::TEXT_CENTER);
        tessel::pop_color(ctx);
        selection::update_item(ctx, &s, std::string(item.name));
    }
    tessel::selection(ctx, &s.rect, &s.rect_active);
    selection::purge_untouched_items(&s);

    std::vector<std::string> names;
    for (const Item& item : ITEMS)
        if (selection::is_selected(s, std::string(item.name))) names.push_back(item.name);
    return state_list("selected", names);
}

}  // namespace

extern const Gallery_Page selection_page = make_page<Selection_Page, selection_frame>("selection");

}  // namespace widget_gallery
