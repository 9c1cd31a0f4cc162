/*
 * Drives the home screen's item grid and its whole-screen procedure through a test harness, one
 * frame at a time. The fixture wires a task pool, an in-memory file system, assets and a thumbnail
 * context into the harness's UI context before init_context. Which cards were drawn is read from
 * the thumbnail cache, because each drawn card requests its thumbnail there. Free tests cover the
 * pure helpers: age text, tag chips and sort direction. The open_url hook records addresses
 * instead of opening them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/home_screen/home_screen.h"
#include "tessel/home_screen/item_grid.h"
#include "tessel/layout.h"
#include "tessel/style_stack.h"
#include "tessel/thumbnail/thumbnail.h"
#include "vfsys/startup.h"

namespace tessel_home_screen {
namespace {

// The open_url hook is a lambda that captures nothing, so it records into this namespace-scope
// vector. SetUp clears it for each test.
std::vector<std::string> opened_urls;

class Grid_Test : public ::testing::Test {
protected:
    // The task pool comes first because the file system and the asset contexts take it. The UI
    // context must have all three before init_context runs.
    void SetUp() override {
        taskpool::init(&pool);
        ASSERT_TRUE(vfsys::init(&fs, {"", {vfsys::Init_Flag::MEM}, &pool}));
        ASSERT_TRUE(assetry::init(&assets, &pool, &fs));
        ui = h.ctx();
        ui->taskpool_ctx = &pool;
        ui->vfsys_ctx = &fs;
        ui->assetry_ctx = &assets;
        ui->hooks.open_url = [](void*, tessel::Context*, std::string_view url) { opened_urls.emplace_back(url); };
        opened_urls.clear();
        thumbnails.vfsys = &fs;
        thumbnails.ui = ui;
        init_context(&home, ui, nullptr, &thumbnails, nullptr);
    }
    // Teardown releases the contexts in the reverse order of creation, home first.
    void TearDown() override {
        deinit_context(&home);
        tessel_thumbnail::fini(&thumbnails);
        assetry::fini(&assets);
        vfsys::fini(&fs);
        taskpool::fini(&pool);
    }

    // One frame drawing the grid in an area `width` wide.
    Action grid_frame(const std::vector<Item>& items, int64_t limit, int32_t width,
                      tessel_harness::Frame_Input input = {}) {
        h.begin_frame(input);
        tessel::push_clip_rect(ui, {0, 0, width, 2000}, false, 0);
        tessel::push_layout(ui, {0, 0, width, 2000}, {0, 0});
        const Action a = item_grid(ui, &home, items, limit);
        tessel::pop_layout(ui);
        tessel::pop_clip_rect(ui);
        h.end_frame();
        return a;
    }

    std::vector<Item> projects(std::initializer_list<std::string_view> names) {
        std::vector<Item> out;
        // Each item gets the target "/p/<name>", which is the key that its thumbnail request uses
        // in the cache. Both strings are copied into home.arena.
        for (std::string_view name : names)
            out.push_back({Item_Kind::Preset, home.arena.copy("/p/" + std::string(name)), home.arena.copy(name), {}, 0, 0});
        return out;
    }

    tessel_harness::Harness h;
    tessel::Context* ui = nullptr;
    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
    tessel_thumbnail::Context thumbnails;
    Context home;
};

TEST_F(Grid_Test, ARowLimitShowsOneRowAndANarrowGridShowsAll) {
    const std::vector<Item> seven = projects({"a", "b", "c", "d", "e", "f", "g"});
    // The width is written as three 340s plus two 40s (1100). With a limit of one row, three
    // thumbnails are requested, the third being "/p/c".
    grid_frame(seven, 1, 3 * 340 + 2 * 40);
    EXPECT_EQ(thumbnails.cache.size(), 3u);
    EXPECT_TRUE(thumbnails.cache.count("/p/c"));
    tessel_thumbnail::clear(&thumbnails);
    // At 200 wide each row holds a single card, and all seven are requested in spite of the limit
    // of 1.
    grid_frame(seven, 1, 200);  // narrower than one card: every item, one per row
    EXPECT_EQ(thumbnails.cache.size(), 7u);
}

TEST_F(Grid_Test, TheSearchAndTheTagFilterHideCards) {
    const std::vector<Item> items = projects({"Smoke Plume", "Fire Small"});
    home.search = "fire";
    // Matching ignores case: "fire" finds "Fire Small" but not "Smoke Plume".
    grid_frame(items, -1, 800);
    EXPECT_FALSE(thumbnails.cache.count("/p/Smoke Plume"));
    EXPECT_TRUE(thumbnails.cache.count("/p/Fire Small"));
    const tessel::Search_Result m = tessel::search_match("Fire Small", "fire");
    ASSERT_EQ(m.ranges.size(), 1u);
    // The match covers exactly the four letters of "Fire".
    EXPECT_EQ(m.ranges[0].end - m.ranges[0].start, 4);

    tessel_thumbnail::clear(&thumbnails);
    home.search.clear();
    home.tag_filter = 1u << 2;  // "smoke"
    grid_frame(items, -1, 800);
    // While an item's tags have not been read, an active tag filter hides it.
    EXPECT_TRUE(thumbnails.cache.empty()) << "tags not read yet: hidden";
    // Tag comparison ignores case, so "SMOKE" satisfies the filter. "Fire Small" holds only "fire"
    // and stays hidden.
    meta_cache::update(&home.meta_cache, "/p/Smoke Plume", {"SMOKE", "24-gb"});
    meta_cache::update(&home.meta_cache, "/p/Fire Small", {"fire"});
    grid_frame(items, -1, 800);
    EXPECT_TRUE(thumbnails.cache.count("/p/Smoke Plume"));
    EXPECT_EQ(thumbnails.cache.size(), 1u);
}

TEST_F(Grid_Test, VideoCardsOpenOnlyWebAddresses) {
    // Only the first target is an https web address. The second uses another scheme and the third
    // ends in a control byte.
    for (std::string_view target : {"https://videos.test/watch?v=AbC-12_x", "javascript:x", "https://a.test/\x01"}) {
        Context videos;
        init_context(&videos, ui, nullptr, &thumbnails, nullptr);
        add_youtube_video_item(&videos, target, "Clip", "about\nmore");
        opened_urls.clear();
        Action a;
        // Hover, press, then release at the same point make a click. The last non-None action over
        // the three frames is kept.
        for (auto input : {tessel_harness::Frame_Input{.mouse_pos = {100, 100}},
                           tessel_harness::Frame_Input{.mouse_pos = {100, 100}, .pressed = {tessel::Mouse_Button::Left}},
                           tessel_harness::Frame_Input{.mouse_pos = {100, 100}, .released = {tessel::Mouse_Button::Left}}}) {
            h.begin_frame(input);
            tessel::push_layout(ui, {0, 0, 800, 600}, {0, 0});
            const Action frame_action = item_grid(ui, &videos, videos.items, -1);
            if (frame_action.kind != Action_Kind::None) a = frame_action;
            tessel::pop_layout(ui);
            h.end_frame();
        }
        // Opening goes through the hook, so the grid reports no action even for a card it opens.
        EXPECT_EQ(a.kind, Action_Kind::None);
        if (target.starts_with("https://videos"))
            EXPECT_EQ(opened_urls, std::vector<std::string>{std::string(target)});
        else
            EXPECT_TRUE(opened_urls.empty()) << target;
        deinit_context(&videos);
    }
    // video_id returns the v= value, or an empty string when the address has none.
    EXPECT_EQ(video_id("https://videos.test/watch?v=AbC-12_x"), "AbC-12_x");
    EXPECT_EQ(video_id("https://videos.test/"), "");
}

TEST(Home_Cards, AgesReadAsWords) {
    // Deltas are in nanoseconds, as the day value 86'400'000'000'000 shows. 90 s reads as "1
    // minute", so a value counts only whole units, and a negative delta reads as "from now".
    const std::pair<int64_t, std::string_view> cases[] = {
        {400'000'000, "just now"},
        {-400'000'000, "just now"},
        {90'000'000'000, "1 minute ago"},
        {-7'200'000'000'000, "2 hours from now"},
        {3 * 86'400'000'000'000 + 5, "3 days ago"},
    };
    // Each case is also printed with its delta on failure.
    for (const auto& [delta, text] : cases) EXPECT_EQ(age_text(delta), text) << delta;
}

TEST(Home_Cards, ChipsAndSortChoices) {
    // Ctrl+click toggles one bit: chips 1 and 2 give 0b110. A plain click on a chip already
    // selected clears every bit; a plain click elsewhere selects only that chip.
    uint32_t filter = 0;
    filter = chip_click(filter, 1, true);   // Ctrl+click Fire
    filter = chip_click(filter, 2, true);   // Ctrl+click Smoke
    EXPECT_EQ(filter, 0b110u);
    filter = chip_click(filter, 1, false);  // a plain click on a selected chip clears all
    EXPECT_EQ(filter, 0u);
    filter = chip_click(0b110, 4, false);   // a plain click on Magic selects only it
    EXPECT_EQ(filter, 1u << 4);
    EXPECT_TRUE(tags_contain({"Fire", "SMOKE"}, "smoke"));
    EXPECT_FALSE(tags_contain({"fire"}, "smoke"));

    Context home;
    // The sort direction depends on the field chosen: a name sorts ascending and a creation date
    // descending.
    choose_sort_field(&home, Item_Sort_Field::Name);
    EXPECT_FALSE(home.sort_descending);
    choose_sort_field(&home, Item_Sort_Field::Creation_Date);
    EXPECT_TRUE(home.sort_descending);
}

TEST_F(Grid_Test, TheFirstFrameChangesToHomeAndAPresetsClickEmptiesTheSection) {
    auto frame = [&](tessel_harness::Frame_Input input = {}) {
        h.begin_frame(input);
        const Action a = home_screen(ui, &home);
        h.end_frame();
        return a;
    };
    // The first frame always reports a section change into Home.
    EXPECT_EQ(frame().kind, Action_Kind::Section_Changed);
    EXPECT_EQ(home.section, Section::Home);
    add_youtube_video_item(&home, "https://v/1", "Clip", "");
    EXPECT_EQ(frame().kind, Action_Kind::None);
    home.search = "smoke";
    // The section buttons sit in the sidebar's first group, under the two project buttons.
    Action presets;
    // Scans down the sidebar in 8-pixel steps, clicking at each height. A click that changes to a
    // section other than Presets is discarded and the scan goes on.
    for (int32_t y = 80; y < 400 && presets.kind == Action_Kind::None; y += 8) {
        frame({.mouse_pos = {100, y}});
        presets = frame({.mouse_pos = {100, y}, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = {100, y}, .released = {tessel::Mouse_Button::Left}});
        if (presets.kind != Action_Kind::None && home.section != Section::Presets) presets = {};
    }
    EXPECT_EQ(presets.kind, Action_Kind::Section_Changed);
    EXPECT_EQ(home.section, Section::Presets);
    // Changing section empties the items and clears the search text.
    EXPECT_TRUE(home.items.empty());
    EXPECT_TRUE(home.search.empty());
}

}  // namespace
}  // namespace tessel_home_screen
