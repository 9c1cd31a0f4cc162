/*
 * Editor_Frames owns the whole environment of a curve editor test: a task pool, a virtual file
 * system using the fake dialog provider below, the harness context pointed at that file system,
 * the key array and the editor's dialog box. frame() is the only place a frame is built; click,
 * drag and menu are fixed sequences of frames, and all, text and icons search the items the last
 * frame recorded. Tests set fields such as `dialogs.answer`, `framed`, `wheel_steps` or
 * `click_count` before the frames that should see them. The destructor tears down in the reverse
 * order of setup.
 */
#pragma once
// Scripted frames around one curve editor over a key array, with a file system whose
// dialogs answer with paths the test sets, and the draw lookup on so that icons and texts
// can be found by name afterwards.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curve/curve.h"
#include "taskpool/taskpool.h"
#include "tessel/curve_editor/curve_editor.h"
#include "tessel/dialog_box/dialog_box.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/startup.h"

namespace curve_editor_test {

using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

// Answers every dialog with the preset path (or cancels) and remembers the title.
struct Fake_Dialogs {
    // nullopt makes the dialog report a cancel.
    std::optional<std::string> answer;
    std::string title;
    // Counts calls across both dialog kinds.
    int opened = 0;
};

// Bound as both file-dialog callbacks, so open and save alike return `answer`; `user` is the
// Fake_Dialogs registered in Editor_Frames.
inline std::optional<std::string> fake_file_dialog(void* user, std::string_view title, std::string_view,
                                                   std::string_view, std::span<const vfsys::File_Filter>) {
    auto* fake = static_cast<Fake_Dialogs*>(user);
    fake->opened += 1;
    fake->title = title;
    return fake->answer;
}

// The init callback returns an optional holding a null pointer, not nullopt, and the release
// callback does nothing.
inline const vfsys::Dialog_Provider fake_dialog_provider = {
    "fake",          [](vfsys::Context*) -> std::optional<void*> { return nullptr; },
    [](void*) {},    fake_file_dialog,
    fake_file_dialog, nullptr,
};

class Editor_Frames {
public:
    static constexpr tessel::Rect EDITOR{100, 100, 400, 200};
    static constexpr tessel::Color COLOR{200, 100, 50, 255};

    Editor_Frames() {
        taskpool::init(&pool_);
        vfsys::Init_Options options;
        options.taskpool_ctx = &pool_;
        EXPECT_TRUE(vfsys::init(&fs_, options));
        {
            // register_dialog_unlocked expects the caller to hold the mount mutex, hence the
            // scoped lock.
            taskpool::Lock_Guard<taskpool::Recursive_Mutex> held(fs_.mount_mutex);
            vfsys::register_dialog_unlocked(&fs_, &fake_dialog_provider, &dialogs);
        }
        vfsys::set_dialog_provider(&fs_, "fake");
        h.ctx()->vfsys_ctx = &fs_;
    }
    ~Editor_Frames() {
        // The context drops the file system before vfsys::fini, and vfsys ends before the task
        // pool it was initialised with.
        h.ctx()->vfsys_ctx = nullptr;
        curve::delete_keys_array(keys);
        dialog_box::fini(&dialog);
        vfsys::fini(&fs_);
        taskpool::fini(&pool_);
    }

