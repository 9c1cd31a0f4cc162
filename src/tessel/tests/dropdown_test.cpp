/*
 * Tests the searchable dropdown and the preset, stepper and enum dropdowns by scripting whole
 * frames, then reading back the popup window and the draw list. Popup_Frames runs one widget per
 * frame in a 200 px column and feeds it mouse, key and typed-text input. It finds the popup by the
 * id the dropdown derives from its label. Choices are observed through the index the widget writes
 * back, the popup height in rows, the glyph quads inside a rectangle and the count of highlight
 * rectangles.
 */
#include "tessel/dropdown.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

constexpr std::array<std::string_view, 5> NODE_NAMES = {"Simulation", "Smoke", "Shape: Sphere", "Fire", "Camera"};
// A popup of n rows is n * ROW high, and a row's middle lies ROW / 2 below its top.
constexpr int32_t ROW = 26;  // Menu_Item_Height

// Scripted frames of one widget with a popup: `widget` runs in a 200 pixel column and
// returns its result; `typed` is the text of the frame's key presses.
class Popup_Frames {
public:
    explicit Popup_Frames(std::function<uint32_t(Context*)> widget) : widget_(std::move(widget)) {}

    uint32_t frame(Frame_Input input, std::u32string typed = U"") {
        f_.begin(input);
        Context* ctx = f_.ctx();
        // The typed text is set for this frame only and cleared after it, so later frames without
        // typing get none.
        ctx->io.text.assign(typed.begin(), typed.end());
        const Unit column[] = {Unit::px(200)};
        // The single 200 px column is why BUTTON_RECT is 200 wide and BUTTON sits at x 100.
        layout_row(ctx, column, {}, true);
        const uint32_t result = widget_(ctx);
        f_.end();
        ctx->io.text.clear();
        return result;
    }
    // Hover (two frames: the window under the mouse follows a frame late), press and
    // release at the point; the OR of the results.
    uint32_t click(std::array<int32_t, 2> at) {
        // All four results are ORed, so a flag reported on the press frame or on the release frame
        // is seen either way.
        uint32_t r = frame({.mouse_pos = at});
        r |= frame({.mouse_pos = at});
        r |= frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        return r | frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }
    // A press on the button (at the column's top) and its release.
    void press_button() { click(BUTTON); }
    void type(std::string_view letters) {
        for (char c : letters) {
            // Only digits and lower-case letters map to keys. '0' is Key_0, '1' to '9' count up
            // from Key_1, and 'a' to 'z' count up from Key::A, so 'c' is Key::A plus 2. Each
            // letter takes one frame, with the mouse away from the popup.
            const Key key = c >= '0' && c <= '9' ? (c == '0' ? Key::Key_0 : Key(uint16_t(Key::Key_1) + (c - '1')))
                                                 : Key(uint16_t(Key::A) + (c - 'a'));
            frame({.mouse_pos = AWAY, .keys_pressed = {key}}, std::u32string(1, char32_t(c)));
        }
    }
    void key(Key k, std::vector<Modifier_Key> modifiers = {}) {
        frame({.mouse_pos = AWAY, .keys_pressed = {k}, .modifiers = std::move(modifiers)});
    }

