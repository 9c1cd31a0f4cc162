/*
 * Tests copying, pasting and deleting selected automation keys, and the validation of raw
 * Copied_Key records read back from the clipboard. The fixture points the context's clipboard
 * callbacks at a string member, adds density and offset automation, puts one key in density lane 0
 * and one in offset lane 2, draws a frame, then selects both keys. The tests cover where a paste
 * lands relative to the mouse time, repeated and empty pastes, clipboard text that is not a key
 * list, deletion, malformed records, and commands that need the lanes' shortcut focus.
 */
#include "tessel/graph/timeline/key_clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "graph/automation.h"
#include "tessel/clipboard.h"
#include "tessel/shortcuts.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using timeline_test::Timeline_Frames;

// Lists positions in array order, so the expectations check the keys' order as well as their
// times.
std::vector<double> times(const curve::Key_Array& keys) {
    std::vector<double> out;
    for (const auto& k : keys) out.push_back(k->position);
    return out;
}

// A timeline whose clipboard is a string of the test's: density keys at 1.0 s (lane 0) and
// the offset's third lane a key at 1.5 s, both selected.
class Key_Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        tessel::Io& io = t_.h.ctx()->io;
        // udata is handed back to both callbacks, so set and get round-trip the text through clip_
        // without a system clipboard.
        io.udata = &clip_;
        io.set_clipboard = [](void* u, std::string_view text) { *static_cast<std::string*>(u) = text; };
        io.get_clipboard = [](void* u) { return *static_cast<std::string*>(u); };
        ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Density));
        ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Offset));
        density_ = curve::add_key_to_array(t_.g.lane(keyed::P_Density, 0), 1.0, 0.25, false);
        offset_ = curve::add_key_to_array(t_.g.lane(keyed::P_Offset, 2), 1.5, 0.75, false);
        t_.frame({});
        selection::select(&t_.state->selection, density_);
        selection::select(&t_.state->selection, offset_);
    }
    Timeline_Frames t_;
    std::string clip_;
    curve::Key* density_ = nullptr;
    curve::Key* offset_ = nullptr;
};

TEST_F(Key_Clipboard, PasteLandsTheEarliestKeyAtTheMouseOnTheCopiedLanes) {
    struct Case {
        double mouse_time;
        std::vector<double> density, offset;  // after the paste
    };
    // The earliest copied key is density's at 1.0 s. A mouse at 3.0 s shifts everything by +2
    // (density 3.0, offset 3.5). A mouse at -2.0 s would shift by -3, but the earliest key lands
    // at 0.0 and the offset key keeps its 0.5 s gap, ending at 0.5.
    const Case cases[] = {
        {3.0, {1.0, 3.0}, {1.5, 3.5}},
        {-2.0, {0.0, 1.0}, {0.5, 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse_time);
        copy_selected_keys(t_.h.ctx(), t_.state);
        paste_keys(t_.h.ctx(), t_.state, c.mouse_time);
        EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), c.density);
        EXPECT_EQ(times(t_.g.lane(keyed::P_Offset, 2)), c.offset);
        // The offset key returns to the component it was copied from (lane 2), not to the first
        // lane.
        EXPECT_TRUE(t_.g.lane(keyed::P_Offset, 0).empty());
        // Exactly the pasted keys are selected.
        ASSERT_EQ(t_.state->selection.selected.size(), 2u);
        // The original density key drops out of the selection, and every other key in its lane is
        // a pasted one.
        EXPECT_FALSE(selection::is_selected(t_.state->selection, density_));
        for (const auto& k : t_.g.lane(keyed::P_Density, 0))
            EXPECT_EQ(selection::is_selected(t_.state->selection, k.get()), k.get() != density_);
        // Back to the two original keys, selected, for the next case.
        for (curve::Key_Array* lane : {&t_.g.lane(keyed::P_Density, 0), &t_.g.lane(keyed::P_Offset, 2)})
            std::erase_if(*lane, [&](const auto& k) { return k.get() != density_ && k.get() != offset_; });
        t_.state->selection.selected.clear();
        selection::select(&t_.state->selection, density_);
        selection::select(&t_.state->selection, offset_);
    }
}

