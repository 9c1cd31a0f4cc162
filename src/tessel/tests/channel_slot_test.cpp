/*
 * Tests channel_slot, which draws one channel row inside a queued rect: a long name, a short name
 * and a pin icon. The fixture registers a "pin" icon. Its slot helper then runs one frame with
 * lookup on and sorts glyph runs by colour into long names (Dimmer) and short names (Text). It
 * reads the pin's rect from lookup and its tint from the icon-textured primitive. The tests
 * compare names and tint per channel, the left-to-right order for plain and mirrored slots, and
 * the click result.
 */
#include "tessel/channel_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph_text.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/options.h"

namespace tessel {
namespace {

using tessel_harness::Glyph_Reader;

constexpr Rect SLOT{100, 100, 300, 22};

struct Drawn_Slot {
    std::vector<tessel_harness::Glyph_Run> long_names, short_names;
    Rect pin;
    Color pin_tint;
    uint32_t result = 0;
    Rect last_rect;
};

class Channel_Slot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.font_loaded());
        // Registers the pin icon at the x100 scale so channel_slot has a texture entry to draw and
        // lookup can report it by name.
        h.ctx()->icons.texture_data[size_t(Icon_Scale::x100)]["pin"] = {
            .id = "pin", .png_data = {}, .offset = {1, 1}, .size = {12, 12}, .uv1 = {0.1, 0.1}, .uv2 = {0.2, 0.2}};
    }

    Drawn_Slot slot(int32_t channel, std::string_view long_name, bool mirrored,
                    const tessel_harness::Frame_Input& input = {}) {
        h.begin_frame(input);
        Context* ctx = h.ctx();
        ctx->lookup.active = true;
        queue_rect(ctx, SLOT);
        Drawn_Slot out;
        out.result = channel_slot(ctx, channel, long_name, mirrored);
        out.last_rect = ctx->last_rect;
        for (const tessel_harness::Glyph_Run& run : reader.runs()) {
            // Runs are told apart only by colour, so a run drawn in neither colour is ignored.
            if (Glyph_Reader::same(run.color, ctx->style.color(Color_Id::Dimmer))) out.long_names.push_back(run);
            if (Glyph_Reader::same(run.color, ctx->style.color(Color_Id::Text))) out.short_names.push_back(run);
        }
        for (const Lookup_Item& item : ctx->lookup.items)
            if (item.type == Lookup_Item_Type::Icon && item.str == "pin") out.pin = item.rect;
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list()))
            if (p.texture == uint32_t(Texture_Id::Icons))
                out.pin_tint =
                    tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p).color;
        h.end_frame();
        return out;
    }
    // Returns "?" unless exactly one run matched, so a missing or doubled name fails the
    // comparison.
    std::string long_name(const Drawn_Slot& s) { return s.long_names.size() == 1 ? s.long_names[0].text : "?"; }
    std::string short_name(const Drawn_Slot& s) { return s.short_names.size() == 1 ? s.short_names[0].text : "?"; }

    tessel_harness::Harness h;
    Glyph_Reader reader{h};
};

TEST_F(Channel_Slot, NamesAndPinsFromTheChannelTable) {
    struct Case {
        int32_t channel;
        const char* override_name;
        bool mirrored;
        const char *long_name, *short_name;
        Color pin;  // alpha 0: the Text colour
    };
    // Channel 3's long name depends on mirroring (Luminance plain, Alpha mirrored), an override
    // replaces only the long name, and channel 3 pins keep the Text colour.
    const Case cases[] = {
        {0, "", false, "Red", "R", {0xff, 0x5c, 0x5c, 0xff}},
        {1, "", true, "Green", "G", {0x3f, 0xbf, 0x34, 0xff}},
        {2, "", false, "Blue", "B", {0x08, 0x89, 0xff, 0xff}},
        {3, "", false, "Luminance", "A", {}},
        {3, "", true, "Alpha", "A", {}},
        {3, "Density", false, "Density", "A", {}},
        {0, "Heat", true, "Heat", "R", {0xff, 0x5c, 0x5c, 0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " " + c.override_name + (c.mirrored ? " mirrored" : ""));
        const Drawn_Slot s = slot(c.channel, c.override_name, c.mirrored);
        EXPECT_EQ(long_name(s), c.long_name);
        EXPECT_EQ(short_name(s), c.short_name);
        // A zero-alpha expected colour stands for the style's current Text colour.
        const Color pin = c.pin.a != 0 ? c.pin : h.ctx()->style.color(Color_Id::Text);
        EXPECT_TRUE(Glyph_Reader::same(s.pin_tint, pin));
        // In every case the slot reports the queued rect as the context's last rect.
        EXPECT_EQ(s.last_rect, SLOT);
    }
}

TEST_F(Channel_Slot, AMirroredSlotDrawsPinShortAndLongNameFromTheLeft) {
    const Drawn_Slot normal = slot(1, "", false);
    ASSERT_EQ(normal.long_names.size(), 1u);
    ASSERT_EQ(normal.short_names.size(), 1u);
    // The plain order, left to right, is long name, short name, pin.
    EXPECT_LT(normal.long_names[0].x, normal.short_names[0].x);
    EXPECT_LT(normal.short_names[0].x, float(normal.pin.x));
    EXPECT_EQ(normal.pin.x + normal.pin.w, SLOT.x + SLOT.w);  // the 20-pixel column at the right end

    const Drawn_Slot mirrored = slot(1, "", true);
    ASSERT_EQ(mirrored.long_names.size(), 1u);
    ASSERT_EQ(mirrored.short_names.size(), 1u);
    // When mirrored, the pin moves to the slot's left edge and the order reverses.
    EXPECT_EQ(mirrored.pin.x, SLOT.x);
    EXPECT_LT(float(mirrored.pin.x + mirrored.pin.w), mirrored.short_names[0].x);
    EXPECT_LT(mirrored.short_names[0].x, mirrored.long_names[0].x);
    // The short names stand next to their pins.
    EXPECT_LT(normal.pin.x - (normal.short_names[0].x + 10), 10);
    EXPECT_LT(mirrored.short_names[0].x - (mirrored.pin.x + mirrored.pin.w), 10);
}

TEST_F(Channel_Slot, ASlotReportsItsClickAndAnotherChannelDrawsNothing) {
    const std::array<int32_t, 2> inside{150, 110};
    // Hover, press and release at a point inside SLOT (x 100..400, y 100..122); only the release
    // frame is checked for Clicked.
    slot(2, "", false, {.mouse_pos = inside});
    slot(2, "", false, {.mouse_pos = inside, .pressed = {Mouse_Button::Left}});
    EXPECT_TRUE(slot(2, "", false, {.mouse_pos = inside, .released = {Mouse_Button::Left}}).result & Clicked);

    h.begin_frame({});
    // Channel 4 has no entry among the cases above; the slot returns 0 and the draw list stays
    // empty.
    EXPECT_EQ(channel_slot(h.ctx(), 4, "", false), 0u);
    EXPECT_TRUE(tessel_harness::decode_primitives(*h.draw_list()).empty());
    h.end_frame();
}

}  // namespace
}  // namespace tessel