    // The popup of the dropdown `label` (its id scope on the stack top), if any.
    const Window* popup(std::string_view label) {
        // No_Create gives null for an id with no window, and open reads that as closed. The label
        // must be the one the widget was given.
        return get_window_by_id(ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, label), "#dropdown"), No_Create);
    }
    bool open(std::string_view label) {
        const Window* w = popup(label);
        return w != nullptr && w->open;
    }
    // The middle of row `row` of the open popup.
    std::array<int32_t, 2> row(std::string_view label, int32_t row) {
        const Rect r = popup(label)->rect;
        // Rows count from the popup's top, and while the search box shows, row 0 is the box. For
        // row 1 the point is 50 px in and 26 + 13 = 39 px down. The popup must exist, since its
        // pointer is used unchecked.
        return {r.x + 50, r.y + row * ROW + ROW / 2};
    }
    // Glyphs drawn in the last frame inside `rect` (icons and window shadows left out).
    int glyphs_in(Rect rect) {
        int n = 0;
        const tessel_renderer::Draw_List& list = *f_.harness().draw_list();
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(list)) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured || p.texture == uint32_t(Texture_Id::Icons) ||
                p.texture == uint32_t(Texture_Id::Shadow))
                continue;
            const auto& q = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(list, p);
            // A quad counts when its left edge and vertical middle fall inside rect.
            n += rect_contains(rect, int32_t(q.position.x), int32_t(q.position.y + q.size.y / 2));
        }
        return n;
    }
    // Rectangles of the keyboard-selection mark drawn in the last frame.
    int marks() {
        int n = 0;
        const Color mark = ctx()->style.color(Color_Id::Widget_Highlight);
        const tessel_renderer::Draw_List& list = *f_.harness().draw_list();
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(list)) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
            const tessel_renderer::Color c = tessel_harness::record_of<tessel_renderer::Rect_Record>(list, p).color;
            n += c.r == mark.r && c.g == mark.g && c.b == mark.b && c.a == mark.a;
        }
        return n;
    }
    Context* ctx() { return f_.ctx(); }

    // BUTTON is the middle of BUTTON_RECT. AWAY lies far outside the column, so key frames hover
    // nothing.
    static constexpr std::array<int32_t, 2> BUTTON{100, 11};
    static constexpr std::array<int32_t, 2> AWAY{700, 700};
    static constexpr Rect BUTTON_RECT{0, 0, 200, 22};

private:
    Window_Frames f_;
    std::function<uint32_t(Context*)> widget_;
};

class Dropdown : public ::testing::Test {
protected:
    // The lambda reads selected and items through this on every frame, so a test can change them
    // between frames and the widget sees the new values.
    Dropdown()
        : p([this](Context* ctx) { return dropdown(ctx, "##nodes", &selected, items, Unit::px(0), Hand_Cursor); }) {}
    // Glyph counts and row positions need a font in slot 0.
    void SetUp() override { ASSERT_TRUE(p.ctx()->style.fonts[0] != nullptr); }
    // Which item each row of the open popup holds, from `first_row` on: every row is tried
    // by reopening the popup, typing `search` and clicking it.
    std::vector<int64_t> rows_after_typing(std::string_view search, int count) {
        std::vector<int64_t> out;
        for (int r = 0; r < count; ++r) {
            // A click on a row chooses it and closes the popup, so each row needs its own pass.
            // Row 0 is skipped because it is the search box.
            p.press_button();
            p.type(search);
            p.click(p.row("##nodes", 1 + r));
            out.push_back(selected);
        }
        return out;
    }
    int64_t selected = 0;
    std::vector<std::string_view> items{NODE_NAMES.begin(), NODE_NAMES.end()};
    Popup_Frames p;
};

TEST_F(Dropdown, OpensOnThePressWithEveryItemAndNoSearchBoxAndASecondPressCloses) {
    p.frame({.mouse_pos = Popup_Frames::BUTTON});
    p.frame({.mouse_pos = Popup_Frames::BUTTON, .pressed = {Mouse_Button::Left}});
    EXPECT_TRUE(p.open("##nodes")) << "open on the press, before the release";
    p.frame({.mouse_pos = Popup_Frames::BUTTON, .released = {Mouse_Button::Left}});
    p.frame({.mouse_pos = Popup_Frames::AWAY});
    ASSERT_TRUE(p.open("##nodes"));
    EXPECT_EQ(p.popup("##nodes")->rect.h, 5 * ROW) << "five rows, no search box";
    p.press_button();
    EXPECT_FALSE(p.open("##nodes"));
}

