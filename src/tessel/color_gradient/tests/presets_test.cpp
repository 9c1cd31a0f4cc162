/*
 * Drives the full editor with its presets through Editor_Frames, on the painted Fake_Screen and
 * the fake click capture. Each run keeps the File_Action it returns in `actions` and may push a
 * smaller Height around the call so that many swatches fit. Controls are found by their lookup
 * strings ("color_picker", "add_button"), by fixed widths, or as the drawn gradient rows, which
 * come in the order editor bar, user presets, factory presets. The tests cover the eyedropper,
 * replacing the gradient from a preset, deleting and adding presets, the preset limit, the texture
 * cache and the file action codes.
 */
#include "tessel/color_gradient/presets.h"

#include <gtest/gtest.h>

#include "tessel/color_gradient/factory_presets.h"
#include "tessel/color_gradient/tests/editor_frames.h"
#include "tessel/color_gradient/texture_cache.h"
#include "tessel/draw.h"
#include "tessel/style_stack.h"

namespace tessel_color_gradient {
namespace {

using color_gradient::Color_Gradient;
using color_gradient::Color_Space;
using color_gradient::Key;
using color_gradient::RGBA;

const std::array<uint8_t, 3> RED{255, 0, 0}, BLUE{0, 0, 255};

class Presets : public Editor_Frames {
protected:
    void run() override {
        // Pushed just before and popped just after the call, so the size only reaches the editor.
        if (swatch_height != 0) tessel::push_size(ctx(), tessel::Size_Id::Height, tessel::Unit::px(-swatch_height));
        action = color_gradient_with_presets(ctx(), "##editor", &gradient, &presets, &config);
        actions.push_back(action);
        if (swatch_height != 0) tessel::pop_size(ctx());
    }
    // The eyedropper's click, then the frame in which the captured line arrives.
    void drop_line(Pos from, Pos to) {
        // The click is set before the button is pressed; capture_global_click copies it in, and
        // Editor_Frames::frame makes it complete for the frame after.
        platform.click = tessel::Global_Mouse_Click{.pressed_pos = from, .released_pos = to};
        frame();
        const std::optional<Rect> button = find("color_picker");
        ASSERT_TRUE(button);
        click(middle(*button));
        frame();
    }
    std::vector<double> positions() const {
        std::vector<double> out;
        for (const Key& k : gradient.keys) out.push_back(k.position);
        return out;
    }

    Color_Gradient gradient;
    std::vector<Color_Gradient> presets;
    tessel::Color_Picker_Config config;
    File_Action action = File_Action::None;
    std::vector<File_Action> actions;
    int32_t swatch_height = 0;  // pixels; 0 keeps the style's
};

TEST_F(Presets, TheEyedropperKeepsTheEndsOfEachFlatRun) {
    struct Case {
        const char* what;
        Pos from, to;
        std::vector<double> positions;
        std::vector<RGBA> colors;
    };
    // Red left of x = 500, blue from there on.
    screen.rgb_at = [](std::array<int64_t, 2> p) { return p[0] < 500 ? RED : BLUE; };
    // The screen's bytes 255 and 0 read as channel values 1 and 0.
    const RGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const Case cases[] = {
        {"uniform", {100, 40}, {400, 300}, {0, 1}, {red, red}},
        {"two runs", {340, 10}, {650, 10}, {0, 15.0 / 31, 16.0 / 31, 1}, {red, red, blue, blue}},
        {"right to left", {650, 10}, {340, 10}, {0, 15.0 / 31, 16.0 / 31, 1}, {blue, blue, red, red}},
    };
    for (const Case& c : cases) {
        // Set to HSV so the test can check that the eyedropper changes the keys only.
        gradient = {Color_Space::HSV, {}};
        drop_line(c.from, c.to);
        EXPECT_EQ(positions(), c.positions) << c.what;
        for (size_t i = 0; i < std::min(c.colors.size(), gradient.keys.size()); ++i)
            EXPECT_EQ(gradient.keys[i].color, c.colors[i]) << c.what << " key " << i;
        EXPECT_EQ(gradient.color_space, Color_Space::HSV) << "the colour space stays";
    }
}

TEST_F(Presets, AFailedScreenReadOrNoCaptureLeavesTheGradient) {
    gradient = {Color_Space::sRGB, {{{0.2, 0.3, 0.4, 1}, 0.3}}};
    const Color_Gradient before = gradient;
    screen.readable = false;
    // An unreadable screen fails the whole read, so no key changes.
    drop_line({10, 10}, {300, 10});
    EXPECT_EQ(gradient.keys.size(), before.keys.size());
    EXPECT_EQ(gradient.keys[0].color, before.keys[0].color);

    screen.readable = true;
    // With no click to bring, the capture never marks _ready, and the key at 0.3 must stay.
    platform.click.reset();  // the capture was cancelled
    frame();
    click(middle(*find("color_picker")));
    frame();
    EXPECT_EQ(gradient.keys[0].position, 0.3);
}

TEST_F(Presets, UserPresetsReplaceTheGradientAndADeletionKeepsTheOrder) {
    for (int i = 0; i < 4; ++i)
        presets.push_back({Color_Space(i % 5), {{{i / 4.0, 0, 0, 1}, 0}, {{0, 0, 1, 1}, double(i + 1) / 8}}});
    frame();
    // The editor's bar, then the user presets, then the factory grid.
    ASSERT_EQ(gradients.size(), 1 + 4 + factory_presets.size());
    const std::vector<Rect> swatches(gradients.begin() + 1, gradients.begin() + 5);

    click(middle(swatches[2]));
    EXPECT_EQ(gradient.color_space, Color_Space(2));
    ASSERT_EQ(gradient.keys.size(), 2u);
    EXPECT_EQ(gradient.keys[1].position, 3.0 / 8);
    // Editing the gradient after the click must leave preset 2 untouched, showing the gradient
    // took a copy.
    gradient.keys[0].position = 0.9;
    EXPECT_EQ(presets[2].keys[0].position, 0) << "the preset keeps its own keys";

    press(middle(swatches[1]), Mouse_Button::Right);
    frame({.mouse_pos = middle(swatches[1]), .released = {Mouse_Button::Right}});
    // Deleting swatch 1 leaves the presets whose second keys sit at 1/8, 3/8 and 4/8, in their old
    // order.
    ASSERT_TRUE(choose(0)) << "Delete";
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].keys[1].position, 1.0 / 8);
    EXPECT_EQ(presets[1].keys[1].position, 3.0 / 8);
    EXPECT_EQ(presets[2].keys[1].position, 4.0 / 8);