TEST_F(Key_Clipboard, PastingTwiceDoublesTheKeysAndCopyingNothingPastesNothing) {
    // One copy pastes twice: both pastes add a key at 3.0 s, and keys at the same time are kept
    // side by side rather than merged.
    copy_selected_keys(t_.h.ctx(), t_.state);
    paste_keys(t_.h.ctx(), t_.state, 3.0);
    paste_keys(t_.h.ctx(), t_.state, 3.0);
    EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), (std::vector<double>{1.0, 3.0, 3.0}));

    // With nothing selected, copy still writes the key type to the clipboard, but with no bytes.
    t_.state->selection.selected.clear();
    copy_selected_keys(t_.h.ctx(), t_.state);
    const tessel::Clipboard_Value empty = tessel::get_clipboard(t_.h.ctx());
    EXPECT_EQ(empty.type_id, COPIED_KEYS_TYPE);
    EXPECT_TRUE(empty.bytes.empty());
    selection::select(&t_.state->selection, density_);
    // Pasting that empty key list clears the selection and adds no key, so density keeps its three
    // keys.
    paste_keys(t_.h.ctx(), t_.state, 5.0);
    EXPECT_TRUE(t_.state->selection.selected.empty());
    EXPECT_EQ(t_.g.lane(keyed::P_Density, 0).size(), 3u);

    // Text on the clipboard is no key list: the selection stays.
    tessel::set_clipboard_text(t_.h.ctx(), "hello");
    // Plain text has a different clipboard type, so the paste leaves the selection alone.
    selection::select(&t_.state->selection, density_);
    paste_keys(t_.h.ctx(), t_.state, 5.0);
    EXPECT_EQ(t_.state->selection.selected.size(), 1u);
}

TEST_F(Key_Clipboard, DeletingKeepsTheOtherKeysInOrderAndHidesAnEmptiedLane) {
    // Density ends up with keys at 1.0 s (selected by the fixture), 2.0 s (selected here) and 3.0
    // s, and offset lane 2 has its selected key at 1.5 s. Deleting leaves density's 3.0 s key,
    // keeps that lane visible, and hides the offset lane that the deletion emptied.
    curve::Key* later = curve::add_key_to_array(t_.g.lane(keyed::P_Density, 0), 2.0, 0.5, false);
    curve::add_key_to_array(t_.g.lane(keyed::P_Density, 0), 3.0, 0.5, false);
    t_.g.node->parameter_automation[keyed::P_Offset].lanes[2].visible = true;
    t_.g.node->parameter_automation[keyed::P_Density].lanes[0].visible = true;
    selection::select(&t_.state->selection, later);
    delete_selected_keys(t_.state);
    EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), (std::vector<double>{3.0}));
    EXPECT_TRUE(t_.g.node->parameter_automation[keyed::P_Density].lanes[0].visible);
    EXPECT_TRUE(t_.g.lane(keyed::P_Offset, 2).empty());
    EXPECT_FALSE(t_.g.node->parameter_automation[keyed::P_Offset].lanes[2].visible);
    EXPECT_TRUE(t_.state->selection.selected.empty());
}

// Builds a record with every byte zeroed first, padding included, so that bytes_of produces fixed
// bytes and every field not set here (node, parameter, tangents, handle) reads as zero.
Copied_Key record(int64_t component, double position, double value) {
    Copied_Key k;
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    k.component = component;
    k.key.position = position;
    k.key.value = value;
    return k;
}

// Views the vector's storage as raw bytes, keys.size() * sizeof(Copied_Key) of them, which is the
// clipboard payload format read_copied_keys parses.
std::string bytes_of(const std::vector<Copied_Key>& keys) {
    return {reinterpret_cast<const char*>(keys.data()), keys.size() * sizeof(Copied_Key)};
}

TEST(Copied_Keys, OnlyWholeWellFormedRecordsAreRead) {
    // The mode and handle fields get out-of-range raw integers through memcpy, to stand for
    // malformed bytes from the clipboard.
    Copied_Key bad_mode = record(0, 1, 0.5);
    const int32_t mode = 9;
    std::memcpy(&bad_mode.key.tangents[1].mode, &mode, sizeof mode);
    Copied_Key bad_handle = record(0, 1, 0.5);
    const int32_t handle = -1;
    std::memcpy(&bad_handle.key.handle_type, &handle, sizeof handle);
    // Only three of the nine records are kept. Components 7 and -1 are refused, and component 3 is
    // accepted. NaN and infinite positions are refused, and so are the bad tangent mode and the
    // bad handle type. The third record's value of 1.5 reads back as 1.0, and the last record's -1
    // reads back as 0.0.
    const std::vector<Copied_Key> mixed = {
        record(0, 1.0, 0.5),
        record(7, 1.0, 0.5),
        record(-1, 1.0, 0.5),
        record(1, std::numeric_limits<double>::quiet_NaN(), 0.5),
        record(1, std::numeric_limits<double>::infinity(), 0.5),
        bad_mode,
        bad_handle,
        record(3, 2.0, 1.5),
        record(2, 3.0, -1),
    };
    const std::vector<Copied_Key> read = read_copied_keys(bytes_of(mixed));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].key.value, 0.5);
    EXPECT_EQ(read[1].component, 3);
    EXPECT_EQ(read[1].key.value, 1.0);
    EXPECT_EQ(read[2].key.value, 0.0);

    // A single record padded or cut to 95 or 97 bytes, or emptied, yields no keys at all, so a
    // payload that is not a whole number of records is refused.
    const std::string one = bytes_of({record(0, 1.0, 0.5)});
    for (size_t length : {size_t(95), size_t(97), size_t(0)}) {
        std::string cut = one;
        cut.resize(length, '\0');
        EXPECT_TRUE(read_copied_keys(cut).empty()) << length;
    }
    // A payload one record longer than MAX_COPIED_KEYS must read as empty.
    EXPECT_TRUE(read_copied_keys(std::string((MAX_COPIED_KEYS + 1) * sizeof(Copied_Key), '\0')).empty());
}

