// A colour swatch and a plain swatch, the RGBA rows R, G, B, A and the HSV rows H, S, V of
// one colour, and a check box row with a colour: "r=0.5" (red as %g). Window coordinates:
// the swatches at y 20 (22 high, 80 wide, at x 20 and 108); the rows below at y 50, 80,
// 110, ... (22 high), each a label (x 20, 30 wide), a field (x 58, 70 wide) and a bar (x
// 136, 300 wide); the check box row at y 260, 416 wide. A click on the colour swatch opens
// its picker at the click.

#include <array>
#include <cstdio>
#include <string>

#include "gallery_page.h"
#include "tessel/labels.h"
#include "tessel/color_widgets.h"
#include "tessel/layout.h"

namespace widget_gallery {
namespace {

struct Color_Page {
    std::array<double, 4> rgba{0.5, 0.3, 0.1, 0.75};
    std::array<double, 3> hsv{0.08, 0.8, 0.5};
    std::array<double, 3> swatch{0.2, 0.6, 1.0};
    bool fog = true;
    std::array<double, 3> fog_color{0.6, 0.65, 0.7};
};

std::string color_frame(tessel::Context* ctx, Color_Page& page) {
    using tessel::Unit;
    const Unit swatches[] = {Unit::px(80), Unit::px(80)};
    const Unit height[] = {Unit::px(22)};
    tessel::layout_row(ctx, swatches, height, true);
    tessel::color_button(ctx, "##rgba", page.rgba, nullptr, 0);
    tessel::color_swatch_button(ctx, "##swatch", page.swatch, nullptr);

    const Unit row[] = {Unit::px(30), Unit::px(70), Unit::px(300)};
    tessel::layout_row(ctx, row, height, true);
    const char* rgba_labels[] = {"R", "G", "B", "A"};
    for (int32_t channel = 0; channel < 4; ++channel)
        tessel::rgba_slider(ctx, rgba_labels[channel], page.rgba, channel);
    const char* hsv_labels[] = {"H", "S", "V"};
    for (int32_t channel = 0; channel < 3; ++channel) tessel::hsv_slider(ctx, hsv_labels[channel], page.hsv, channel);

    const Unit fog_row[] = {Unit::px(416)};
    tessel::layout_row(ctx, fog_row, height, true);
    tessel::checkbox_color_row(ctx, "Fog", &page.fog, page.fog_color);

    char line[64];
    std::snprintf(line, sizeof line, "r=%g", page.rgba[0]);
    return line;
}

}  // namespace

extern const Gallery_Page color_page = make_page<Color_Page, color_frame>("color");

}  // namespace widget_gallery
