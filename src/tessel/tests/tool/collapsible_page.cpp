// A header, open at first, over three content rows: "open=1" or "open=0". Window
// coordinates: the header at y 20 (22 high), the rows below it at y 50, 80 and 110.

#include <string>

#include "gallery_page.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"

namespace widget_gallery {
namespace {

struct Collapsible_Page {};

std::string collapsible_frame(tessel::Context* ctx, Collapsible_Page&) {
    const bool open = tessel::begin_collapsible(ctx, "Group", "", true, {}, {}, "", 0);
    if (open) {
        for (int row = 1; row <= 3; ++row) tessel::button(ctx, "Content " + std::to_string(row), "", 0);
        tessel::end_collapsible(ctx);
    }
    return open ? "open=1" : "open=0";
}

}  // namespace

extern const Gallery_Page collapsible_page = make_page<Collapsible_Page, collapsible_frame>("collapsible");

}  // namespace widget_gallery