TEST_F(Key_Clipboard, ABadRecordIsSkippedAndTheOthersPaste) {
    // The good record targets this node's density, component 0. The copies each break one thing: a
    // component of 7, a NaN position, or another node id.
    Copied_Key good = record(0, 1.0, 0.5);
    good.node_id = t_.g.node->id;
    good.param_idx = keyed::P_Density;
    Copied_Key stray = good;
    stray.component = 7;
    Copied_Key lost = good;
    lost.key.position = std::numeric_limits<double>::quiet_NaN();
    Copied_Key elsewhere = good;
    elsewhere.node_id = t_.g.node->id + 1000;
    const std::string payload = bytes_of({good, stray, lost, elsewhere});
    tessel::set_clipboard(t_.h.ctx(), COPIED_KEYS_TYPE,
                          {reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
    // Only the good record pastes. At mouse time 4.0 its key lands at 4.0 beside the original 1.0,
    // and it alone is selected afterwards.
    paste_keys(t_.h.ctx(), t_.state, 4.0);
    EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), (std::vector<double>{1.0, 4.0}));
    EXPECT_EQ(t_.state->selection.selected.size(), 1u);
}

// The commands from the keyboard while the panel has the shortcut focus: a click on a key
// gives it, Ctrl+C copies, "paste" puts the keys at the mouse, "delete" removes the pasted
// ones, "select-all" takes every drawn key.
TEST_F(Key_Clipboard, CommandsActOnlyWhileTheLanesHaveTheShortcutFocus) {
    // Each command goes through perform_shortcut and is then followed by a frame with the mouse at
    // `at`. The paste below lands at that mouse's time.
    const auto perform = [&](std::string_view command, std::array<int32_t, 2> at) {
        tessel::perform_shortcut(t_.h.ctx(), command);
        t_.frame({.mouse_pos = at});
    };
    // The two drawn keyframe icons are the fixture's density and offset keys.
    const std::vector<tessel::Rect> keys = t_.all(tessel::Lookup_Item_Type::Icon, "keyframe_active");
    ASSERT_EQ(keys.size(), 2u);
    const int32_t y = Timeline_Frames::centre(keys[0])[1];
    perform("copy", {t_.x_of(3.0), y});
    EXPECT_TRUE(tessel::get_clipboard(t_.h.ctx()).bytes.empty()) << "no focus yet";

    // Clicking a key gives the lanes the shortcut focus. The selection is then narrowed back to
    // the density key alone.
    t_.click(Timeline_Frames::centre(keys[0]));
    ASSERT_NE(t_.h.ctx()->io.shortcuts.active_panel, nullptr);
    t_.state->selection.selected.clear();
    selection::select(&t_.state->selection, density_);
    perform("copy", {t_.x_of(3.0), y});
    perform("paste", {t_.x_of(3.0), y});
    EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), (std::vector<double>{1.0, 3.0}));
    // The paste left only the new 3.0 s key selected, so the delete removes that key and keeps the
    // original at 1.0 s.
    perform("delete", {t_.x_of(3.0), y});
    EXPECT_EQ(times(t_.g.lane(keyed::P_Density, 0)), (std::vector<double>{1.0}));
    // The extra frame lets select-all take effect, after which both keys still drawn are selected.
    perform("select-all", {t_.x_of(3.0), y});
    t_.frame({});
    EXPECT_EQ(t_.state->selection.selected.size(), 2u);
}

}  // namespace
}  // namespace tessel_graph_timeline
