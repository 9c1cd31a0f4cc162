/*
 * Drives the key editor alone, frame by frame, through Editor_Frames: each run draws it, keeps its
 * rectangle, and reads back the selected key index it stores under "##color_gradient_ctx" inside
 * its label's id scope. The bar is the rectangle's upper half and the handles sit below it, so the
 * tests aim presses, drags and right presses at fractions of the bar's width. They also send
 * Delete, Ctrl+C and Ctrl+V, then check the keys' positions and colours, the selection, and the
 * texture cache's row.
 */
#include "tessel/color_gradient/key_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/context.h"
#include "tessel/color_gradient/texture_cache.h"
#include "tessel/color_gradient/tests/editor_frames.h"
#include "tessel/layout.h"

namespace tessel_color_gradient {
namespace {

using color_gradient::Color_Gradient;
using color_gradient::Key;
using color_gradient::RGBA;
using tessel::Modifier_Key;

constexpr Modifier_Key CTRL = Modifier_Key::Ctrl;

std::vector<double> positions(const Color_Gradient& g) {
    std::vector<double> out;
    for (const Key& k : g.keys) out.push_back(k.position);
    return out;
}

// Key i gets red channel i/8, so a key can still be told apart after a menu entry reorders the
// array.
Color_Gradient keys_at(std::vector<double> at) {
    Color_Gradient g;
    for (size_t i = 0; i < at.size(); ++i) g.keys.push_back({{double(i) / 8, 0.25, 0.5, 1}, at[i]});
    return g;
}

class Key_Editor : public Editor_Frames {
protected:
    void run() override {
        // The queued zero-width rectangle makes the editor's bar width 0, which
        // ABarWithoutWidthAddsAndMovesNothing asserts through bar().w.
        if (zero_width) tessel::queue_rect(ctx(), {100, 100, 0, 22});
        color_gradient(ctx(), "##g", &gradient, &config);
        editor = ctx()->last_rect;
        tessel::push_id_raw(ctx(), "##g");
        // The state is read in the same id scope as the editor's label so that get_id finds the
        // editor's own entry.
        const tessel::Basic stored = tessel::get_state(ctx(), tessel::get_id(ctx(), "##color_gradient_ctx"), {});
        tessel::pop_id(ctx());
        selected = std::get<int64_t>(stored);
    }
    // The editor is twice the Height size (bar and handles), so the bar is its upper half.
    Rect bar() const { return {editor.x, editor.y, editor.w, editor.h / 2}; }
    // A point on the bar's upper half, above the handles, at position p.
    Pos on_bar(double p) const { return {bar().x + int32_t(p * bar().w), bar().y + 3}; }
    // A point on the handle of the key at position p, below the bar.
    Pos on_handle(double p) const { return {bar().x + int32_t(p * bar().w), bar().y + bar().h + 4}; }
    void start() { frame(); }