    frame();
    click(middle(*find("add_button")));
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[3].keys[0].position, 0.9) << "a copy of the edited gradient";
}

TEST_F(Presets, APresetEditedInPlaceIsDrawnFromItsNewKeys) {
    presets.assign(2, Color_Gradient{Color_Space::sRGB, {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}});
    frame();
    const Texture_Cache* cache = texture_cache(ctx());
    presets[1].keys[1].color = {0, 1, 0, 1};
    // The cache is keyed by gradient_hash, so the edited preset's new hash has no row until the
    // next frame draws it.
    EXPECT_FALSE(cache->rows.contains(gradient_hash(presets[1])));
    frame();
    EXPECT_TRUE(cache->rows.contains(gradient_hash(presets[1])));
    EXPECT_TRUE(cache->rows.contains(gradient_hash(presets[0])));
}

TEST_F(Presets, FourHundredPresetsHideTheAddButtonAndItsTooltip) {
    swatch_height = 8;  // so that 40 rows fit the window
    // 399 presets, one short of MAX_USER_PRESETS, so the add button still shows.
    presets.assign(MAX_USER_PRESETS - 1, Color_Gradient{Color_Space::sRGB, {{{1, 1, 1, 1}, 0}}});
    frame();
    const std::optional<Rect> add = find("add_button");
    ASSERT_TRUE(add) << "399 leave room for one more";
    const auto tooltip_open = [&] {
        for (const auto& [id, w] : ctx()->window_state)
            if (w->open && w->z_index == tessel::TOOLTIP_Z_INDEX && w->last_update_frame == ctx()->current_frame)
                return true;
        return false;
    };
    // The pointer rests on the add button's place until a tooltip would show.
    const auto rest_on_add = [&] {
        hover(middle(*add));
        // dt of a whole second lets the hover time pass the tooltip delay.
        frame({.mouse_pos = middle(*add), .dt = 1.0});
    };
    rest_on_add();
    ASSERT_TRUE(tooltip_open()) << "399: the add button's tooltip shows";
    click(middle(*add));
    // The click brings the list to exactly 400, after which neither the button nor its tooltip may
    // appear.
    ASSERT_EQ(presets.size(), MAX_USER_PRESETS);
    rest_on_add();
    EXPECT_FALSE(find("add_button"));
    EXPECT_FALSE(tooltip_open());
}

TEST_F(Presets, FactoryPresetsReplaceTheGradient) {
    ASSERT_GE(factory_presets.size(), 10u);
    frame();
    ASSERT_EQ(gradients.size(), 1 + factory_presets.size());
    // With no user presets the row after the editor's bar is factory preset 0.
    const std::optional<Rect> first = gradients[1];
    click(middle(*first));
    EXPECT_EQ(gradient.keys.size(), factory_presets[0].keys.size());
    EXPECT_EQ(gradient.keys.back().color, factory_presets[0].keys.back().color);
}

TEST_F(Presets, FileActionsReturnTheirCodes) {
    frame();
    // The Import and Export buttons are picked out by their fixed widths.
    const std::optional<Rect> import = rect_of_width(58), exporting = rect_of_width(68);
    ASSERT_TRUE(import && exporting);
    click(middle(*import));
    EXPECT_NE(std::find(actions.begin(), actions.end(), File_Action::Import), actions.end());
    // Export opens a menu whose entry 0 is "fumocg" and entry 1 is PNG.
    for (size_t entry : {0, 1}) {  // "fumocg", "PNG"
        frame();
        press(middle(*exporting));
        frame({.mouse_pos = middle(*exporting), .released = {Mouse_Button::Left}});
        actions.clear();
        ASSERT_TRUE(choose(entry)) << entry;
        const File_Action want = entry == 1 ? File_Action::Export_Png : File_Action::Export_Fumocg;
        EXPECT_NE(std::find(actions.begin(), actions.end(), want), actions.end()) << entry;
        // The export choice must not also report Import in any frame.
        EXPECT_EQ(std::count(actions.begin(), actions.end(), File_Action::Import), 0);
    }
}

}  // namespace
}  // namespace tessel_color_gradient
