/*
 * Checks that add_item owns its texts: the first item's source strings are overwritten and freed
 * before being read, and a notice keeps an empty description.
 */
#include "tessel/status_bar/status_bar.h"

#include <gtest/gtest.h>

namespace status_bar {
namespace {

TEST(Status_Bar, ItemsOutliveTheCallersStrings) {
    std::vector<Status_Item> items;
    {
        std::string input = "Alt+Left Click", description = "Camera Rotate";
        add_item(&items, input, description);
        // The overwrite keeps the same length and shrink_to_fit frees the buffer, so a kept view
        // would show the change or dangle.
        input.assign(input.size(), 'x');
        description.clear();
        description.shrink_to_fit();
    }
    add_item(&items, "Camera is Locked", "");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].input, "Alt+Left Click");
    EXPECT_EQ(items[0].description, "Camera Rotate");
    EXPECT_EQ(items[1].input, "Camera is Locked");
    EXPECT_EQ(items[1].description, "");
}

}  // namespace
}  // namespace status_bar
