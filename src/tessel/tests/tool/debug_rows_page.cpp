// Two debug panel sections, "Timing" (a value row and the check box "Paused") and
// "Channels" (channel slots, normal and mirrored), with a separator between them:
// "open=0,0 paused=0". Window coordinates: the "Timing" header at y 20 (30 high) across
// the page (x 20 to 980); while it is closed, the "Channels" header at y 80.

#include <string>

#include "gallery_page.h"
#include "tessel/channel_slot.h"
#include "tessel/debug_panel/debug_panel.h"
#include "tessel/layout.h"

namespace widget_gallery {
namespace {

struct Debug_Rows_Page {
    tessel_debug_panel::Section_State sections;
    bool paused = false;
};

std::string debug_rows_frame(tessel::Context* ctx, Debug_Rows_Page& page) {
    page.sections.index = 0;
    if (tessel_debug_panel::section(ctx, &page.sections, "Timing")) {
        tessel_debug_panel::value_row(ctx, "FPS", "{:.1f} fps ({:.1f} ms)", 59.94, 16.68);
        tessel_debug_panel::checkbox(ctx, "Paused", &page.paused);
    }
    tessel_debug_panel::separator(ctx);
    if (tessel_debug_panel::section(ctx, &page.sections, "Channels")) {
        using tessel::Unit;
        const Unit slots[] = {Unit::px(200), Unit::px(40), Unit::px(200)};
        const Unit height[] = {Unit::px(22)};
        tessel::layout_row(ctx, slots, height, true);
        for (int32_t channel = 0; channel < 4; ++channel) {
            tessel::channel_slot(ctx, channel, "", false);
            tessel::layout_next(ctx);
            tessel::channel_slot(ctx, channel, "", true);
        }
    }
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    return std::string("open=") + flag(page.sections.open[0]) + "," + flag(page.sections.open[1]) +
           " paused=" + flag(page.paused);
}

}  // namespace

extern const Gallery_Page debug_rows_page = make_page<Debug_Rows_Page, debug_rows_frame>("debug_rows");

}  // namespace widget_gallery
