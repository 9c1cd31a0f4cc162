// The Preferences General page on the headless harness: the number fields' ranges and
// units as the user types, the UI scale's restyle, the restart notice, the MIDI port and
// the row search.

#include <cmath>

#include "preferences_fixture.h"
#include "tessel/input.h"

namespace fumorant2 {
namespace {

using General_Page = Preferences_Frames;

TEST_F(General_Page, NumberFieldsHoldTheirRangesAndShowTheirUnits) {
    struct Case {
        std::string_view label;
        std::u32string typed;
        double General_Settings::*field;
        double stored;
        std::string_view unit;  // what the field then shows after the value
    };
    const Case cases[] = {
        {"FPS Limit", U"5", &General_Settings::frame_limit, 20, "fps"},
        {"FPS Limit", U"0", &General_Settings::frame_limit, 0, "fps (unlimited)"},
        {"FPS Limit", U"5000", &General_Settings::frame_limit, 1000, "fps"},
        {"Recovery Autosave Interval", U"0", &General_Settings::recovery_autosave_interval, 0, "s (disabled)"},
    };
    for (const Case& c : cases) {
        type_into(field_of(c.label), c.typed);
        EXPECT_EQ(settings.general.*c.field, c.stored) << c.label << " " << c.stored;
        EXPECT_TRUE(shown_containing(c.unit)) << c.unit;
    }
}

TEST_F(General_Page, UiScaleIsAbsoluteAndHeldToItsRange) {
    const tessel::Style& style = h.ctx()->style;
    const tessel::Style defaults = h.ctx()->default_style;
    type_into(field_of("UI Scale"), U"150");
    EXPECT_DOUBLE_EQ(settings.general.ui_scale, 1.5);
    EXPECT_DOUBLE_EQ(style.scale, 1.5);
    for (size_t i = 0; i < style.sizes.size(); ++i)
        EXPECT_EQ(style.sizes[i], std::max(1.0, std::round(defaults.sizes[i] * 1.5))) << i;

    type_into(field_of("UI Scale"), U"500");
    EXPECT_DOUBLE_EQ(settings.general.ui_scale, 2.5);
    tessel::apply_content_scale(&h.ctx()->style, defaults, 0.5);
    settle();
    click(icon_of("step_minus"));
    EXPECT_DOUBLE_EQ(style.scale, 0.5);
}

TEST_F(General_Page, AChangedUndoHistoryShowsTheRestartNoticeForGood) {
    constexpr std::string_view notice = "Some changes require fumorant to be restarted to take effect.";
    EXPECT_FALSE(shown(notice));
    type_into(field_of("Max Undo History"), U"100");
    EXPECT_EQ(settings.general.max_undo_history, 256);  // the field's range, narrower than the file's
    EXPECT_TRUE(shown(notice));
    type_into(field_of("Max Undo History"), U"1024");
    EXPECT_EQ(settings.general.max_undo_history, 1024);
    EXPECT_TRUE(shown(notice));
}

TEST_F(General_Page, MidiPortRowFollowsTheSwitchAndThePortList) {
    search("midi");  // the rows at the page's top, inside the window
    EXPECT_FALSE(shown("MIDI port"));
    settings.general.enable_midi_support = true;
    settle();
    EXPECT_TRUE(shown("No MIDI port detected"));
    ui.midi_input_ports = {"Keys", "Pads"};
    settings.general.midi_port = 5;
    settle();
    EXPECT_EQ(settings.general.midi_port, 0);
    EXPECT_TRUE(shown("Keys"));
}

TEST_F(General_Page, SearchShowsOnlyMatchingLabels) {
    search("mini");
    for (std::string_view row : {"Show Minimap", "Minimap Location", "Minimap Scale"}) EXPECT_TRUE(shown(row)) << row;
    EXPECT_FALSE(shown("UI Scale"));
    search("enable");  // the check boxes' own texts are not searched
    for (std::string_view row : {"Vsync", "Unlit", "Show Minimap", "MIDI support"}) EXPECT_FALSE(shown(row)) << row;
}

TEST_F(General_Page, InputFlagsReachTheToolkitAtOnce) {
    const bool before = h.ctx()->io.use_scroll_wheel_emulation;
    click(field_of("Scroll-Wheel Emulation"));
    EXPECT_NE(h.ctx()->io.use_scroll_wheel_emulation, before);
    EXPECT_EQ(settings.general.use_scroll_wheel_emulation, h.ctx()->io.use_scroll_wheel_emulation);
}

}  // namespace
}  // namespace fumorant2
