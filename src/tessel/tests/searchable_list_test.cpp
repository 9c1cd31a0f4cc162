#include "tessel/searchable_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessel/ids.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

// Past the time in which the window counts as just opened.
constexpr double SETTLED = 0.2;

class Searchable_List : public ::testing::Test {
protected:
    struct Result {
        bool chosen = false;
        uint64_t value = 0;
        bool open = false;
    };
    // One frame with the window's body; the mouse rests outside the window.
    Result frame(std::vector<Key> keys = {}, std::u32string typed = {}, double dt = 1.0 / 60.0) {
        f.begin({.keys_pressed = keys, .dt = dt});
        Context* ctx = f.ctx();
        ctx->io.text.assign(typed.begin(), typed.end());
        Searchable_List_Body body{.label = "#picker", .items = items, .clear_on_open = clear_on_open};
        Result r;
        r.chosen = searchable_list_window(ctx, "Picker", searchable_list_body, &body);
        r.value = body.chosen.value;
        f.end();
        ctx->io.text.clear();
        const Window* w = get_window_by_id(ctx, hash_label(FNV_OFFSET_BASIS, "Picker"), No_Create);
        r.open = w != nullptr && w->open;
        return r;
    }
    // Opens the window and lets the opening settle.
    void open() {
        f.begin({});
        toggle_popup(f.ctx(), "Picker");
        f.end();
        frame();
        frame({}, {}, SETTLED);
    }

    Window_Frames f;
    std::vector<List_Item> items{{"Smoke Emitter", "", 1}, {"Fire Emitter", "volume", 2}, {"Collider", "", 3}};
    bool clear_on_open = true;
};

TEST_F(Searchable_List, UpAndDownWrapAndEnterChoosesOnceAndCloses) {
    const struct {
        std::vector<Key> moves;
        uint64_t chosen;
    } cases[] = {
        {{}, 1},
        {{Key::Up}, 3},                        // from the first to the last
        {{Key::Down, Key::Down, Key::Down}, 1},  // from the last to the first
    };
    for (const auto& c : cases) {
        open();
        for (Key k : c.moves) EXPECT_FALSE(frame({k}).chosen);
        const Result r = frame({Key::Return});
        EXPECT_TRUE(r.chosen);
        EXPECT_EQ(r.value, c.chosen);
        EXPECT_FALSE(r.open);
        EXPECT_FALSE(frame({Key::Return}).chosen);
    }
}

TEST_F(Searchable_List, TypingFiltersRanksAndSelectsTheBestMatch) {
    open();
    frame({Key::Down});
    // "e" is in every label; the shortest ranks first and typing selects it.
    frame({}, U"e");
    EXPECT_EQ(frame({Key::Return}).value, 3u);

    open();
    frame({}, U"emit");  // "Fire Emitter" is the shorter of the two
    EXPECT_EQ(frame({Key::Return}).value, 2u);

    open();
    frame({}, U"zzz");
    const Result none = frame({Key::Return});
    EXPECT_FALSE(none.chosen);
    EXPECT_TRUE(none.open);
}

TEST_F(Searchable_List, OpeningClearsTheSearchOnlyWhenAskedAndTypingGoesStraightIn) {
    for (const bool clear : {true, false}) {
        clear_on_open = clear;
        open();
        frame({}, U"fire");  // no click into the box first
        ASSERT_EQ(frame({Key::Return}).value, 2u);
        open();
        // A cleared search ranks the first item first again; a kept one still filters.
        EXPECT_EQ(frame({Key::Return}).value, clear ? 1u : 2u) << clear;
    }
}

TEST_F(Searchable_List, EscapeLeavesTheSearchBoxFirstThenClosesTheWindow) {
    open();
    EXPECT_TRUE(frame({Key::Escape}).open);
    EXPECT_FALSE(frame({Key::Escape}).open);
}

}  // namespace
}  // namespace tessel
