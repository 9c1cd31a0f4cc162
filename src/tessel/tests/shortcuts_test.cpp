#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/shortcuts.h"

namespace tessel {
namespace {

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

TEST(Shortcuts, DisplayFormOrdersModifiersAndCapitalises) {
    EXPECT_EQ(key_stroke_to_string({set_of(Modifier_Key::Shift, Modifier_Key::Ctrl), Key::S}), "Ctrl+Shift+S");
    EXPECT_EQ(key_stroke_to_string({set_of(Modifier_Key::Shift, Modifier_Key::Super, Modifier_Key::Alt), Key::F5}),
              "Alt+Super+Shift+F5");
    EXPECT_EQ(key_stroke_to_string({{}, Key::Page_Up}), "Pageup");
    EXPECT_EQ(key_stroke_to_string({{}, Key::Kp_Add}), "Keypad_add");
}

TEST(Shortcuts, RebindingAKeyStrokeReplacesItsCommand) {
    Shortcuts shortcuts;
    add_shortcut(&shortcuts, "ctrl+s", "project-save");
    add_shortcut(&shortcuts, "CTRL+S", "project-save-as");
    add_shortcut(&shortcuts, "ctrl+nothing", "lost");
    ASSERT_EQ(shortcuts.registered.size(), 1u);
    EXPECT_EQ(shortcuts.registered[0].command, "project-save-as");
}

struct Frame_Fixture : ::testing::Test {
    Context ctx;
    void press(std::initializer_list<Modifier_Key> modifiers, Key key) {
        for (Modifier_Key m : modifiers) ctx.io.modifiers.add(m);
        ctx.io.key_pressed.add(key);
    }
    void next_frame() {
        ctx.io.key_pressed.clear();
        ctx.io.modifiers.clear();
        ++ctx.current_frame;
        init_shortcuts(&ctx);
    }
};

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
    ctx.io.key_repeat.add(Key::S);
    init_shortcuts(&ctx);
    EXPECT_FALSE(shortcut_performed(&ctx, "project-save"));
}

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
    ctx.modal_window_active = true;
    for (int i = 0; i < 5; ++i) next_frame();
    EXPECT_TRUE(shortcut_performed(&ctx, "quit"));
}

TEST(Shortcuts, LabelsComeFromTheApplicationOrTheCommand) {
    Context ctx;
    ctx.io.shortcuts.labels["quit"] = "Exit Program";
    EXPECT_EQ(get_command_label(&ctx, "quit"), "Exit Program");
    EXPECT_EQ(get_command_label(&ctx, "center-graph-on-selection"), "Center Graph On Selection");
    EXPECT_EQ(get_command_label(&ctx, "-toggle_viewport-stats"), "Toggle Viewport Stats");
}

}  // namespace
}  // namespace tessel
