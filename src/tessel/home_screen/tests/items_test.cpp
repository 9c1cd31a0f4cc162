/*
 * Checks the item helpers of the home screen without drawing. These cover names taken from paths,
 * project items added with zero times, many video items added to one arena, natural name order and
 * sorting, and which entries of a feed document become video items. Each test builds its own
 * Context, so no state is shared between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "tessel/home_screen/home_screen.h"

namespace tessel_home_screen {
namespace {

// Folders go, whether they end in / or \, after a drive letter or under a network share, and so
// does a trailing separator. Only the last extension is dropped. Underscores and hyphens become
// spaces, a leading one is dropped, and words are capitalised.
TEST(Home_Items, NamesComeFromTheFileName) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"exe://templates/big_fire.final.fumo", "Big Fire.final"},
        {"/home/u/my_fire-test.fumo", "My Fire Test"},
        {"C:\\shots\\shot_1\\", "Shot 1"},
        {"C:fire.fumo", "Fire"},
        {"\\\\server\\share\\smoke.fumo", "Smoke"},
        {"_leading.fumo", "Leading"},
        {"/p/.fumo", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(item_name_from_path(path), name) << path;
}

TEST(Home_Items, NonProjectItemsHaveNoTimes) {
    Context ctx;
    // Only project items carry times; a template gets 0 for created and modified.
    add_project_item(&ctx, Item_Kind::Template, "exe://templates/big_fire.final.fumo");
    ASSERT_EQ(ctx.items.size(), 1u);
    EXPECT_EQ(ctx.items[0].name, "Big Fire.final");
    EXPECT_EQ(ctx.items[0].target, "exe://templates/big_fire.final.fumo");
    EXPECT_EQ(ctx.items[0].created, 0);
    EXPECT_EQ(ctx.items[0].modified, 0);
}

TEST(Home_Items, AFullArenaNeverLosesAString) {
    Context ctx;
    std::string name(200, 'x');
    // 20000 distinct names of 200 characters each make the arena grow many times. Every earlier
    // string must still read back unchanged afterwards.
    for (int i = 0; i < 20000; ++i) {
        name.replace(0, 5, std::to_string(10000 + i));
        add_youtube_video_item(&ctx, "https://videos.test/" + std::to_string(i), name, "d");
    }
    ASSERT_EQ(ctx.items.size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(ctx.items[i].name.size(), 200u);
        ASSERT_EQ(ctx.items[i].name.substr(0, 5), std::to_string(10000 + i));
        ASSERT_EQ(ctx.items[i].target, "https://videos.test/" + std::to_string(i));
    }
    clear_items(&ctx);
    EXPECT_TRUE(ctx.items.empty());
    add_guided_tours(&ctx);
    // After clear_items the context takes new items again.
    EXPECT_EQ(ctx.items[1].name, "Image Export");
}

// Builds a preset with only a name set, which is all the name comparisons read.
Item named(std::string_view name) { return {Item_Kind::Preset, {}, name, {}, 0, 0}; }

TEST(Home_Items, NamesSortInNaturalOrder) {
    struct Case {
        std::string_view a, b;
        bool a_first, b_first;
    };
    // Each case expects a_first from compare(a, b) and b_first from compare(b, a); when both are
    // false the two names rank equal. Digit runs compare by value ("Shot 9" before "Shot 10", "01"
    // equal to "1"), case is ignored, 1.25 comes before 1.5, and a shorter prefix comes first.
    // With equal numbers, the text after them decides.
    const Case cases[] = {
        {"Shot 9", "Shot 10", true, false},   {"Shot 10", "Shot 100", true, false}, {"a", "a2", true, false},
        {"A", "a", false, false},             {"01", "1", false, false},          {"a 1.25", "a 1.5", true, false},
        {"explosion", "explosion2", true, false}, {"01 b", "1 a", false, true},   // equal numbers: the rest decides
        {"v1.5b", "v1.5a", false, true},     {"", "a", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_by_name(named(c.a), named(c.b)), c.a_first) << c.a << " < " << c.b;
        EXPECT_EQ(compare_by_name(named(c.b), named(c.a)), c.b_first) << c.b << " < " << c.a;
    }
    const std::vector<Item> sorted =
        clone_and_sort_items({named("Shot 100"), named("shot 9"), named("Shot 10")}, Item_Sort_Field::Name, false);
    EXPECT_EQ(sorted[0].name, "shot 9");
    EXPECT_EQ(sorted[2].name, "Shot 100");
    Item old = named("old"), fresh = named("new");
    old.modified = 1, fresh.modified = 2;
    // Descending by modification time puts the larger value, 2, first.
    EXPECT_EQ(clone_and_sort_items({old, fresh}, Item_Sort_Field::Modified_Date, true)[0].name, "new");
}

TEST(Home_Items, FeedDocumentsAddWhatIsWellFormed) {
    struct Case {
        std::string_view json;
        std::vector<std::string_view> names;
    };
    // Only a top-level array adds items. Each entry must be an object with string name, desc and
    // url, and extra keys do not matter. Non-objects, entries lacking a url and entries with a
    // non-string name are skipped. Here a url needs no https form. A document that is not closed,
    // or is empty, adds nothing.
    const Case cases[] = {
        {R"([{"name":"A","desc":"a","url":"https://v/1"},{"name":"B","desc":"b","url":"https://v/2"},
            {"name":"C","desc":"c","url":"https://v/3","extra":1}])",
         {"A", "B", "C"}},
        {R"({"name":"A","desc":"a","url":"https://v/1"})", {}},
        {R"([{"name":"A","desc":"a"},{"name":"B","desc":"b","url":"https://v/2"}])", {"B"}},
        {R"([1, "x", {"name":7,"desc":"a","url":"u"}, {"name":"D","desc":"d","url":"u"}])", {"D"}},
        {R"([{"name":"A","desc":"a","url":"https://v/1"})", {}},  // not closed
        {"", {}},
    };
    for (const Case& c : cases) {
        Context ctx;
        add_feed_items(&ctx, c.json);
        ASSERT_EQ(ctx.items.size(), c.names.size()) << c.json;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(ctx.items[i].name, c.names[i]);
            EXPECT_EQ(ctx.items[i].kind, Item_Kind::Video);
        }
    }
}

}  // namespace
}  // namespace tessel_home_screen
