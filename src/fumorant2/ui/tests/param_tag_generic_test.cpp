/*
 * Tests the generic parameter rows and the pure helpers behind them. These cover the ADSR envelope
 * preview samples and playhead, the preview row's second labels, the MIDI learn buttons and the
 * MIDI-disabled warning, the colour selector's previews, and packing a colour into a swatch word.
 * The preview helpers are tested directly on a node value, and the rows through the tag row
 * fixture's frame and click helpers.
 */
#include "fumorant2/ui/param_tag_generic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "graph/node_color_gradient.h"
#include "graph/node_color_selector.h"
#include "graph/node_midi.h"

namespace fumorant2 {
namespace {

using State = graph::Node_Adsr_State;

struct Generic_Rows : Tag_Row_Fixture {};

// The envelope's level at sample i, back from the line graph's -1..1.
double level(const Envelope_Preview& p, size_t i) { return (p.samples[i] + 1) / 2; }

TEST(Envelope_Preview_Curve, ZeroStagesSpanThreeSecondsAndEndIdleAfterTheHold) {
    graph::Node_Adsr adsr;
    adsr.sustain = 0.6;
    const Envelope_Preview p = adsr_envelope_preview(adsr);
    // With every stage at zero, the span is still 3 seconds.
    EXPECT_EQ(p.span, 3);
    ASSERT_EQ(p.samples.size(), ENVELOPE_SAMPLES);
    EXPECT_DOUBLE_EQ(level(p, 0), 1) << "attack over at once: full level";
    const double step = 3.0 / ENVELOPE_SAMPLES;
    // Sustain is held for 0.5 s. With a step of 3 / ENVELOPE_SAMPLES, samples 1 through ceil(0.5 /
    // step) sit at 0.6.
    const auto held = size_t(std::ceil(0.5 / step));  // sustain samples until the hold runs out
    for (size_t i = 1; i <= held; ++i) EXPECT_DOUBLE_EQ(level(p, i), 0.6) << i;
    // Sample held + 1 is not checked; every sample after it must be idle at 0.
    for (size_t i = held + 2; i < ENVELOPE_SAMPLES; ++i) ASSERT_DOUBLE_EQ(level(p, i), 0) << i;
}

TEST(Envelope_Preview_Curve, SlopesBendEachStageBothWays) {
    struct Case {
        std::array<double, 3> slopes;
        size_t sample;
        double expected;
    };
    // attack 1 s, decay 1 s, release 1 s over 3.5 s; sustain 0.5.
    const double step = 3.5 / ENVELOPE_SAMPLES;
    const size_t a = 73;  // inside the attack
    const double ta = a * step;
    // Sample d lies 40 steps past the first sample of the decay, so its time into the decay is td.
    const size_t d = size_t(std::ceil(1 / step)) + 1 + 40;  // inside the decay
    const double td = 40 * step;
    // Attack levels are t raised to an exponent set by the slope: slope 1 gives t^2 and slope -1
    // gives t^0.5. Decay falls from 1 to the sustain of 0.5 as 0.5 + 0.5 * (1 - t)^e, where slope
    // 1 gives e = 0.5 and slope -1 gives e = 2.
    const Case cases[] = {
        {{0, 0, 0}, a, ta},                                    // straight
        {{1, 0, 0}, a, std::pow(ta, 2)},                       // s >= 0: exponent s + 1
        {{-1, 0, 0}, a, std::pow(ta, 0.5)},                    // s < 0: exponent -1 / (s - 1)
        {{0, 1, 0}, d, std::pow(1 - td, 0.5) * 0.5 + 0.5},     // decay, s > 0: -1 / (-1 - s)
        {{0, -1, 0}, d, std::pow(1 - td, 2) * 0.5 + 0.5},      // decay, s <= 0: 1 - s
    };
    for (const Case& c : cases) {
        graph::Node_Adsr adsr;
        adsr.attack = adsr.decay = adsr.release = 1;
        adsr.sustain = 0.5;
        adsr.slopes = c.slopes;
        const Envelope_Preview p = adsr_envelope_preview(adsr);
        EXPECT_EQ(p.span, 3.5);
        EXPECT_NEAR(level(p, c.sample), c.expected, 1e-9) << c.slopes[0] << " " << c.slopes[1];
    }
}

TEST(Envelope_Preview_Curve, PlayheadFollowsTheStages) {
    graph::Node_Adsr adsr;
    adsr.attack = 0.3;
    adsr.decay = 0.2;
    adsr.elapsed = 0.1;
    // Playhead times add the elapsed 0.1 to the stages already done. Decay gives 0.3 + 0.1 = 0.4,
    // sustain gives 0.3 + 0.2 + 0.1 = 0.6, and release also adds the 0.5 s hold for 1.1. With no
    // state there is no playhead.
    const std::pair<State, std::optional<double>> cases[] = {
        {State::None, std::nullopt}, {State::Attack, 0.1}, {State::Decay, 0.4}, {State::Sustain, 0.6},
        {State::Release, 1.1}};
    for (const auto& [state, at] : cases) {
        adsr.state = state;
        const std::optional<double> got = adsr_playhead(adsr);
        ASSERT_EQ(got.has_value(), at.has_value());
        if (at) EXPECT_NEAR(*got, *at, 1e-12);
    }
}

TEST_F(Generic_Rows, EnvelopeRowLabelsWholeSeconds) {
    auto* adsr = graph.add<graph::Node_Adsr>();
    adsr->attack = adsr->decay = adsr->release = 0;
    frame(adsr, "#envelope_preview");
    EXPECT_TRUE(drew("Envelope preview"));
    // A 3 s span labels each whole second from 0 to 3 and no further.
    for (std::string_view label : {"0 s", "1 s", "2 s", "3 s"}) EXPECT_TRUE(drew(label)) << label;
    EXPECT_FALSE(drew("4 s"));
}

// The learn buttons left to right (the test font cuts their texts short).
struct Midi_Rows : Generic_Rows {
    std::vector<std::pair<std::string, tessel::Rect>> buttons() const {
        std::vector<std::pair<std::string, tessel::Rect>> out;
        for (const auto& [text, rect] : texts)
            if (text.starts_with("MIDI L") || text.starts_with("Wait")) out.emplace_back(text, rect);
        // Sorting by x gives the buttons in channel order.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
        return out;
    }
    void click_button(graph::Node* midi, size_t index) {
        // Drawn twice so the button rects come from a frame laid out after an earlier one.
        frame(midi, "#midi_learn_buttons");
        frame(midi, "#midi_learn_buttons");
        const std::vector<std::pair<std::string, tessel::Rect>> shown = buttons();
        ASSERT_LT(index, shown.size());
        const tessel::Rect r = shown[index].second;
        left_click([&](const tessel_harness::Frame_Input& input) { frame(midi, "#midi_learn_buttons", input); },
                   {r.x + r.w / 2, r.y + r.h / 2});
    }
};

TEST_F(Midi_Rows, LearnButtonsWaitAndCancel) {
    auto* midi = graph.add<graph::Node_Midi>();
    midi->node_width = graph::Midi_Control_Width::Triple_Channel;
    // Index 1 is waiting, so the middle of the three buttons shows the waiting text.
    midi->pending_midi_learn_idx = 1;
    frame(midi, "#midi_learn_buttons");
    std::vector<std::pair<std::string, tessel::Rect>> shown = buttons();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shows(shown[0].first, "MIDI Learn 1")) << shown[0].first;
    EXPECT_TRUE(shows(shown[1].first, "Waiting For MIDI...")) << shown[1].first;
    EXPECT_TRUE(shows(shown[2].first, "MIDI Learn 3")) << shown[2].first;

