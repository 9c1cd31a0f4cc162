/*
 * Tests the whole-list key functions: the sorted copies by position, luminance, hue and
 * saturation, the position and colour slice setters and getters, copying, building from a slice,
 * and deleting. Every getter draws on the temporary allocator, so the fixture frees it after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "color_gradient/color_gradient.h"
#include "runtime/context.h"

namespace {

using namespace color_gradient;

class ColorGradientKeys : public ::testing::Test {
protected:
    // The returned spans point into this allocator; freeing it here keeps one test's copies from
    // piling up into the next.
    ~ColorGradientKeys() override { runtime::temp_allocator().free_all(); }
};

// Positions serve as labels, since each key in a test has a distinct one.
std::vector<double> positions_of(std::span<const Key> keys) {
    std::vector<double> out;
    for (const Key& k : keys) out.push_back(k.position);
    return out;
}

TEST_F(ColorGradientKeys, SortedCopies) {
    const Color_Gradient gradient{Color_Space::sRGB,
                                  {
                                      {{0, 0, 1, 1}, 0.9},        // blue: hue 2/3, luminance 0.0722
                                      {{1, 0, 0, 1}, 0.1},        // red: hue 0, luminance 0.2126
                                      {{0.5, 1, 0.5, 1}, 0.5},    // pale green: hue 1/3, saturation 0.5
                                      {{0.2, 0.2, 0.2, 1}, 0.3},  // grey: saturation 0
                                  }};
    EXPECT_EQ(positions_of(get_keys_sorted(gradient)), (std::vector<double>{0.1, 0.3, 0.5, 0.9}));
    // Luminance order: blue 0.0722, grey 0.2, red 0.2126, and pale green about 0.86.
    EXPECT_EQ(positions_of(get_keys_sorted_by_luminance(gradient)), (std::vector<double>{0.9, 0.3, 0.1, 0.5}));
    // The grey's hue is 0, like red's; the two may come in either order.
    const auto by_hue = positions_of(get_keys_sorted_by_hue(gradient));
    // Only the last two places are fixed: green at hue 1/3, then blue at 2/3.
    EXPECT_EQ(std::vector<double>(by_hue.begin() + 2, by_hue.end()), (std::vector<double>{0.5, 0.9}));
    const auto by_saturation = positions_of(get_keys_sorted_by_saturation(gradient));
    // Grey (0) comes first, then pale green (0.5); red and blue both have saturation 1 and may tie
    // in either order.
    EXPECT_EQ(by_saturation[0], 0.3);
    EXPECT_EQ(by_saturation[1], 0.5);
    EXPECT_EQ(gradient.keys[0].position, 0.9);  // the gradient itself is untouched
}

TEST_F(ColorGradientKeys, PositionsAndColorsAsSlices) {
    Color_Gradient gradient;
    const double positions[] = {0, 0.25, 1};
    set_positions(gradient, positions);
    ASSERT_EQ(gradient.keys.size(), 3u);
    // The third key exists only through the resize, so it has no colour yet.
    EXPECT_EQ(gradient.keys[2].color, (RGBA{0, 0, 0, 0}));  // new keys are zero
    const RGBA colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    set_colors(gradient, colors);
    ASSERT_EQ(gradient.keys.size(), 2u);  // as long as the slice
    // set_colors overwrote only the colours, so the positions set above survive.
    EXPECT_EQ(gradient.keys[1].position, 0.25);
    EXPECT_EQ(gradient.keys[1].color, colors[1]);

    const std::span<double> p = get_positions(gradient);
    const std::span<RGBA> c = get_colors(gradient);
    // The getters follow the key list as it now stands, two keys long.
    EXPECT_EQ(std::vector<double>(p.begin(), p.end()), (std::vector<double>{0, 0.25}));
    EXPECT_EQ(c[0], colors[0]);
    EXPECT_EQ(c.size(), 2u);
}

TEST_F(ColorGradientKeys, CopyFromSliceAndDelete) {
    const Color_Gradient source{Color_Space::HSV, {{{1, 1, 1, 1}, 0.5}, {{0, 0, 0, 1}, 0.1}}};
    Color_Gradient copy{Color_Space::sRGB, {{{0.5, 0.5, 0.5, 1}, 0}}};
    copy_from(copy, source);
    EXPECT_EQ(copy.color_space, Color_Space::HSV);
    ASSERT_EQ(copy.keys.size(), 2u);
    EXPECT_EQ(copy.keys[1].position, 0.1);

    const RGBA colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    from_slice(copy, colors);
    // Three colours spread at equal steps.
    EXPECT_EQ(positions_of(copy.keys), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(copy.keys[2].color, colors[2]);

    // A single colour sits at 0, not at 0 / 0.
    from_slice(copy, std::span<const RGBA>(colors, 1));
    ASSERT_EQ(copy.keys.size(), 1u);
    EXPECT_EQ(copy.keys[0].position, 0);
    // One key covers every position, so any x returns its colour.
    EXPECT_EQ(sample(copy, 0.7), colors[0]);

    delete_color_gradient(copy);
    EXPECT_TRUE(copy.keys.empty());
    // Capacity 0 shows that the storage was released, not just emptied.
    EXPECT_EQ(copy.keys.capacity(), 0u);
}

}  // namespace
