/*
 * Drives the graph editor frame by frame to check several behaviours of notes and groups: placing
 * them, resizing a note by its corner handle, group colours and white-space trimming, the comment
 * and note editors, and wrapping selected nodes in a new group. The Groups_Notes fixture extends
 * the menu fixture with two kinds of helper. One turns a screen point into graph units; the others
 * replay mouse gestures as a series of frames, each frame letting the editor react to the input
 * queued for it. Checks read the editor state or the graph after the frame that should have
 * applied a change. Frame order matters here: a window opened by a command appears only on a later
 * frame.
 */
#include "tessel/graph/graph/group.h"

#include "menu_fixture.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/note.h"
#include "tessel/input.h"
#include "tessel/shortcuts.h"

namespace editor_test {
namespace {

using tessel_graph_graph::Create_Kind;

struct Groups_Notes : Menus {
    // Inverts the canvas transform by taking off the canvas origin, shifted back by the panel's
    // scroll, and then dividing by the view scale. For example, with canvas.x 100, scroll 20,
    // scale 2 and p[0] 300, the result is (300 - 80) / 2 = 110.
    std::array<double, 2> graph_point(Point p) {
        const tessel::Panel* panel = canvas_panel();
        return {(p[0] - (canvas.x - panel->scroll[0])) / state()->scale,
                (p[1] - (canvas.y - panel->scroll[1])) / state()->scale};
    }
    // Runs the shortcut directly, then spends one frame with the mouse off the canvas at (-10,
    // -10), so the command's effects are processed without a hover or a click landing on an item.
    void command(std::string_view name) {
        tessel::perform_shortcut(h.ctx(), name);
        frame_at({-10, -10});
    }
    // Presses at from, holds the button at to for two frames, and then releases in a separate
    // frame. When from equals to, the same sequence is a plain click, which the one-point placing
    // cases rely on.
    void band(Point from, Point to) {
        frame_at(from);
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }
    // The two hover frames put the point under the mouse before the press. The click count is
    // forced to 2 only for the press and release, then set back to 1 so that later clicks in the
    // test stay single.
    void double_click(Point at) {
        frame_at(at);
        frame_at(at);
        h.ctx()->io.click_count = 2;
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
        h.ctx()->io.click_count = 1;
    }
    // Same as double_click, but the press and release arrive in one frame, covering input where
    // both events land between two frames.
    void quick_double_click(Point at) {
        frame_at(at);
        frame_at(at);
        h.ctx()->io.click_count = 2;
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
        h.ctx()->io.click_count = 1;
    }
};

TEST_F(Groups_Notes, PlacingMakesANoteOrGroupWhereTheUserClickedOrDrew) {
    settle();
    // Each case queues one command and then one gesture; the placing flag must be set by the
    // command and cleared by the gesture or by Escape.
    click({20, 20});  // the canvas takes the keys
    struct Case {
        const char* name;
        const char* command;
        Point from, to;
        bool escape;
        std::array<double, 2> size;  // in pixels over the scale; 0: nothing made
        Create_Kind kind;
    };
    const Case cases[] = {
        {"a click makes a 60 x 60 note", "create-note", {300, 300}, {300, 300}, false, {60, 60}, Create_Kind::Note},
        {"a click makes a 120 x 80 group", "create-comment", {300, 300}, {300, 300}, false, {120, 80},
         Create_Kind::Group},
        {"a band makes a group its size", "create-comment", {200, 150}, {400, 270}, false, {200, 120},
         Create_Kind::Group},
        {"Escape makes nothing", "create-note", {300, 300}, {300, 300}, true, {0, 0}, Create_Kind::Note},
    };
    for (const Case& c : cases) {
        // Counts are taken before each case, so the expectations stay relative as earlier cases
        // add items.
        const size_t notes = g->notes.size(), groups = g->groups.size();
        command(c.command);
        ASSERT_TRUE(state()->placing) << c.name;
        EXPECT_EQ(state()->placing_kind, c.kind) << c.name;
        if (c.escape) {
            // Escape ends placing at once. The click that follows at the same point must then add
            // nothing, which the unchanged counts check below.
            frame({.mouse_pos = c.from, .keys_pressed = {Key::Escape}});
            EXPECT_FALSE(state()->placing) << c.name;
            click(c.from);
        } else {
            band(c.from, c.to);
        }
        EXPECT_FALSE(state()->placing) << c.name;
        const bool note = c.kind == Create_Kind::Note;
        // The Escape case marks "nothing made" with a zero size.
        const bool made = c.size[0] > 0;
        ASSERT_EQ(g->notes.size(), notes + (made && note ? 1 : 0)) << c.name;
        ASSERT_EQ(g->groups.size(), groups + (made && !note ? 1 : 0)) << c.name;
        if (!made) continue;
        const std::array<double, 2> pos = note ? g->notes.back()->pos : g->groups.back()->pos;
        const std::array<double, 2> size = note ? g->notes.back()->size : g->groups.back()->size;
        // The new item's top-left is the graph point where the press began, for a band and a click
        // alike.
        const std::array<double, 2> at = graph_point(c.from);
        EXPECT_NEAR(pos[0], at[0], 1e-9) << c.name;
        EXPECT_NEAR(pos[1], at[1], 1e-9) << c.name;
        const double scale = state()->scale;
        // A note's expected size is the pixel size itself. A group's is the pixel size over the
        // scale, but never below the pixel size. For a 200 x 120 band, scale 2 gives max(100, 200)
        // = 200 wide, while scale 0.5 gives max(400, 200) = 400.
        EXPECT_NEAR(size[0], std::max(c.size[0] / (note ? 1 : scale), c.size[0]), 1e-9) << c.name;
        EXPECT_NEAR(size[1], std::max(c.size[1] / (note ? 1 : scale), c.size[1]), 1e-9) << c.name;
        if (note) {
            // The default text is numbered by the count after adding, so the first note is "Note
            // 1". The new note is also the one open in the note editor.
            EXPECT_EQ(g->notes.back()->text, "Note " + std::to_string(g->notes.size())) << c.name;
            EXPECT_EQ(state()->edited_note, g->notes.back()) << c.name;
        } else {
            EXPECT_EQ(g->groups.back()->comment, "Comment " + std::to_string(g->groups.size())) << c.name;
            // The comment editor opens on it in the next frame; Return commits the text.
            frame_at({-10, -10});
            EXPECT_TRUE(window_open("#set_group_comment")) << c.name;
            // Return closes the comment editor and leaves the default comment as it was.
            frame({.mouse_pos = {-10, -10}, .keys_pressed = {Key::Return}});
            EXPECT_FALSE(window_open("#set_group_comment")) << c.name;
            EXPECT_EQ(g->groups.back()->comment, "Comment " + std::to_string(g->groups.size())) << c.name;
        }
        // Menus and the edited note are reset so that the next case starts with no editor open.
        close_menus();
        state()->edited_note = nullptr;
    }
}

TEST_F(Groups_Notes, TheTopLeftHandleShrinksTheNoteDownToSixtyWithTheOppositeCornerFixed) {
    auto* note = new graph::Note{.text = "n", .pos = {100, 100}, .size = {200, 200}};
    g->notes.push_back(note);
    settle();
    const tessel::Rect r = rect_of(note);
    // The handle's side is 16 px times the scale, rounded. It sits a third of that outside the
    // note's top-left, and the point aims at its centre. At scale 1.5, hs is 24 and inset is 8, so
    // the point is r.x + 4.
    const int32_t hs = int32_t(std::lround(16 * state()->scale)), inset = hs / 3;
    const Point handle{r.x - inset + hs / 2, r.y - inset + hs / 2};
    frame_at(handle);
    frame_at(handle);
    frame({.mouse_pos = handle, .pressed = {Mouse_Button::Left}});
    // While the button is held, dragging 100 px right and 50 px down shrinks the size by the drag
    // over the scale.
    frame({.mouse_pos = {handle[0] + 100, handle[1] + 50}, .down = {Mouse_Button::Left}});
    EXPECT_NEAR(note->size[0], 200 - 100 / state()->scale, 1e-9);
    EXPECT_NEAR(note->size[1], 200 - 50 / state()->scale, 1e-9);
    // An overshoot clamps the size at 60 x 60, and pos moves so that the bottom-right stays at 100
    // + 200 = 300 on both axes.
    frame({.mouse_pos = {handle[0] + 1000, handle[1] + 1000}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {handle[0] + 1000, handle[1] + 1000}, .released = {Mouse_Button::Left}});
    EXPECT_EQ(note->size, (std::array<double, 2>{60, 60}));
    EXPECT_NEAR(note->pos[0] + note->size[0], 300, 1e-9);
    EXPECT_NEAR(note->pos[1] + note->size[1], 300, 1e-9);
}

TEST_F(Groups_Notes, GroupColoursAndWhiteSpaceTrim) {
    const auto rgba = [](tessel::Color c) { return std::array<int, 4>{c.r, c.g, c.b, c.a}; };
    const auto header = rgba(h.ctx()->style.color(tessel::Color_Id::Group_Header));
    // Index 0 and index 10 both come out as the style's group header colour, while index 3 has its
    // own fixed colour.
    EXPECT_EQ(rgba(tessel_graph_graph::group_color(h.ctx(), 0)), header);
    EXPECT_EQ(rgba(tessel_graph_graph::group_color(h.ctx(), 10)), header);
    EXPECT_EQ(rgba(tessel_graph_graph::group_color(h.ctx(), 3)), (std::array<int, 4>{106, 31, 55, 255}));
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {" \xC2\xA0\xE2\x80\x83\xE3\x80\x80", ""},  // U+0020, U+00A0, U+2003, U+3000
        {"\t Fire \xE3\x80\x80\n", "Fire"},
        {"\xE3\x80\x80 a b \xC2\xA0", "a b"},
        {"\xC3\xA9", "\xC3\xA9"},  // é is no white space
        {"", ""},
    };
    // Trimming removes white space from both ends only: inner spaces stay, and empty input stays
    // empty.
    for (const Case& c : cases) EXPECT_EQ(tessel_graph_graph::trim_white_space(c.text), c.trimmed) << c.text;
}

TEST_F(Groups_Notes, DoubleClicksOpenTheEditorsAndASpacesCommentShowsNoHoverWindow) {
    auto* group = new graph::Group{.comment = "Smoke", .pos = {0, 0}, .size = {400, 200}};
    auto* note = new graph::Note{.text = "Hello $b{world}", .pos = {0, 300}, .size = {200, 100}};
    g->groups.push_back(group);
    g->notes.push_back(note);
    settle();
    const tessel::Rect gr = rect_of(group), nr = rect_of(note);
    // The header point is the group's horizontal centre, 4 px below its top.
    const Point header{gr.x + gr.w / 2, gr.y + 4};

    // Hovering the header shows the comment above the group.
    frame_at(header);
    frame_at(header);
    EXPECT_EQ(state()->hovered_group, group);
    EXPECT_TRUE(window_open("#group_comment"));
    frame_at(header);

    double_click(header);
    frame_at(header);
    ASSERT_TRUE(window_open("#set_group_comment"));
    // Only white space typed over the comment: committed empty.
    frame({.mouse_pos = header, .keys_pressed = {Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
    tessel::input_text(h.ctx(), " \xC2\xA0\xE2\x80\x83\xE3\x80\x80");
    frame_at(header);
    // Queued text is cleared after its frame so that it is not typed again on later frames.
    h.ctx()->io.text.clear();
    // The edit buffer keeps the raw text; trimming happens only when it is committed.
    EXPECT_EQ(state()->comment_text, " \xC2\xA0\xE2\x80\x83\xE3\x80\x80");
    frame({.mouse_pos = header, .keys_pressed = {Key::Return}});
    EXPECT_EQ(group->comment, "");
    frame_at(header);
    frame_at(header);
    // Once the comment is empty, hovering the header yields no hovered group and no hover window.
    EXPECT_EQ(state()->hovered_group, nullptr);
    EXPECT_FALSE(window_open("#group_comment"));

    // The note: its editor opens on a double-click, here one whose second press and release
    // land in one frame, and closes when the note goes; the box opened next does not write
    // the gone note's text.
    quick_double_click({nr.x + 20, nr.y + 20});
    frame_at({nr.x + 20, nr.y + 20});
    EXPECT_TRUE(window_open("Edit Note"));
    EXPECT_EQ(state()->edited_note, note);
    // The editor takes the keys; a newly focused box selects its text, which typing replaces.
    tessel::input_text(h.ctx(), "!");
    frame_at({nr.x + 20, nr.y + 20});
    h.ctx()->io.text.clear();
    EXPECT_EQ(note->text, "!");
    // The note is deleted while its editor is open. The next frame must close the editor and clear
    // edited_note.
    graph::delete_note(g, note);
    frame_at({-10, -10});
    EXPECT_FALSE(window_open("Edit Note"));
    EXPECT_EQ(state()->edited_note, nullptr);

    // A group deleted under its open comment editor closes it without a write.
    double_click(header);
    frame_at(header);
    ASSERT_TRUE(window_open("#set_group_comment"));
    // The group goes while the comment editor holds "#set_group_comment" open for it.
    graph::delete_group(g, group);
    frame_at({-10, -10});
    EXPECT_FALSE(window_open("#set_group_comment"));
}

TEST_F(Groups_Notes, TheCheckButtonBesideTheCommentEditorCommitsTheTrimmedText) {
    auto* group = new graph::Group{.comment = "Smoke", .pos = {0, 100}, .size = {400, 200}};
    g->groups.push_back(group);
    settle();
    const tessel::Rect gr = rect_of(group);
    const Point header{gr.x + gr.w / 2, gr.y + 4};
    double_click(header);
    frame_at(header);
    ASSERT_TRUE(window_open("#set_group_comment"));
    tessel::input_text(h.ctx(), "  Fire  ");
    frame_at(header);
    h.ctx()->io.text.clear();
    EXPECT_EQ(group->comment, "Smoke");  // nothing written while editing
    // Right of the editor, a little below its top.
    const tessel::Rect editor = editor_window("#set_group_comment")->rect;
    const tessel::Window* buttons = editor_window("#submit_buttons");
    ASSERT_TRUE(buttons != nullptr && buttons->open);
    // The offset is exactly one horizontal spacing from the editor's right edge, and 4 px down
    // from its top.
    EXPECT_EQ(buttons->rect.x, editor.x + editor.w + h.ctx()->style.size(tessel::Size_Id::Spacing_X));
    EXPECT_EQ(buttons->rect.y, editor.y + 4);
    const Point check{buttons->rect.x + buttons->rect.w / 2, buttons->rect.y + buttons->rect.h / 2};
    // Choosing the check commits "  Fire  " trimmed to "Fire", and closes both the editor and its
    // button window.
    choose_at(check);
    frame_at(check);
    EXPECT_EQ(group->comment, "Fire");
    EXPECT_FALSE(window_open("#set_group_comment"));
    EXPECT_FALSE(window_open("#submit_buttons"));
}

TEST_F(Groups_Notes, CreateCommentWrapsTheSelectedNodes) {
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* b = add<Node_Emitter>(300, 100);
    settle();
    click({20, 20});
    state()->selection.selected.clear();
    selection::select(&state()->selection, graph::Entity_Ptr(a));
    selection::select(&state()->selection, graph::Entity_Ptr(b));
    // b's size is read from the rects cache before the command, since the group must reach past
    // b's far corner.
    const std::array<double, 2> b_size = tessel_graph_graph::item_size_in_graph_units(state(), b);
    command("create-comment");
    ASSERT_EQ(g->groups.size(), 1u);
    const graph::Group* group = g->groups[0];
    const double height = h.ctx()->style.size(tessel::Size_Id::Height);
    EXPECT_EQ(group->comment, "Comment 1");
    // The group is the selection's bounds with a 16-unit margin, plus a header one style height
    // tall above it. With a at (0, 0) and b at (300, 100), x runs from -16 to 300 + b_size[0] +
    // 16, so the width is 300 + b_size[0] + 32.
    EXPECT_NEAR(group->pos[0], -16, 1e-9);
    EXPECT_NEAR(group->pos[1], -height - 16, 1e-9);
    EXPECT_NEAR(group->size[0], 300 + b_size[0] + 32, 1e-9);
    EXPECT_NEAR(group->size[1], 100 + b_size[1] + height + 32, 1e-9);
    // The command empties the selection. On the next frame the comment editor opens, with
    // menu_group set to the new group.
    EXPECT_TRUE(state()->selection.selected.empty());
    frame_at({-10, -10});
    EXPECT_TRUE(window_open("#set_group_comment"));
    EXPECT_EQ(state()->menu_group, group);
}

}  // namespace
}  // namespace editor_test
