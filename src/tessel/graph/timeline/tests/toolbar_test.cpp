/*
 * Tests of the timeline toolbar through Timeline_Frames. The table test builds fresh frames per
 * case, with keys at 0.5 s and 1.5 s and the playhead at 1 s. It clicks one icon, then checks
 * which of the listed shortcut commands were performed and where the playhead ended. The other
 * tests check which icons remain when host pointers are null, that recording is only requested,
 * that the search command focuses the search box, and that keys are re-sorted within a frame.
 */
#include "tessel/graph/timeline/toolbar.h"

#include <gtest/gtest.h>

#include "graph/automation.h"
#include "tessel/shortcuts.h"
#include "tessel/tests/text_frames.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Modifier_Key;
using timeline_test::Timeline_Frames;

// Per the table, move_back and the key-jump buttons perform none of the listed commands and write
// the time themselves, and only Shift alone turns reset into hard-reset.
TEST(Timeline_Toolbar, ButtonsPerformTheirCommands) {
    struct Case {
        std::string_view icon;
        std::vector<Modifier_Key> modifiers;
        bool locked;
        std::string_view performed;  // empty: nothing, or carried out by the panel itself
        double time_after = 1.0;     // the playhead, from 1 s between keys at 0.5 s and 1.5 s
    };
    const Case cases[] = {
        {"reset_timeline", {}, false, "reset"},
        {"reset_timeline", {Modifier_Key::Shift}, false, "hard-reset"},
        {"reset_timeline", {Modifier_Key::Ctrl, Modifier_Key::Shift}, false, "reset"},
        {"reset_timeline", {Modifier_Key::Alt, Modifier_Key::Shift}, false, "reset"},
        {"move_back", {}, false, "", 1.0 - 1.0 / 60},
        {"timeline_prev_key", {}, false, "", 0.5},
        {"play_timeline", {}, false, "pause"},
        {"play_timeline", {}, true, ""},
        {"timeline_next_key", {}, false, "", 1.5},
        {"move_forward", {}, false, "step-once"},
    };
    // Each case checks every command in this list, so exactly the named one (or none, when the
    // name is empty) may have been performed.
    constexpr std::string_view commands[] = {"reset",     "hard-reset",     "step-back-once", "go-to-previous-key",
                                             "pause",     "go-to-next-key", "step-once"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + (c.locked ? " locked" : ""));
        // A new harness per case, so no command, time or state carries over between cases.
        Timeline_Frames t;
        ASSERT_TRUE(graph::add_parameter_automation(t.g.node, keyed::P_Density));
        for (double at : {0.5, 1.5}) curve::add_key_to_array(t.g.lane(keyed::P_Density, 0), at, 0.5, false);
        t.time = 1.0;
        t.host.playback_locked = c.locked;
        t.frame({});
        const std::optional<tessel::Rect> button = t.icon(c.icon);
        ASSERT_TRUE(button);
        t.click(Timeline_Frames::centre(*button), c.modifiers);
        for (std::string_view command : commands)
            EXPECT_EQ(tessel::shortcut_performed(t.h.ctx(), command), command == c.performed) << command;
        // move_back steps one frame at the harness's 60 fps, ending at 1 - 1/60 s. The key jumps
        // land on 0.5 and 1.5.
        EXPECT_DOUBLE_EQ(t.time, c.time_after);
    }
}

TEST(Timeline_Toolbar, LockedPlayButtonShowsTheStateAndTogglesKeepTheirCells) {
    Timeline_Frames t;
    t.playing = true;
    t.host.playback_locked = true;
    t.frame({});
    EXPECT_TRUE(t.icon("pause_timeline"));
    EXPECT_FALSE(t.icon("play_timeline"));
    const std::optional<tessel::Rect> sync = t.icon("sync_sim");
    ASSERT_TRUE(t.icon("input_record_off"));

    // With host.recording null the record toggle goes, but the sync toggle keeps the rect it had.
    t.host.recording = nullptr;
    t.frame({});
    EXPECT_FALSE(t.icon("input_record_off"));
    EXPECT_EQ(t.icon("sync_sim"), sync);
    t.host.sync = nullptr;
    t.frame({});
    EXPECT_FALSE(t.icon("sync_sim"));
    EXPECT_TRUE(t.icon("follow_playhead"));
}

// The record button performs "toggle-timeline-recording" and leaves the flag alone. The autokey
// toggle writes its flag directly.
TEST(Timeline_Toolbar, RecordingIsLeftToTheApplicationAndOtherTogglesWriteTheirFlag) {
    Timeline_Frames t;
    t.frame({});
    t.click(Timeline_Frames::centre(*t.icon("input_record_off")));
    EXPECT_TRUE(tessel::shortcut_performed(t.h.ctx(), "toggle-timeline-recording"));
    EXPECT_FALSE(t.recording);
    t.click(Timeline_Frames::centre(*t.icon("autokey_off")));
    EXPECT_TRUE(t.autokey);
}

TEST(Timeline_Toolbar, SearchCommandFocusesTheSearchBox) {
    Timeline_Frames t;
    t.frame({});
    tessel::perform_shortcut(t.h.ctx(), "search-timeline");
    tessel_harness::run_text_frame(t.h, {}, [&] {
        // The host is attached to the state before timeline() is called directly inside the text
        // frame.
        t.state->host = &t.host;
        timeline(t.h.ctx(), &t.host);
        return 0u;
    });
    // The typed text reaches the search box that the command focused.
    tessel_harness::run_text_frame(t.h, {.typed = U"dens"}, [&] {
        timeline(t.h.ctx(), &t.host);
        return 0u;
    });
    EXPECT_EQ(t.state->search_text, "dens");
}

TEST(Timeline_Panel, KeysOutOfOrderAreSortedByTheEndOfTheFrame) {
    Timeline_Frames t;
    ASSERT_TRUE(graph::add_parameter_automation(t.g.node, keyed::P_Density));
    curve::Key_Array& keys = t.g.lane(keyed::P_Density, 0);
    for (double at : {0.0, 1.0, 2.0}) curve::add_key_to_array(keys, at, 0.5, false);
    // Key 0 now sits after the others. After the frame the order is 1, 2, 3.
    keys[0]->position = 3.0;  // as a drag or a typed time leaves it
    t.frame({});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]->position, 1.0);
    EXPECT_EQ(keys[2]->position, 3.0);
}

}  // namespace
}  // namespace tessel_graph_timeline