TEST_F(Dropdown, TypingShowsTheBoxAndTheMatchesBestFirstWithTheSelectionOnTheBest) {
    p.press_button();
    p.type("sm");
    p.frame({.mouse_pos = Popup_Frames::AWAY});
    ASSERT_TRUE(p.open("##nodes"));
    // "sm" matches only Smoke and Simulation, so the popup holds the box and two rows: 3 * 26 = 78
    // px.
    EXPECT_EQ(p.popup("##nodes")->rect.h, 3 * ROW) << "the box and two matches";
    EXPECT_EQ(selected, 1) << "Smoke ranks before Simulation";
    // The popup's first ROW-high band is the search box, and its two glyphs are the typed "s" and
    // "m".
    EXPECT_EQ(p.glyphs_in({0, p.popup("##nodes")->rect.y, 800, ROW}), 2) << "the box holds the typed letters";
    EXPECT_EQ(rows_after_typing("sm", 2), (std::vector<int64_t>{1, 0}));
}

TEST_F(Dropdown, EnterKeepsTheMatchAndClosesButDoesNothingWithoutAMatch) {
    p.press_button();
    // Of the five names only Camera matches "ca", so Enter chooses index 4. "q" matches nothing
    // and leaves the popup open.
    p.type("ca");
    p.key(Key::Return);
    EXPECT_FALSE(p.open("##nodes"));
    EXPECT_EQ(selected, 4);

    p.press_button();
    p.type("q");
    p.key(Key::Return);
    EXPECT_TRUE(p.open("##nodes")) << "no match: Enter changes nothing";
    EXPECT_EQ(selected, 4);
}

TEST_F(Dropdown, UpAndDownWrapAndDoNothingWithAModifier) {
    const struct {
        int64_t from;
        Key key;
        std::vector<Modifier_Key> modifiers;
        int64_t to;
    } cases[] = {
        {4, Key::Down, {}, 0},
        {0, Key::Up, {}, 4},
        {2, Key::Down, {}, 3},
        {2, Key::Down, {Modifier_Key::Shift}, 2},
    };
    // Each case opens the popup, sends one key with the mouse away, then presses the button again
    // to close it before the next case sets selected.
    for (const auto& c : cases) {
        selected = c.from;
        p.press_button();
        p.key(c.key, c.modifiers);
        EXPECT_EQ(selected, c.to) << c.from;
        p.press_button();
    }
}

TEST_F(Dropdown, StepsWithinTheMatchesWhileSearching) {
    p.press_button();
    p.type("sm");
    p.key(Key::Down);
    // With "sm" typed, the matches run Smoke then Simulation and the selection starts on Smoke.
    // Down steps to Simulation, and a second Down wraps back to Smoke.
    EXPECT_EQ(selected, 0) << "from Smoke to Simulation";
    p.key(Key::Down);
    EXPECT_EQ(selected, 1) << "past the last match to the first";
}

TEST_F(Dropdown, AnIndexOutsideTheItemsShowsNothingMarksNoRowAndChoosesAValidIndex) {
    for (const int64_t outside : {int64_t(7), int64_t(-3)}) {
        selected = outside;
        p.ctx()->io.last_key_press_time = p.ctx()->current_time + 1000;  // keyboard use marks the selection
        p.press_button();
        p.frame({.mouse_pos = Popup_Frames::AWAY});
        // An index of 7 or -3 names no item, so the button draws no glyphs and no row gets the
        // highlight mark.
        EXPECT_EQ(p.glyphs_in(Popup_Frames::BUTTON_RECT), 0) << outside;
        EXPECT_EQ(p.marks(), 0) << outside;
        // From an index outside the items, Down lands on 0, and a click on row 2 sets 2 because no
        // search box is shown.
        p.key(Key::Down);
        EXPECT_EQ(selected, 0) << outside;
        selected = outside;
        p.click(p.row("##nodes", 2));
        EXPECT_EQ(selected, 2) << outside;
    }
    // The widget keeps reading items through the fixture, so the next frames run it on an empty
    // list.
    items.clear();
    selected = 0;
    p.press_button();
    p.key(Key::Down);
    p.type("s");
    p.key(Key::Return);
    EXPECT_EQ(selected, 0) << "an empty list leaves the index alone";
}

// The member order follows presets. The button reads Fast when current equals presets[0], and
// Extreme Slow for presets[1].
enum class Quality : int32_t { Fast, Extreme_Slow };
FUMO_ENUM_NAMES(Quality, Fast, Extreme_Slow)

