/*
 * Checks that register_icon_table turns a list of named byte blocks into the Icons tables, or
 * stops at the first defect with a message. It also checks that colour names match exactly and
 * that find_icon sizes an icon by the UI scale. make_table builds the input: "aliases.txt" carries
 * the alias text, and every other name shares png_bytes. The cases show filenames of four
 * dot-separated items, such as "a.icon123.100.png": a base name, a colour alias from aliases.txt,
 * a scale and the extension. The PNG data is stored per scale under the base name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/icons.h"

namespace tessel {
namespace {

// Shared by every icon file, so the success test can compare addresses to see that the table
// refers to these bytes.
const uint8_t png_bytes[] = {1, 2, 3};

// Files of the given names; "aliases.txt" holds `aliases`, which must outlive them.
std::vector<Icon_File> make_table(const std::string& aliases, const std::vector<std::string_view>& names) {
    std::vector<Icon_File> files;
    for (std::string_view name : names) {
        // Only the exact name gets the alias text; any other name, a repeated one included, gets
        // png_bytes.
        if (name == "aliases.txt")
            files.push_back({name, {reinterpret_cast<const uint8_t*>(aliases.data()), aliases.size()}});
        else
            files.push_back({name, png_bytes});
    }
    return files;
}

// The second case has no aliases.txt and still reports the duplicate, so duplicates are found
// before the missing file. "a.icon123.100.png" and "a.disk.100.png" clash because both give base
// name "a" at scale 100, even with different aliases. The colour case fails on lowercase "icon2".
// The filename cases fail on five items and on three items.
TEST(Icon_Set, DefectsStopWithTheirMessage) {
    struct Case {
        std::string aliases;
        std::vector<std::string_view> names;
        std::string message;
    };
    // An alias followed by exactly three colour names.
    const std::string good = "icon123 Icon1 Icon2 Icon3\n";
    const std::vector<Case> cases = {
        {good, {"aliases.txt", "a.icon123.100.png", "a.icon123.100.png"},
         "Duplicate icon names: a.icon123.100.png and a.icon123.100.png"},
        {good, {"a.icon123.100.png", "b.icon123.250.png", "a.disk.100.png"},
         "Duplicate icon names: a.icon123.100.png and a.disk.100.png"},
        {good, {"a.icon123.100.png"}, "Missing aliases.txt"},
        {"icon123 Icon1 Icon2\n", {"aliases.txt"}, "aliases.txt line with fewer than 4 items"},
        {"icon123 Icon1 Icon2 Icon3 Icon1\n", {"aliases.txt"}, "aliases.txt line with more than 4 items"},
        {"icon123 Icon1 icon2 Icon3", {"aliases.txt"}, "Invalid Color_Id: icon2"},
        {good, {"aliases.txt", "a.b.icon123.100.png"}, "Bad number of items in filename: a.b.icon123.100.png"},
        {good, {"aliases.txt", "a.100.png"}, "Bad number of items in filename: a.100.png"},
        {good, {"aliases.txt", "a.disk.100.png"}, "Invalid color alias in file a.disk.100.png: disk"},
        {good, {"aliases.txt", "a.icon123.200.png"}, "Invalid scale in file a.icon123.200.png: 200"},
    };
    for (const Case& c : cases) {
        Icons icons;
        // A fresh Icons for each case, so no entry from an earlier case can cause or hide a
        // duplicate.
        std::optional<std::string> error = register_icon_table(&icons, make_table(c.aliases, c.names));
        // On failure this prints the message the case expected.
        ASSERT_TRUE(error.has_value()) << c.message;
        EXPECT_EQ(*error, c.message);
    }
}

// The alias text mixes "\r\n", tabs, runs of spaces, an empty line and a whitespace-only line, and
// ends without a newline. All of this must parse. The "unused" alias matches no file and is still
// accepted.
TEST(Icon_Set, RegistersBothScalesColoursAndSecondLayers) {
    const std::string aliases =
        "icon123 Icon1 Icon2 Icon3\r\ndisk\t Icon_Disk  Icon_Disk\tIcon_Disk \r\n\n   \r\nunused White White White";
    std::vector<Icon_File> files = make_table(aliases, {"aliases.txt", "add_button.icon123.100.png", "add_button.icon123.250.png", "disk_small.disk.100.png",
                 "disk_small2.disk.100.png", "home_screen_play_layer2.icon123.100.png"});
    Icons icons;
    ASSERT_EQ(register_icon_table(&icons, files), std::nullopt);

    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x100)].count("add_button"), 1u);
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x250)].count("add_button"), 1u);
    // Compares pointers: the stored span must start at png_bytes itself.
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x100)]["add_button"].data(), png_bytes);  // referenced
    EXPECT_EQ(icons.colors["add_button"], (std::array{Color_Id::Icon1, Color_Id::Icon2, Color_Id::Icon3}));
    EXPECT_EQ(icons.colors["disk_small"], (std::array{Color_Id::Icon_Disk, Color_Id::Icon_Disk, Color_Id::Icon_Disk}));
    // "disk_small2" is recorded as the second layer of "disk_small"; names without such a partner
    // map to "".
    EXPECT_EQ(icons.layer2["disk_small"], "disk_small2");
    EXPECT_EQ(icons.layer2["add_button"], "");
    EXPECT_EQ(icons.layer2["home_screen_play_layer2"], "");
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x100)].count("home_screen_play_layer2"), 1u);
    // The alias file itself is never registered as an icon.
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x100)].count("aliases"), 0u);
}

TEST(Icon_Set, ColourNamesMatchExactly) {
    EXPECT_EQ(color_string_to_id("Accent"), Color_Id::Accent);
    EXPECT_EQ(color_string_to_id("Node_Camera"), Color_Id::Node_Camera);
    // Case differs and the name is rejected; the empty string is rejected too.
    EXPECT_EQ(color_string_to_id("accent"), std::nullopt);
    EXPECT_EQ(color_string_to_id(""), std::nullopt);
}

// The icon has a 16-pixel texture at x100 and a 40-pixel one at x250, and find_icon must return
// the side for the current style scale.
TEST(Icon_Set, SizeFollowsTheUiScale) {
    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    ctx->icons.texture_data[size_t(Icon_Scale::x100)]["a"].size = {16, 16};
    ctx->icons.texture_data[size_t(Icon_Scale::x250)]["a"].size = {40, 40};
    struct Case {
        double scale;
        int32_t side;
    };
    // At 0.8 both textures give 12.8 pixels (16 × 0.8 or 40 × 0.8 / 2.5), and 12 is expected, so
    // the result is not rounded to nearest.
    for (Case c : {Case{1.0, 16}, Case{0.8, 12}, Case{1.25, 20}, Case{2.5, 40}}) {
        ctx->style.scale = c.scale;
        EXPECT_EQ(find_icon(ctx, "a").size, (std::array{c.side, c.side})) << c.scale;
    }
    // An unknown name gives a zero size and an empty id rather than failing.
    EXPECT_EQ(find_icon(ctx, "nothing").size, (std::array{0, 0}));
    EXPECT_EQ(find_icon(ctx, "nothing").id, "");
}

}  // namespace
}  // namespace tessel