    void frame(Frame_Input input) {
        tessel::Context* ctx = h.ctx();
        // Switched on before begin_frame so this frame's widgets are recorded for `items`.
        ctx->lookup.active = true;
        h.begin_frame(input);
        tessel::Io& io = ctx->io;
        // A press arms drag protection; moving drag_protection_delta or more from the press point
        // on either axis clears it.
        if (!input.pressed.empty()) io.mouse_drag_protection = true;
        if (std::abs(io.mouse_pos[0] - io.mouse_pressed_pos[0]) >= io.drag_protection_delta ||
            std::abs(io.mouse_pos[1] - io.mouse_pressed_pos[1]) >= io.drag_protection_delta)
            io.mouse_drag_protection = false;
        // Wheel steps count for one frame only; click_count stays until a test changes it.
        io.scroll_steps = wheel_steps;
        wheel_steps = {};
        io.click_count = click_count;
        ctx->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // The hover window found during the previous frame becomes this frame's hover, which is
        // why click waits two frames at rest.
        if (next_hover != nullptr && next_hover->open) ctx->hover_window = next_hover;
        ctx->pending_hover_window = nullptr;
        tessel::queue_rect(ctx, EDITOR);
        // `framed` and its negation both go to the editor; `view` is passed by address and at()
        // reads it afterwards.
        tessel_curve_editor::curve_editor(ctx, "##curve", keys, COLOR, framed, &view, !framed, &dialog);
        next_hover = ctx->pending_hover_window;
        items.clear();
        for (const tessel::Lookup_Item& item : ctx->lookup.items)
            items.push_back({item.type, std::string(item.str), item.rect});
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at, std::vector<Modifier_Key> modifiers = {},
               Mouse_Button button = Mouse_Button::Left) {
        // Two frames at rest: a window under the mouse takes the hover in the second.
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .pressed = {button}, .modifiers = modifiers});
        frame({.mouse_pos = at, .released = {button}, .modifiers = modifiers});
        frame({.mouse_pos = at, .modifiers = modifiers});
    }
    // Presses at `from`, moves to `to` in steps and releases there.
    void drag(std::array<int32_t, 2> from, std::array<int32_t, 2> to, Mouse_Button button = Mouse_Button::Left) {
        frame({.mouse_pos = from});
        frame({.mouse_pos = from, .pressed = {button}});
        for (int i = 1; i <= 4; ++i) {
            // Integer steps a quarter of the way each: from (100, 100) to (140, 120) they are
            // (110, 105), (120, 110), (130, 115), (140, 120).
            const std::array<int32_t, 2> at{from[0] + (to[0] - from[0]) * i / 4, from[1] + (to[1] - from[1]) * i / 4};
            frame({.mouse_pos = at, .down = {button}});
        }
        frame({.mouse_pos = to, .released = {button}});
    }
    // Opens the editor's menu with a right click at `at` and chooses the entry.
    void menu(std::array<int32_t, 2> at, std::string_view entry) {
        click(at, {}, Mouse_Button::Right);
        // One more frame lays out the opened menu, so its entry texts are in `items` for text().
        frame({.mouse_pos = at});
        const std::optional<tessel::Rect> item = text(entry);
        // A failed ASSERT here ends only menu(), not the calling test.
        ASSERT_TRUE(item) << entry;
        click(centre(*item));
    }
    std::vector<tessel::Rect> all(tessel::Lookup_Item_Type type, std::string_view name) const {
        std::vector<tessel::Rect> found;
        // Texts cut short to fit their cell ("Flip Horiz...") stand for the whole text.
        for (const Item& item : items) {
            if (item.type != type) continue;
            const std::string_view shown = item.name;
            // The shown "Flip Horiz..." matches "Flip Horizontal"; the size check keeps a bare
            // "..." from matching every name.
            const bool cut = shown.size() > 3 && shown.ends_with("...") &&
                             name.starts_with(shown.substr(0, shown.size() - 3));
            if (shown == name || cut) found.push_back(item.rect);
        }
        return found;
    }
    std::optional<tessel::Rect> text(std::string_view name) const {
        const std::vector<tessel::Rect> found = all(tessel::Lookup_Item_Type::Text, name);
        return found.empty() ? std::nullopt : std::optional(found.front());
    }
    size_t icons(std::string_view name) const { return all(tessel::Lookup_Item_Type::Icon, name).size(); }
    // Where the view shows a curve point.
    std::array<int32_t, 2> at(double position, double value) const {
        // Value 1 is at the top: with view {100, 100, 400, 200}, (0.5, 0.25) maps to (300, 250);
        // fractions truncate toward zero.
        return {view.x + int32_t(view.w * position), view.y + int32_t((1 - value) * view.h)};
    }
    static std::array<int32_t, 2> centre(tessel::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    struct Item {
        tessel::Lookup_Item_Type type;
        std::string name;
        tessel::Rect rect;
    };

    tessel_harness::Harness h;
    curve::Key_Array keys;
    Fake_Dialogs dialogs;
    dialog_box::Dialog_Box dialog;
    bool framed = false;
    tessel::Rect view;
    std::array<int32_t, 2> wheel_steps{};
    int64_t click_count = 1;
    tessel::Window* next_hover = nullptr;
    std::vector<Item> items;

private:
    taskpool::Context pool_;
    vfsys::Context fs_;
};

}  // namespace curve_editor_test