    click_button(midi, 1);
    EXPECT_EQ(midi->pending_midi_learn_idx, -1) << "a second press cancels";
    click_button(midi, 2);
    EXPECT_EQ(midi->pending_midi_learn_idx, 2);

    midi->node_width = graph::Midi_Control_Width::Single_Channel;
    midi->pending_midi_learn_idx = -1;
    frame(midi, "#midi_learn_buttons");
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_TRUE(shows(buttons()[0].first, "MIDI Learn"));
    click_button(midi, 0);
    // The single button starts a learn at some non-negative index, and a second press cancels it.
    EXPECT_GE(midi->pending_midi_learn_idx, 0);
    click_button(midi, 0);
    EXPECT_EQ(midi->pending_midi_learn_idx, -1);
}

TEST_F(Generic_Rows, MidiWarningOnlyWhileMidiIsOff) {
    auto* midi = graph.add<graph::Node_Midi>();
    settings.general.enable_midi_support = true;
    frame(midi, "#no_midi_warning");
    EXPECT_TRUE(texts.empty());

    settings.general.enable_midi_support = false;
    frame(midi, "#no_midi_warning");
    // The warning may be drawn with or without a leading space, so either text counts.
    EXPECT_TRUE(drew(" MIDI needs to be enabled in preferences") || drew("MIDI needs to be enabled in preferences"));
    const std::optional<tessel::Rect> button = text_rect("Open Preferences");
    ASSERT_TRUE(button);
    bool opened = false;
    left_click(
        [&](const tessel_harness::Frame_Input& input) {
            frame(midi, "#no_midi_warning", input);
            // The shortcut may be performed in any of the click's frames, so it is checked in each
            // one.
            opened = opened || tessel::shortcut_performed(h.ctx(), "open-preferences");
        },
        {button->x + button->w / 2, button->y + button->h / 2});
    EXPECT_TRUE(opened);
}

TEST_F(Generic_Rows, ColourSelectorWithoutGradient) {
    auto* selector = graph.add<graph::Node_Color_Selector>();
    // A selector with nothing linked yields a colour with every component 0, which packs to 0.
    EXPECT_EQ(pack_swatch_color(graph::selected_color(selector)), 0u) << "fully transparent";
    frame(selector, "#gradient_preview");
    EXPECT_TRUE(drew("No color gradient connected"));
    frame(selector, "#color_preview");
    EXPECT_TRUE(drew("Output color"));

    auto* gradient = graph.add<graph::Node_Color_Gradient>();
    // Linking a gradient output to the selector's first input switches the preview row to the
    // gradient.
    graph::link_pin(gradient->outputs[0], selector->inputs[0]);
    frame(selector, "#gradient_preview");
    EXPECT_TRUE(drew("Input gradient"));
    EXPECT_FALSE(drew("No color gradient connected"));
}

TEST(Swatch_Color, ComponentsArePackedClampedToBytes) {
    struct Case {
        std::array<double, 4> color;
        uint32_t packed;
    };
    // Each component is clamped to 0..1, scaled by 255 and truncated, with red in the lowest byte
    // and alpha in the highest. So 0.5 gives 0x7F, 0.25 gives 0x3F and 0.999 gives 0xFE, and {0.5,
    // 0.25, 1, 0.999} packs to 0xFEFF3F7F.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0x00000000},
        {{1, 0, 0, 1}, 0xFF0000FF},
        {{0.5, 0.25, 1, 0.999}, 0xFEFF3F7F},
        {{1.5, -0.2, 0, 1}, 0xFF0000FF},  // would wrap into another colour unclamped
        {{0, 2, -1, 0.1}, 0x1900FF00},
    };
    for (const Case& c : cases) EXPECT_EQ(pack_swatch_color(c.color), c.packed) << std::hex << c.packed;
}

}  // namespace
}  // namespace fumorant2
