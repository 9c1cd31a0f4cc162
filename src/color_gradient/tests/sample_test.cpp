/*
 * Tests sample, fill_samples and to_image_data: each colour space's blend between two keys, the
 * rules for end and inner keys, empty and single-key gradients, reuse of presorted keys, the
 * spacing of filled samples and the byte conversion of the exported image. Expected values are
 * worked out by hand from the formulas in sample.cpp. Tolerances are tight where the arithmetic is
 * exact and looser where pow or the OKLab matrices round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "color_gradient/color_gradient.h"
#include "runtime/context.h"

namespace {

using namespace color_gradient;

constexpr RGBA red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1}, black{0, 0, 0, 1};

class ColorGradient : public ::testing::Test {
protected:
    // Sorting inside sample allocates from the temporary allocator on every call, so the allocator
    // is freed after each test.
    ~ColorGradient() override { runtime::temp_allocator().free_all(); }
};

void expect_color(const RGBA& actual, const RGBA& expected, double tolerance, const std::string& what) {
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

// The keys are stored out of order, so every sample has to go through sorting first.
Color_Gradient two_keys(Color_Space space, RGBA at0, RGBA at1) { return {space, {{at1, 1}, {at0, 0}}}; }

TEST_F(ColorGradient, EachColorSpaceBetweenTwoKeys) {
    // Same value as inverse_gamma, the 1/2.2 exponent.
    const double g = 0.45454545454545453;
    struct Case {
        const char* what;
        Color_Space space;
        RGBA a, b;
        double x;
        RGBA expected;
        double tolerance;
    };
    for (const Case& c : {
             // sRGB is a straight blend: a quarter of the way from red to blue gives (0.75, 0,
             // 0.25). HSV red to blue at 0.25 takes hue 1 - 0.25/3 = 11/12, which gives (1, 0,
             // 0.5).
             Case{"sRGB", Color_Space::sRGB, red, blue, 0.25, {0.75, 0, 0.25, 1}, 1e-15},
             Case{"sRGB alpha", Color_Space::sRGB, {0, 0, 0, 0}, white, 0.5, {0.5, 0.5, 0.5, 0.5}, 1e-15},
             Case{"RGB", Color_Space::RGB, black, white, 0.5, {std::pow(0.5, g), std::pow(0.5, g), std::pow(0.5, g), 1}, 1e-12},
             Case{"RGB alpha too", Color_Space::RGB, {0, 0, 0, 0}, {0, 0, 0, 1}, 0.5, {0, 0, 0, std::pow(0.5, g)}, 1e-12},
             // RGB is not clamped.
             Case{"RGB above 1", Color_Space::RGB, {2, 0, 0, 1}, {2, 0, 0, 1}, 0.5, {2, 0, 0, 1}, 1e-12},
             Case{"Constant", Color_Space::Constant, red, blue, 0.99, red, 0},
             // Red to blue goes through magenta, the short way, not through green.
             Case{"HSV", Color_Space::HSV, red, blue, 0.5, {1, 0, 1, 1}, 1e-12},
             Case{"HSV quarter", Color_Space::HSV, red, blue, 0.25, {1, 0, 0.5, 1}, 1e-12},
             Case{"HSV reversed", Color_Space::HSV, blue, red, 0.25, {0.5, 0, 1, 1}, 1e-12},
             Case{"HSV no wrap", Color_Space::HSV, red, green, 0.5, {1, 1, 0, 1}, 1e-12},
             Case{"HSV grey", Color_Space::HSV, black, white, 0.5, {0.5, 0.5, 0.5, 1}, 1e-12},
             Case{"OKLab same colour", Color_Space::OKLab, {0.2, 0.4, 0.6, 1}, {0.2, 0.4, 0.6, 1}, 0.5, {0.2, 0.4, 0.6, 1}, 1e-6},
             // OKLab clamps each colour channel (not alpha) to [0, 1].
             Case{"OKLab clamps", Color_Space::OKLab, {2, 0, 0, 1}, {2, 0, 0, 1}, 0.5, {1, 0, 0, 1}, 1e-6},
             Case{"Unknown space", Color_Space(5), red, blue, 0.5, {0, 0, 0, 0}, 0},
         }) {
        // Each case gets its own gradient, with c.a at position 0 and c.b at 1, so x is also the
        // blend weight.
        expect_color(sample(two_keys(c.space, c.a, c.b), c.x), c.expected, c.tolerance, c.what);
    }
}

TEST_F(ColorGradient, OklabMidpointIsPerceptuallyEven) {
    // Black to white through OKLab lightness: half lightness is about 0.125 in linear light
    // (0.5 cubed), i.e. 0.389 after the 1/2.2 encoding.
    const RGBA mid = sample(two_keys(Color_Space::OKLab, black, white), 0.5);
    // The 2e-3 tolerance allows for the rounding in the OKLab matrices.
    EXPECT_NEAR(mid[0], std::pow(0.125, 0.45454545454545453), 2e-3);
    // A grey stays grey: all three channels match.
    EXPECT_NEAR(mid[0], mid[1], 1e-6);
    EXPECT_NEAR(mid[1], mid[2], 1e-6);
}

TEST_F(ColorGradient, EndsAndInnerKeys) {
    Color_Gradient gradient{Color_Space::OKLab, {{red, 0.2}, {{0.3, 0.6, 0.9, 0.5}, 0.5}, {blue, 0.8}}};
    // At or outside the ends: the stored colour, unconverted.
    EXPECT_EQ(sample(gradient, 0.2), red);
    EXPECT_EQ(sample(gradient, -1), red);
    EXPECT_EQ(sample(gradient, 0.8), blue);
    EXPECT_EQ(sample(gradient, 7), blue);
    // An inner key comes back through the colour space's round trip.
    expect_color(sample(gradient, 0.5), {0.3, 0.6, 0.9, 0.5}, 1e-6, "OKLab inner");
    gradient.color_space = Color_Space::sRGB;
    // At x = 0.5 the left key is the one at 0.5 itself, with t = 0, and the sRGB blend (1 - 0) * a
    // returns it exactly, where OKLab needed a tolerance.
    EXPECT_EQ(sample(gradient, 0.5), (RGBA{0.3, 0.6, 0.9, 0.5}));
    gradient.color_space = Color_Space::Constant;
    EXPECT_EQ(sample(gradient, 0.5), (RGBA{0.3, 0.6, 0.9, 0.5}));
    // Constant keeps the left key's colour until just before the next key at 0.8.
    EXPECT_EQ(sample(gradient, 0.79), (RGBA{0.3, 0.6, 0.9, 0.5}));

    // With no keys, the result is the grey ramp value for x.
    EXPECT_EQ(sample(Color_Gradient{}, 0.25), (RGBA{0.25, 0.25, 0.25, 1}));
    const Color_Gradient single{Color_Space::HSV, {{green, 0.5}}};
    // With one key, every x is at or beyond an end.
    for (double x : {-1.0, 0.0, 0.5, 1.0}) EXPECT_EQ(sample(single, x), green);
}

TEST_F(ColorGradient, PresortedKeysAreUsedAsGiven) {
    const Color_Gradient gradient = two_keys(Color_Space::sRGB, black, white);
    const std::span<const Key> sorted = get_keys_sorted(gradient);
    ASSERT_EQ(sorted[0].position, 0);
    // Both calls use the same sorted keys, so the results must agree exactly.
    EXPECT_EQ(sample(gradient, 0.5, sorted), sample(gradient, 0.5));
}

TEST_F(ColorGradient, FillSamplesStepsFromZeroToOne) {
    const Color_Gradient gradient = two_keys(Color_Space::sRGB, black, white);
    std::array<RGBA, 5> out;
    fill_samples(gradient, out);
    // Five samples at steps of 0.25; black to white in sRGB makes the red channel equal to x.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i][0], double(i) / 4, 1e-15) << i;

    const Color_Gradient shifted = two_keys(Color_Space::sRGB, {0.5, 0.5, 0.5, 1}, white);
    std::array<RGBA, 1> one;
    fill_samples(shifted, one);
    // A single output slot is filled from position 0 alone, which is the first key's colour.
    EXPECT_EQ(one[0][0], 0.5);  // position 0 only
}

TEST_F(ColorGradient, ImageExportTruncatesAndCutsChannels) {
    // The end key holds out-of-range channels, green 2 and blue -1, to test the byte cut.
    const Color_Gradient gradient{Color_Space::sRGB, {{{0, 0, 0, 1}, 0}, {{1, 2, -1, 1}, 1}}};
    const Image_Data image = to_image_data(gradient);
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 16);
    ASSERT_EQ(image.pixels.size(), 512u * 16 * 4);
    const auto pixel = [&](int x, int y) { return &image.pixels[(size_t(y) * 512 + size_t(x)) * 4]; };
    // Column 1 samples 1/511: 255/511 = 0.499 truncates to 0.
    EXPECT_EQ(pixel(1, 0)[0], 0);
    EXPECT_EQ(pixel(2, 0)[0], 0);  // 510/511 < 1
    // 3/511 * 255 = 765/511, about 1.5, which truncates to 1.
    EXPECT_EQ(pixel(3, 0)[0], 1);
    EXPECT_GE(pixel(511, 0)[0], 254);  // the step is added up: the last sample may fall just short of 1
    EXPECT_EQ(pixel(511, 0)[1], 255);  // 2 * 255 is cut, not wrapped
    // Blue -1 gives a negative byte value, which is cut to 0.
    EXPECT_EQ(pixel(511, 0)[2], 0);
    // Alpha is 1 at both ends, which gives 255 everywhere.
    EXPECT_EQ(pixel(300, 0)[3], 255);
    // Each row must repeat row 0 byte for byte.
    for (int y = 1; y < 16; ++y) EXPECT_EQ(std::memcmp(pixel(0, y), pixel(0, 0), 512 * 4), 0) << y;
}

}  // namespace
