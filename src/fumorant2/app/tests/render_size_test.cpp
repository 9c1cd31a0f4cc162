/*
 * Checks render_size against a table of display sets. Each expected size is the largest width and
 * the largest height over all displays, raised to at least 1920x1080 for landscape or 1080x1920
 * for portrait. A square display, or no display at all, counts as portrait.
 */
#include "fumorant2/app/render_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace fumorant2 {
namespace {

TEST(Render_Size, LargestDisplayExtentsRaisedToTheMinimumOfTheirOrientation) {
    struct Case {
        std::vector<Display_Size> displays;
        Display_Size expected;
    };
    // For example, 2560x1440 and 1080x1920 give 2560x1920, the widest width with the tallest
    // height, while a lone 1280x720 rises to 1920x1080.
    const Case cases[] = {
        {{{2560, 1440}, {1080, 1920}}, {2560, 1920}},
        {{{1280, 720}}, {1920, 1080}},
        {{{800, 1280}}, {1080, 1920}},
        {{}, {1080, 1920}},
        {{{1000, 1000}}, {1080, 1920}},  // square counts as portrait
        {{{3840, 2160}}, {3840, 2160}},
    };
    for (const Case& c : cases) {
        const Display_Size s = render_size(c.displays);
        // The display count is streamed on failure so a failing row can be told apart from the
        // others.
        EXPECT_EQ(s.width, c.expected.width) << c.displays.size();
        EXPECT_EQ(s.height, c.expected.height) << c.displays.size();
    }
}

}  // namespace
}  // namespace fumorant2