    Color_Gradient gradient;
    tessel::Color_Picker_Config config;
    Rect editor;
    // -2 is neither a key index nor -1, the value for no selection, so a run that never read the
    // state shows up.
    int64_t selected = -2;
    bool zero_width = false;
};

TEST_F(Key_Editor, AnEmptyGradientIsShownBlackToWhiteInTheSameFrame) {
    frame();
    ASSERT_EQ(gradient.keys.size(), 2u);
    EXPECT_EQ(gradient.keys[0].color, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(gradient.keys[1].position, 1);
    const Texture_Cache* cache = texture_cache(ctx());
    const auto hit = std::find_if(cache->slots.begin(), cache->slots.end(),
                                  [&](const Texture_Slot& s) { return s.hash == gradient_hash(gradient); });
    ASSERT_NE(hit, cache->slots.end()) << "the drawn row is the default gradient's";
    // Each cache row holds TEXTURE_SIZE pixels of 4 bytes, so the slot's index picks the bytes of
    // the drawn row.
    const uint8_t* row = cache->pixels.data.data() + (hit - cache->slots.begin()) * TEXTURE_SIZE * 4;
    EXPECT_EQ(row[0], 0);
    // Offset 4*511 is the first byte of pixel 511, which must be near white.
    EXPECT_GE(row[4 * 511], 254) << "white, truncated";
    EXPECT_EQ(editor.h, 2 * ctx()->style.size(tessel::Size_Id::Height)) << "bar and handles";
}

TEST_F(Key_Editor, APressOnTheBarAddsTheColourThereButNotOnAKeysPlace) {
    start();
    press(on_bar(0.5));
    ASSERT_EQ(gradient.keys.size(), 3u);
    // The new key is appended as index 2, after the two default keys at 0 and 1.
    const double p = gradient.keys[2].position;
    // The tolerance covers on_bar's integer truncation of 0.5 times the bar width.
    EXPECT_NEAR(p, 0.5, 2.0 / bar().w);
    EXPECT_NEAR(gradient.keys[2].color[0], p, 1e-9) << "black to white gives grey p at p";
    EXPECT_EQ(selected, 2);
    frame({.mouse_pos = on_bar(0.5), .released = {Mouse_Button::Left}});

    // This press lands on the key just added at the same spot, so it adds nothing and keeps key 2
    // selected.
    press(on_bar(0.5));  // exactly on the new key's place
    EXPECT_EQ(gradient.keys.size(), 3u);
    EXPECT_EQ(selected, 2) << "the selection stays";
}

TEST_F(Key_Editor, PressesElsewhereInTheWindowDeselectButNotInsideThePicker) {
    gradient = keys_at({0.1, 0.9});
    start();
    press(on_handle(0.1));
    EXPECT_EQ(selected, 0);
    frame({.mouse_pos = on_handle(0.1), .released = {Mouse_Button::Left}});

    // "Change Color" in the handle's menu opens the picker; a press inside it keeps the key.
    press(on_handle(0.1), Mouse_Button::Right);
    frame({.mouse_pos = on_handle(0.1), .released = {Mouse_Button::Right}});
    ASSERT_TRUE(choose(0)) << "Change Color";
    frame();
    // The picker's window only takes its size a frame after opening, hence the second frame before
    // the lookup.
    frame();  // the picker's window takes its size

    const std::optional<Rect> copy = find("home_screen_copy");
    ASSERT_TRUE(copy) << "the picker is open";
    press(middle(*copy));
    EXPECT_EQ(selected, 0);
    frame({.mouse_pos = middle(*copy), .released = {Mouse_Button::Left}});

    // Empty space of the editor's window: below the bar, between the handles.
    press({bar().x + bar().w / 2, bar().y + bar().h + 8});
    EXPECT_EQ(selected, -1);
}

TEST_F(Key_Editor, ADoubleClickOnAHandleOpensThePicker) {
    gradient = keys_at({0.1, 0.9});
    start();
    click(on_handle(0.9));
    frame();
    frame();
    EXPECT_FALSE(find("home_screen_copy")) << "a single click opens nothing";
    // double_click sets click_count to 2 for the second press, which opens the picker on handle 1.
    double_click(on_handle(0.9));
    frame();
    frame();  // the picker's window takes its size
    EXPECT_TRUE(find("home_screen_copy")) << "the picker is open";
    EXPECT_EQ(selected, 1);
}

TEST_F(Key_Editor, AHandleDraggedPastEitherEndStopsThere) {
    gradient = keys_at({0.2, 0.8});
    start();
    press(on_handle(0.2));
    for (int32_t x : {bar().x - 300, bar().x + bar().w / 4, bar().x + bar().w + 300}) {
        // Holding the button drags key 0 to x-300, then a quarter along, then 300 past the end;
        // positions clamp to 0 and 1.
        frame({.mouse_pos = {x, bar().y + 30}, .down = {Mouse_Button::Left}});
        if (x < bar().x) EXPECT_EQ(gradient.keys[0].position, 0);
    }
    EXPECT_EQ(gradient.keys[0].position, 1);
    // Key 0 now sits at 1, past key 1, yet the array order stays as it was.
    EXPECT_EQ(gradient.keys[1].position, 0.8) << "keys are not re-sorted";
}

TEST_F(Key_Editor, TheBarsMenuReordersTheKeys) {
    struct Case {
        std::vector<double> before;
        size_t entry;  // Reset, Sort By Luminance, Hue, Saturation, Equally Distribute, Shuffle, Reverse
        std::vector<double> after;  // in array order
    };
    const Case cases[] = {
        {{0.9, 0.1, 0.5}, 4, {0, 0.5, 1}},
        {{0.2, 0.7}, 6, {0.8, 0.30000000000000004}},
    };
    for (const Case& c : cases) {
        gradient = keys_at(c.before);
        start();
        press(on_bar(0.45), Mouse_Button::Right);
        frame({.mouse_pos = on_bar(0.45), .released = {Mouse_Button::Right}});
        ASSERT_TRUE(choose(c.entry)) << c.entry;
        EXPECT_EQ(positions(gradient), c.after) << c.entry;
        frame();
        // A choice must also close the menu, so the next frame draws no rows of menu item height.
        EXPECT_EQ(menu_entries().size(), 0u) << "choosing closes the menu";
        if (c.entry == 4)
            EXPECT_EQ(gradient.keys[0].color[0], 1.0 / 8) << "the key that sat at 0.1 comes first";
    }
}

TEST_F(Key_Editor, OneKeyOffersOnlyResetAndResetRestoresTheDefaultsNextFrame) {
    gradient = keys_at({0.3});
    start();
    press(on_bar(0.8), Mouse_Button::Right);
    frame({.mouse_pos = on_bar(0.8), .released = {Mouse_Button::Right}});
    frame();
    // At most two rows of menu item height: the Reset entry and its menu window.
    EXPECT_LE(menu_entries().size(), 2u) << "only Reset, in its menu window";
    ASSERT_TRUE(choose(0));
    // Reset empties the keys; the black-to-white defaults only appear when the next frame draws
    // the editor.
    EXPECT_TRUE(gradient.keys.empty());
    frame();
    EXPECT_EQ(positions(gradient), (std::vector<double>{0, 1}));
}

TEST_F(Key_Editor, ShuffleWithTheSameSeedGivesTheSameOrder) {
    std::vector<std::vector<double>> reds;
    for (int run = 0; run < 2; ++run) {
        gradient = keys_at({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7});
        start();
        press(on_bar(0.95), Mouse_Button::Right);
        frame({.mouse_pos = on_bar(0.95), .released = {Mouse_Button::Right}});
        // Seeded after the menu opens and before the choice, so both runs shuffle from the same
        // random state.
        runtime::context().random.seed(1234);
        ASSERT_TRUE(choose(5)) << "Shuffle";
        std::vector<double> red;
        for (const Key& k : gradient.keys) red.push_back(k.color[0]);
        reds.push_back(red);
        // Shuffle also spaces the 8 keys evenly at i/7, whatever the order of their colours.
        EXPECT_EQ(positions(gradient), (std::vector<double>{0, 1.0 / 7, 2.0 / 7, 3.0 / 7, 4.0 / 7, 5.0 / 7, 6.0 / 7, 1}));
    }
    EXPECT_EQ(reds[0], reds[1]);
    std::vector<double> sorted = reds[0];
    std::sort(sorted.begin(), sorted.end());
    // With seed 1234 the red channels are out of order, so the shuffle did move some key.
    EXPECT_NE(reds[0], sorted) << "seed 1234 moves some key";
    EXPECT_EQ(sorted, (std::vector<double>{0, 1.0 / 8, 2.0 / 8, 3.0 / 8, 4.0 / 8, 5.0 / 8, 6.0 / 8, 7.0 / 8}));
}

TEST_F(Key_Editor, DeleteMovesTheLastKeyIntoTheSlotAndTheOnlyKeyLeavesTheDefaults) {
    gradient = keys_at({0.1, 0.5, 0.9});
    start();
    press(on_handle(0.5));
    frame({.mouse_pos = on_handle(0.5), .released = {Mouse_Button::Left}});
    // Shift+Delete is ignored, since Delete works only with no modifiers.
    keys({tessel::Key::Delete}, {Modifier_Key::Shift});
    EXPECT_EQ(gradient.keys.size(), 3u) << "Delete needs no modifiers";
    keys({tessel::Key::Delete});
    // Deleting key 1 of three moves the last key, at 0.9, into slot 1, giving {0.1, 0.9}, and
    // clears the selection.
    EXPECT_EQ(positions(gradient), (std::vector<double>{0.1, 0.9}));
    EXPECT_EQ(selected, -1);

    gradient = keys_at({0.4});
    start();
    press(on_handle(0.4));
    frame({.mouse_pos = on_handle(0.4), .released = {Mouse_Button::Left}});
    keys({tessel::Key::Delete});
    EXPECT_TRUE(gradient.keys.empty());
    frame();
    EXPECT_EQ(positions(gradient), (std::vector<double>{0, 1}));
}

TEST_F(Key_Editor, CtrlCAndCtrlVCarryTheSelectedKeysColourAsHexText) {
    gradient = {color_gradient::Color_Space::sRGB, {{{1, 0.5, 0, 0.25}, 0.5}, {{0, 0, 1, 1}, 1}}};
    start();
    press(on_handle(0.5));
    frame({.mouse_pos = on_handle(0.5), .released = {Mouse_Button::Left}});
    keys({tessel::Key::C}, {CTRL});
    // Red 1 gives ff, green 0.5 gives 255 x 0.5 = 127.5, truncated to 127 (7f), and alpha 0.25 is
    // left out of the text.
    EXPECT_EQ(platform.clipboard, "#ff7f00");

    struct Case {
        std::string text;
        RGBA after;
    };
    const RGBA orange{1, 0.5, 0, 0.25}, green{0, 1, 0, 0.25};
    // Five digits, a non-hex "g" and a doubled "#" are rejected; six hex digits with or without
    // "#", in either case, give green, and the key keeps its alpha 0.25.
    const Case cases[] = {{"#00ff0", orange}, {"00fg00", orange}, {"##00ff0", orange},
                          {"00ff00", green},  {"#00FF00", green}};
    for (const Case& c : cases) {
        gradient.keys[0].color = orange;
        platform.clipboard = c.text;
        // Ctrl+Shift+V must do nothing; only Ctrl alone pastes.
        keys({tessel::Key::V}, {CTRL, Modifier_Key::Shift});
        EXPECT_EQ(gradient.keys[0].color, orange) << "only exactly Ctrl";
        keys({tessel::Key::V}, {CTRL});
        EXPECT_EQ(gradient.keys[0].color, c.after) << c.text;
    }
    EXPECT_EQ(gradient.keys[1].color, (RGBA{0, 0, 1, 1})) << "only the selected key";
}

TEST_F(Key_Editor, AFullGradientTakesNoMoreKeys) {
    // The gradient already holds max_keys keys, so a press on the bar must add none.
    gradient.keys.resize(color_gradient::max_keys, {{0.5, 0.5, 0.5, 1}, 0.25});
    start();
    press(on_bar(0.7));
    EXPECT_EQ(gradient.keys.size(), color_gradient::max_keys);
}

TEST_F(Key_Editor, ABarWithoutWidthAddsAndMovesNothing) {
    zero_width = true;
    gradient = keys_at({0.5, 1});
    start();
    ASSERT_EQ(bar().w, 0);
    // With no width, neither a press on the bar nor a drag of the handle at 0 changes any
    // position.
    press({bar().x, bar().y + 3});
    press(on_handle(0));
    frame({.mouse_pos = {bar().x + 50, bar().y + 30}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {bar().x - 50, bar().y + 30}, .down = {Mouse_Button::Left}});
    EXPECT_EQ(positions(gradient), (std::vector<double>{0.5, 1}));
}

}  // namespace
}  // namespace tessel_color_gradient
