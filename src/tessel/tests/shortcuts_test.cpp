/*
 * Tests key strokes from text to binding to firing, and the queue of performed commands. Strokes
 * parse from "+"-joined text with modifiers in any order and case, display in a fixed modifier
 * order, and a second binding of the same stroke replaces the first. In the context, key events
 * are gathered in the io, and init_shortcuts turns them into performed commands at each frame
 * begin; shortcut_performed reads a command and consumes it. The fixture's next_frame resets
 * input, advances current_frame and runs init_shortcuts, which is also where unread commands age
 * out.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/dropdown.h"
#include "tessel/input.h"
#include "tessel/shortcuts.h"

namespace tessel {
namespace {

// Modifier names match in any case and order, an unknown word such as "foo" is skipped, words
// after the key are ignored, "-" names the Minus key, and text with no key, an empty text or
// "ctrl++" gives no stroke.
TEST(Shortcuts, KeyStrokeTextParses) {
    const Modifiers ctrl = set_of(Modifier_Key::Ctrl);
    const Modifiers ctrl_shift = set_of(Modifier_Key::Ctrl, Modifier_Key::Shift);
    struct Case {
        std::string_view text;
        std::optional<Key_Stroke> stroke;
    };
    const Case cases[] = {
        {"ctrl+shift+s", Key_Stroke{ctrl_shift, Key::S}},
        {"Shift+Ctrl+S", Key_Stroke{ctrl_shift, Key::S}},
        {"ctrl+foo+s", Key_Stroke{ctrl, Key::S}},
        {"ctrl+s+x", Key_Stroke{ctrl, Key::S}},
        {"ctrl+-", Key_Stroke{ctrl, Key::Minus}},
        {"ctrl+keypad_add", Key_Stroke{ctrl, Key::Kp_Add}},
        {"`", Key_Stroke{{}, Key::Grave_Accent}},
        {"ctrl+shift", std::nullopt},
        {"", std::nullopt},
        {"ctrl++", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_key_stroke(c.text), c.stroke) << c.text;
}

// Modifiers print in one fixed order whatever order the set was built in, and a key name has only
// its first letter capitalised.
TEST(Shortcuts, DisplayFormOrdersModifiersAndCapitalises) {
    EXPECT_EQ(key_stroke_to_string({set_of(Modifier_Key::Shift, Modifier_Key::Ctrl), Key::S}), "Ctrl+Shift+S");
    EXPECT_EQ(key_stroke_to_string({set_of(Modifier_Key::Shift, Modifier_Key::Super, Modifier_Key::Alt), Key::F5}),
              "Alt+Super+Shift+F5");
    EXPECT_EQ(key_stroke_to_string({{}, Key::Page_Up}), "Pageup");
    EXPECT_EQ(key_stroke_to_string({{}, Key::Kp_Add}), "Keypad_add");
}

// "CTRL+S" is the same stroke as "ctrl+s", so it replaces that binding; "ctrl+nothing" has no key
// and is not registered at all, leaving one entry.
TEST(Shortcuts, RebindingAKeyStrokeReplacesItsCommand) {
    Shortcuts shortcuts;
    add_shortcut(&shortcuts, "ctrl+s", "project-save");
    add_shortcut(&shortcuts, "CTRL+S", "project-save-as");
    add_shortcut(&shortcuts, "ctrl+nothing", "lost");
    ASSERT_EQ(shortcuts.registered.size(), 1u);
    EXPECT_EQ(shortcuts.registered[0].command, "project-save-as");
}

// The left key of a modifier: keys 1 to 4 are the left Ctrl, Shift, Alt and Super.
Key left_key(Modifier_Key m) { return Key(uint16_t(m) + 1); }

struct Frame_Fixture : ::testing::Test {
    Context ctx;
    // Holds the modifiers and taps the key, as the platform's events do; the frame reset lets go.
    void press(std::initializer_list<Modifier_Key> modifiers, Key key) {
        for (Modifier_Key m : modifiers) input_key_down(&ctx, left_key(m), false);
        input_key_down(&ctx, key, false);
        input_key_up(&ctx, key);
    }
    // current_frame is what command expiry is measured against, so it advances before
    // init_shortcuts runs for the new frame.
    void next_frame() {
        reset_input(&ctx, true);
        ++ctx.current_frame;
        init_shortcuts(&ctx);
    }
};

// ctrl+shift+s matches only the binding with both modifiers, never ctrl+s, and a command is
// consumed by its first read.
TEST_F(Frame_Fixture, KeyStrokesFireOnExactModifiers) {
    add_shortcut(&ctx, "ctrl+s", "project-save");
    add_shortcut(&ctx, "ctrl+shift+s", "project-save-as");
    press({Modifier_Key::Ctrl, Modifier_Key::Shift}, Key::S);
    init_shortcuts(&ctx);
    EXPECT_FALSE(shortcut_performed(&ctx, "project-save"));
    EXPECT_TRUE(shortcut_performed(&ctx, "project-save-as"));
    EXPECT_FALSE(shortcut_performed(&ctx, "project-save-as"));  // the second reader

    // A widget holding the keyboard (a text box) keeps key strokes from firing.
    ctx.active_id = 7;
    press({Modifier_Key::Ctrl}, Key::S);
    init_shortcuts(&ctx);
    EXPECT_FALSE(shortcut_performed(&ctx, "project-save"));
    ctx.active_id = 0;
    // A repeat of a held key alone does not count as a stroke.
    ctx.io.key_repeat.add(Key::S);
    init_shortcuts(&ctx);
    EXPECT_FALSE(shortcut_performed(&ctx, "project-save"));
}

// Several strokes in one frame each fire by the modifiers held as their key went down.
TEST_F(Frame_Fixture, StrokesInOneFrameKeepTheirOwnModifiers) {
    // Each stroke is matched with the modifiers held at its own key-down, so a Ctrl released
    // before R, or pressed after it, leaves plain R; Right_Ctrl counts as Ctrl; and "R, then
    // Ctrl+R" fires both bindings in one frame.
    add_shortcut(&ctx, "ctrl+r", "reload");
    add_shortcut(&ctx, "r", "fullscreen");
    struct Event {
        bool down;
        Key key;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool ctrl_r, r;
    };
    const Case cases[] = {
        {"Ctrl+R with Ctrl let go in the frame",
         {{true, Key::Left_Ctrl}, {true, Key::R}, {false, Key::Left_Ctrl}, {false, Key::R}}, true, false},
        {"R, then Ctrl", {{true, Key::R}, {false, Key::R}, {true, Key::Left_Ctrl}}, false, true},
        {"a Ctrl tap, then R", {{true, Key::Left_Ctrl}, {false, Key::Left_Ctrl}, {true, Key::R}}, false, true},
        {"a Ctrl tap, then Ctrl+R",
         {{true, Key::Left_Ctrl}, {false, Key::Left_Ctrl}, {true, Key::Right_Ctrl}, {true, Key::R}}, true, false},
        {"R, then Ctrl+R", {{true, Key::R}, {false, Key::R}, {true, Key::Left_Ctrl}, {true, Key::R}}, true, true},
    };
    for (const Case& c : cases) {
        next_frame();
        for (const Event& e : c.events) e.down ? input_key_down(&ctx, e.key, false) : input_key_up(&ctx, e.key);
        init_shortcuts(&ctx);
        EXPECT_EQ(shortcut_performed(&ctx, "reload"), c.ctrl_r) << c.what;
        EXPECT_EQ(shortcut_performed(&ctx, "fullscreen"), c.r) << c.what;
    }
    // A Ctrl let go and pressed again in one frame is still held in the next.
    next_frame();
    input_key_down(&ctx, Key::Left_Ctrl, false);
    // A partial reset between events keeps held keys, so the Ctrl pressed again before the frame
    // ends is still down when R arrives.
    reset_input(&ctx, false);
    input_key_up(&ctx, Key::Left_Ctrl);
    input_key_down(&ctx, Key::Left_Ctrl, false);
    reset_input(&ctx, false);
    input_key_down(&ctx, Key::R, false);
    init_shortcuts(&ctx);
    EXPECT_TRUE(shortcut_performed(&ctx, "reload"));
}

// Commands performed at frame 10 can still be read at frame 12 and are gone by frame 13.
TEST_F(Frame_Fixture, UnreadCommandsExpireAfterTwoFrameBegins) {
    ctx.current_frame = 10;
    perform_shortcut(&ctx, "undo");
    perform_shortcut(&ctx, "redo");
    next_frame();
    next_frame();  // frame 12
    EXPECT_TRUE(shortcut_performed(&ctx, "undo"));
    next_frame();  // frame 13
    EXPECT_FALSE(shortcut_performed(&ctx, "redo"));

    perform_shortcut(&ctx, "quit");
    // While a modal window is active the command is kept, here through five frame begins.
    ctx.modal_window_active = true;
    for (int i = 0; i < 5; ++i) next_frame();
    EXPECT_TRUE(shortcut_performed(&ctx, "quit"));
}

// An application label wins; otherwise the command name has its "-" and "_" and spaces turned into
// single spaces, leading ones dropped, and each word capitalised, so "-toggle_viewport-stats"
// becomes "Toggle Viewport Stats".
TEST(Shortcuts, LabelsComeFromTheApplicationOrTheCommand) {
    Context ctx;
    ctx.io.shortcuts.labels["quit"] = "Exit Program";
    EXPECT_EQ(get_command_label(&ctx, "quit"), "Exit Program");
    EXPECT_EQ(get_command_label(&ctx, "center-graph-on-selection"), "Center Graph On Selection");
    EXPECT_EQ(get_command_label(&ctx, "-toggle_viewport-stats"), "Toggle Viewport Stats");
    // The same rule as the display names of enumeration members: one implementation.
    for (const auto& [name, shown] : {std::pair{"Industry_Compatible", "Industry Compatible"},
                                      std::pair{"project-save", "Project Save"}, std::pair{"_x-y", "X Y"},
                                      std::pair{"a b", "A B"}}) {
        EXPECT_EQ(get_command_label(&ctx, name), shown);
        EXPECT_EQ(enum_display_name(name), shown);
    }
}

}  // namespace
}  // namespace tessel
