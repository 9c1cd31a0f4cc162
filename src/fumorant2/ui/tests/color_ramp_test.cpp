// The colour ramp preview: the ramp's bytes, and its texture made once and rebuilt only
// when an input changes, in time for the frame that changed it.

#include "fumorant2/ui/color_ramp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/ui/tests/texture_backend.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {

// Texel i takes bytes 4i to 4i + 3, in the order red, green, blue, alpha.
std::array<uint8_t, 4> texel(const std::array<uint8_t, COLOR_RAMP_TEXELS * 4>& ramp, size_t i) {
    return {ramp[i * 4], ramp[i * 4 + 1], ramp[i * 4 + 2], ramp[i * 4 + 3]};
}

// Each byte is the channel value times 255, truncated. Texel 0 of the linear case gives 0.2 x 255
// = 51, 102 and 153. Texel 256 of the squared red case has t = 256 / 512 = 0.5, so red is 0.25 x
// 255 = 63.75, stored as 63, and green is 127.5, stored as 127. Alpha is always 255.
TEST(Color_Ramp, BytesFollowEachComponentsPowerCurve) {
    struct Case {
        const char* name;
        Rgb start, end, exponents;
        size_t texel;
        std::array<uint8_t, 4> expected;
    };
    const Case cases[] = {
        {"linear: texel 0 is the start", {0.2, 0.4, 0.6}, {1, 0.5, 0}, {1, 1, 1}, 0, {51, 102, 153, 255}},
        // start + 511/512 (end - start): 254.60, 127.45 and 0.30 before truncation.
        {"linear: texel 511 stops short of the end", {0.2, 0.4, 0.6}, {1, 0.5, 0}, {1, 1, 1}, 511, {254, 127, 0, 255}},
        {"exponent 0 is the end value even at t = 0", {0, 0, 0}, {1, 0.5, 0.25}, {0, 0, 0}, 0, {255, 127, 63, 255}},
        {"squared red", {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, 256, {63, 127, 127, 255}},
        // Flame colours go past 1: they saturate rather than wrap round to dark bytes.
        {"above 1 saturates", {0, 0, 0}, {1.5, 1.5, -0.5}, {0, 0, 0}, 10, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texel(init_color_ramp(c.start, c.end, c.exponents), c.texel), c.expected);
    }
}

// The backend scope records every create, update and reference call the widget makes on textures,
// so the tests can count and order them.
class Color_Ramp_Widget : public ::testing::Test {
protected:
    // One frame of the widget in a row `row_height` high; the cell after it.
    tessel::Rect frame(const Rgb& end, const Rgb& exponents, int32_t row_height = 20) {
        h.begin_frame({});
        tessel::Context* ctx = h.ctx();
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        const tessel::Unit height[] = {tessel::Unit::px(row_height)};
        tessel::layout_row(ctx, fill, height, true);
        color_ramp_widget(ctx, "color_ramp", {0, 0, 0}, end, exponents);
        // The cell the layout hands out after the widget shows how much space the widget took.
        const tessel::Rect next = tessel::layout_next(ctx);
        h.end_frame();
        return next;
    }

    tessel_harness::Harness h;
    testing::Texture_Backend_Scope backend{h.ctx()};
};

// The first frame creates the 512 x 1 texture with its pixels already filled, so no update call is
// needed.
TEST_F(Color_Ramp_Widget, OneTextureUpdatedOncePerChangeBeforeItIsDrawn) {
    frame({1, 0.5, 0}, {1, 1, 1});
    ASSERT_EQ(backend.state.textures.size(), 1u);
    const testing::Test_Texture& texture = *backend.state.textures[0];
    EXPECT_EQ(texture.label, "UI: Color Ramp");
    EXPECT_EQ(texture.width, 512);
    EXPECT_EQ(texture.height, 1);
    EXPECT_EQ(texture.filter, tessel_renderer::Texture_Filter::NEAREST);
    EXPECT_EQ(texture.pixels[511 * 4], 254);
    EXPECT_EQ(backend.state.count("update"), 0);

    frame({1, 0.5, 0}, {1, 1, 1});
    EXPECT_EQ(backend.state.count("update"), 0) << "unchanged inputs";

    const size_t before = backend.state.calls.size();
    // An exponent change of only 1e-7 still counts as a change and causes an update, so inputs are
    // compared exactly.
    frame({1, 0.5, 0}, {1, 1, 1.0000001});
    EXPECT_EQ(std::vector<std::string>(backend.state.calls.begin() + before, backend.state.calls.end()),
              (std::vector<std::string>{"update", "reference"}))
        << "the changed ramp is uploaded before the frame's draw list refers to it";
    frame({1, 0.5, 0}, {1, 1, 1.0000001});
    // Changing the end colour to blue causes the second update. The last texel's blue byte becomes
    // 254, and no second texture is created.
    frame({0, 0, 1}, {1, 1, 1.0000001});
    EXPECT_EQ(backend.state.count("update"), 2);
    EXPECT_EQ(texture.pixels[511 * 4 + 2], 254);
    EXPECT_EQ(backend.state.count("create"), 1);
}

// The ramp is found among the textured rects by its texture's slot. It must be one 20-pixel row
// high, and the next cell must start at least 40 pixels below the ramp's top, which is the ramp
// row plus one empty row.
TEST_F(Color_Ramp_Widget, TheRampIsOneRowHighWithARowOfSpaceBelow) {
    const tessel::Rect next = frame({1, 1, 1}, {1, 1, 1}, 20);
    const auto textured = tessel_harness::drawn<tessel_renderer::Rect_Textured_Record>(
        *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Textured);
    const auto ramp = std::find_if(textured.begin(), textured.end(), [&](const auto& r) {
        return r.texture == backend.state.slot_of(backend.state.textures[0].get());
    });
    ASSERT_NE(ramp, textured.end());
    EXPECT_EQ(ramp->size.y, 20);
    EXPECT_GE(next.y, int32_t(ramp->position.y) + 40);
}

}  // namespace
}  // namespace fumorant2
