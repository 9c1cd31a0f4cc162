// The export window's preview rectangle and channel flag buttons.

#include <gtest/gtest.h>

#include "fumorant2/export/export_widgets.h"

namespace {

TEST(ExportWidgets, PreviewFitsTheCellCentred) {
    const struct {
        std::array<int32_t, 2> image;
        bool scale_to_fit;
        double percent;
        tessel::Rect expected;
    } cases[] = {
        {{1920, 1080}, false, 50, {10, 20 + 175, 800, 450}},
        {{1920, 1080}, false, 10, {10 + 304, 20 + 346, 192, 108}},  // smaller than the cell: as asked
        {{100, 400}, true, 100, {10 + 300, 20, 200, 800}},           // tall: the height decides
        {{64, 64}, true, 0, {10, 20, 800, 800}},
        {{0, 0}, false, 100, {10 + 400, 20 + 400, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fumorant2::fitted_rect({10, 20, 800, 800}, c.image, c.scale_to_fit, c.percent), c.expected)
            << c.image[0] << "x" << c.image[1] << " at " << c.percent;
}

TEST(ExportWidgets, FlagClicksSelectOneAllOrToggle) {
    const struct {
        uint32_t flags, bit;
        bool ctrl;
        uint32_t expected;
    } cases[] = {
        {4, 4, false, 15},  // the only selected flag: all four
        {4, 4, true, 0},    // Ctrl clears it
        {15, 2, false, 2},  {5, 2, true, 7}, {0, 8, false, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fumorant2::flag_toggle(c.flags, c.bit, c.ctrl), c.expected) << c.flags << " " << c.bit;
}

}  // namespace
