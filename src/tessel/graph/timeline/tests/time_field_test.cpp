/*
 * Checks the timeline's time field: the unit word and number format chosen from cell width, UI
 * scale and the frames/seconds setting; the readout shown in the other unit; and typed text
 * converted to seconds and clamped. Typed_Time drives time_field through run_text_frame in four
 * frames (hover, click, type, Return), storing the result in value_. The harness converts at 60
 * frames per second, so 30 frames read as 0.5 s.
 */
#include "tessel/graph/timeline/time_field.h"

#include <gtest/gtest.h>

#include "tessel/tests/text_frames.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel_harness::Text_Step;
using timeline_test::Timeline_Frames;

TEST(Time_Field, UnitWordFollowsTheCellWidthAndTheUnitSetting) {
    struct Case {
        bool frames;
        int32_t width;
        double scale;
        std::string_view unit;
    };
    // The full word appears only when the width exceeds 80 pixels times the scale. 80 itself is
    // too narrow, and 120 at scale 2 falls short of 160.
    const Case cases[] = {
        {false, 64, 1, "s"}, {true, 64, 1, "f"}, {false, 120, 1, "seconds"}, {true, 120, 1, "frames"},
        {false, 80, 1, "s"},   // not wider than 80
        {false, 120, 2, "s"},  // 80 scaled is 160
    };
    for (const Case& c : cases) {
        Timeline_Frames t;
        t.frame_units = c.frames;
        const Time_Format f = time_field_format(t.host, c.width, c.scale, false, 0);
        EXPECT_EQ(f.unit, c.unit) << c.width << " px at scale " << c.scale;
        // Frames print with no decimals, seconds with three.
        EXPECT_EQ(f.format, c.frames ? "%.0f" : "%.3f");
    }
}

TEST(Time_Field, ReadoutsShowTheOtherUnitWithDigitsByMagnitude) {
    struct Case {
        bool frames;
        double seconds;
        std::string_view text;
    };
    // With frames shown, the seconds readout keeps about five significant digits: 100 gets two
    // decimals, 99.9 three, 1234.5 one and 12345.4 none. With seconds shown, the frame readout
    // uses 60 fps.
    const Case cases[] = {
        {true, 100.0, "100.00 s"}, {true, 99.9, "99.900 s"}, {true, 1234.5, "1234.5 s"}, {true, 12345.4, "12345 s"},
        {false, 0.5, "30 f"},      {false, 1.0, "60 f"},
    };
    for (const Case& c : cases) {
        Timeline_Frames t;
        t.frame_units = c.frames;
        EXPECT_EQ(alternate_time_text(t.host, c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(adaptive_seconds_format(9999.9), "%.1f");
    EXPECT_EQ(adaptive_seconds_format(99.99), "%.3f");
}

// A field typed into: click, type, Return.
class Typed_Time : public ::testing::Test {
protected:
    uint32_t frame(const Text_Step& step) {
        return tessel_harness::run_text_frame(t_.h, step, [&] {
            // The host is re-attached on every frame before time_field reads it.
            state_.host = &t_.host;
            return time_field(t_.h.ctx(), &state_, "#time", &value_, false, 0);
        });
    }
    // The order matters: hover, press and release to focus, type the text, then Return to commit
    // into value_.
    void type(std::u32string text) {
        const std::array<int32_t, 2> inside{30, 10};
        frame({.input = {.mouse_pos = inside}});
        frame({.input = {.mouse_pos = inside, .pressed = {tessel::Mouse_Button::Left},
                         .released = {tessel::Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = inside}, .typed = text});
        frame({.input = {.mouse_pos = inside, .keys_pressed = {tessel::Key::Return}}});
    }
    Timeline_Frames t_;
    Timeline_State state_;
    double value_ = 0;
};

TEST_F(Typed_Time, FramesTypedBecomeSecondsAndLargeValuesClamp) {
    struct Case {
        bool frames;
        std::u32string typed;
        double seconds;
    };
    // 30 frames becomes 0.5 s. 2000000 clamps to MAX_FIELD_TIME. In frames the clamp applies to
    // the typed count first, giving MAX_FIELD_TIME / 60 s.
    const Case cases[] = {
        {true, U"30", 0.5},
        {false, U"2.25", 2.25},
        {false, U"2000000", MAX_FIELD_TIME},
        {true, U"2000000", MAX_FIELD_TIME / 60},
    };
    for (const Case& c : cases) {
        t_.frame_units = c.frames;
        // Reset so a commit that fails to happen shows up as 0.
        value_ = 0;
        type(c.typed);
        EXPECT_DOUBLE_EQ(value_, c.seconds) << std::string(c.typed.begin(), c.typed.end());
    }
}

}  // namespace
}  // namespace tessel_graph_timeline