// Padding between the fields: bytes that == does not read.
struct Solver_Controls {
    bool fine = false;
    double omega = 0;
    // The defaulted == compares fine and omega one by one, which the memset check below depends
    // on.
    bool operator==(const Solver_Controls&) const = default;
};

TEST(DropdownPreset, ACustomRecordReadsCustomAndChoosingAPresetReportsChanged) {
    const std::array<Solver_Controls, 2> presets{{{false, 1.0}, {true, 1.9}}};
    Solver_Controls current{true, 1.5};
    Preset_Choice choice;
    // The widget applies the chosen preset itself when Changed comes back, so in the next frame
    // current equals it and the button shows its name.
    Popup_Frames p([&](Context* ctx) {
        choice = dropdown_preset<Quality>(ctx, current, presets);
        if (choice.result & Changed) current = presets[size_t(choice.index)];
        return choice.result;
    });
    const std::string_view id = "#quality_preset";
    p.frame({});
    // {true, 1.5} equals neither preset, so the button shows the six letters of "Custom".
    EXPECT_EQ(p.glyphs_in(Popup_Frames::BUTTON_RECT), 6) << "Custom";
    p.press_button();
    ASSERT_TRUE(p.open(id));
    EXPECT_EQ(p.click(p.row(id, 1)) & Changed, Changed);
    EXPECT_EQ(choice.index, 1);
    EXPECT_EQ(current, presets[1]);
    p.frame({});
    EXPECT_EQ(p.glyphs_in(Popup_Frames::BUTTON_RECT), 12) << "Extreme Slow";

    // Equal fields with other bytes in the padding still match.
    std::memset(static_cast<void*>(&current), 0xAB, sizeof current);
    current.fine = false;
    current.omega = 1.0;
    p.frame({});
    EXPECT_EQ(p.glyphs_in(Popup_Frames::BUTTON_RECT), 4) << "Fast";
}

TEST(DropdownStepper, StepsWrapAndCustomStepsIntoTheList) {
    const std::vector<std::string_view> items{"Low", "Medium", "High"};
    const struct {
        int64_t from;
        bool right;
        int64_t to;
    } cases[] = {{0, false, 2}, {-1, true, 0}, {-1, false, 2}, {2, true, 0}, {1, true, 2}, {7, true, 0}, {7, false, 2}};
    int64_t selected = 0;
    Popup_Frames p([&](Context* ctx) { return dropdown_stepper(ctx, "##quality", &selected, items); });
    for (const auto& c : cases) {
        selected = c.from;
        // x 10 and x 190 are near the left and right ends of the 200 px column. Every step reports
        // Changed, including one from an outside index.
        const uint32_t results = p.click({c.right ? 190 : 10, 11});
        EXPECT_EQ(selected, c.to) << c.from << (c.right ? " right" : " left");
        EXPECT_EQ(results & Changed, Changed) << c.from;
    }
}

TEST(DropdownEnum, NamesReadAsWordsAndAValueThatIsNoMemberStaysUntilChosen) {
    const struct {
        std::string_view member, shown;
    } names[] = {{"Auto_Clamped", "Auto Clamped"}, {"FXAA", "FXAA"}, {"_lead-in", "Lead In"}, {"none", "None"}};
    // Underscores and hyphens become blanks and a leading one is dropped. Each word's first letter
    // is upper-cased, and an all-capitals word stays as it is.
    for (const auto& n : names) EXPECT_EQ(enum_display_name(n.member), n.shown);

    // 9 is no member of Quality. It is kept unchanged and the button draws no text until a row is
    // clicked.
    Quality value = Quality(9);
    Popup_Frames p([&](Context* ctx) { return dropdown_enum(ctx, "##q", &value, Unit::px(0), 0); });
    p.frame({});
    EXPECT_EQ(value, Quality(9));
    EXPECT_EQ(p.glyphs_in(Popup_Frames::BUTTON_RECT), 0);
    p.press_button();
    p.click(p.row("##q", 1));
    EXPECT_EQ(value, Quality::Extreme_Slow);
}

}  // namespace
}  // namespace tessel
