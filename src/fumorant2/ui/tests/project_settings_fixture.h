/*
 * Drives the Project Settings window through a headless harness so tests can read drawn text and
 * feed in mouse and keyboard input. SetUp replaces the base fixture's project with one loaded from
 * the default bytes and points a Main_Ui at a Ui_Project holding that project's graph and
 * settings. It also installs hooks on the Main_Ui that send dialogs, file writes and thumbnail
 * captures back into this fixture through the static `current` pointer. Each frame() draws the
 * settings window and then the dialog box, and carries the hover window that frame asked for into
 * the next one. Helpers find text by its lookup item, turn it into a centre point, replay
 * multi-frame clicks and typing, and answer open prompts.
 */
#pragma once
// The Project Settings window on the headless harness, open at the top-left corner, over
// the built-in default project loaded through the program's loader; other projects load
// through the same services. The file dialogs answer with `dialog_answer`, and written
// files land in `written`.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "fumorant2/default_project/default_project.h"
#include "fumorant2/project/tests/project_fixture.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/project_settings.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace fumorant2 {

struct Project_Settings_Frames : testing::Project_Test {
    using Point = std::array<int32_t, 2>;
    // The hook lambdas capture nothing and reach the fixture through this pointer. SetUp sets it
    // and TearDown clears it, so it is valid only while a test runs.
    static inline Project_Settings_Frames* current = nullptr;

    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project ui_project;
    Main_Ui ui;
    // Hover window asked for during the previous frame. frame() installs it at the start of the
    // next frame, so hover lags the mouse by one frame; click() and settle() draw more than once
    // for this reason.
    tessel::Window* next_hover = nullptr;
    // Window returned by the last dialog_box call, or null if no dialog window was drawn; answer()
    // closes it.
    tessel::Window* dialog_window = nullptr;
    // Last mouse position, reused by settle() so settling never moves the pointer. It starts at
    // (1,1), inside the window placed at the top-left corner.
    Point mouse{1, 1};
    // Every open and save dialog hook returns this value unchanged, so a test sets it before the
    // click that opens the dialog.
    std::optional<std::string> dialog_answer;
    // Keyed by path, so a second write to the same path replaces the first; the write hook always
    // reports success.
    std::map<std::string, std::string> written;
    // Each capture_thumbnail hook call appends one pair, in call order.
    std::vector<std::pair<uint64_t, int64_t>> captures;  // node id, row

    void SetUp() override {
        Project_Test::SetUp();
        current = this;
        services.default_project = default_project_bytes();
        // The project made by the base fixture is deleted and replaced by one loaded from the
        // default bytes, which were stored on services just before so the empty-path load hook can
        // reach them too.
        delete_project(project);
        project = load_project_from_bytes(services, services.default_project, nullptr).project;
        ASSERT_NE(project, nullptr);
        // ui_project takes the loaded project's graph and settings before Main_Ui is pointed at
        // it.
        ui_project.graph = project->graph;
        take_project_settings(project->settings, &ui_project);
        ui.project = &ui_project;
        ui.project_record = project;
        ui.settings = &settings;
        // An empty path loads the built-in default bytes; any other path loads that file. Both go
        // through the same services as the fixture's project.
        ui.hooks.load_project = [](Main_Ui*, std::string_view path) {
            const Project_Services& s = current->services;
            if (path.empty()) return load_project_from_bytes(s, s.default_project, nullptr);
            return load_project_from_file(s, path, nullptr);
        };
        ui.hooks.open_project_dialog = [](Main_Ui*) { return current->dialog_answer; };
        ui.hooks.open_file_dialog = [](Main_Ui*, std::string_view, std::string_view, std::string_view) {
            return current->dialog_answer;
        };
        ui.hooks.save_file_dialog = [](Main_Ui*, std::string_view, std::string_view, std::string_view) {
            return current->dialog_answer;
        };
        ui.hooks.write_entire_file = [](Main_Ui*, std::string_view path, std::span<const uint8_t> bytes) {
            current->written[std::string(path)] = std::string(bytes.begin(), bytes.end());
            return true;
        };
        ui.hooks.capture_thumbnail = [](Main_Ui*, nodes::Node_Render* node, int64_t row) {
            current->captures.emplace_back(node->id, row);
        };
        // The default panel layout is built before the window is opened; two frames then settle
        // its layout and hover.
        create_default_layout(&ui.panel_tree);
        window()->open = true;
        settle();
    }
    void TearDown() override {
        // The thumbnail preview is released through the harness context before the base fixture
        // tears down the project.
        release_thumbnail_preview(h.ctx(), &ui.project_settings.preview);
        current = nullptr;
        Project_Test::TearDown();
    }

    // Looks the window up by its label hashed from the FNV offset basis, the same scope that
    // select() and the capture test build their state keys under.
    tessel::Window* window() {
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, PROJECT_SETTINGS_WINDOW),
                                        0);
    }

    // Runs one harness frame. It turns on the lookup list so text and icons are recorded, fixes
    // the bounds to the harness size, applies last frame's hover and feeds the typed text. It then
    // draws the window and the dialog, and clears the text afterwards so it is delivered only
    // once.
    void frame(tessel_harness::Frame_Input input, std::u32string typed = {}) {
        mouse = input.mouse_pos;
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        c->lookup.active = true;
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (next_hover != nullptr) c->hover_window = next_hover;
        // Cleared so that only windows drawn in this frame can ask for the next frame's hover.
        c->pending_hover_window = nullptr;
        c->io.text.assign(typed.begin(), typed.end());
        ui_project_settings(c, &ui);
        dialog_window = dialog_box::dialog_box(c, &ui.dialog);
        next_hover = c->pending_hover_window;
        h.end_frame();
        c->io.text.clear();
    }
    // Two frames, because a hover asked for in one frame only takes effect in the next.
    void settle() {
        frame({.mouse_pos = mouse});
        frame({.mouse_pos = mouse});
    }

    // Matches text drawn whole or cut short with a trailing ellipsis: "Tricub..." matches
    // "Tricubic intensity" because "Tricub" is a prefix of it. Drawn text of three characters or
    // fewer matches only exactly, so a bare "..." never matches.
    static bool same_text(std::string_view drawn, std::string_view text) {
        if (drawn == text) return true;
        return drawn.size() > 3 && drawn.ends_with("...") && text.starts_with(drawn.substr(0, drawn.size() - 3));
    }
    std::vector<tessel::Lookup_Item> texts(std::string_view text) {
        std::vector<tessel::Lookup_Item> out;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && same_text(item.str, text)) out.push_back(item);
        return out;
    }
    bool shown(std::string_view text) { return !texts(text).empty(); }
    // Counts text items that contain the substring anywhere, unlike texts(), which needs the whole
    // text or an ellipsis-shortened prefix.
    int count_containing(std::string_view part) {
        int n = 0;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && item.str.find(part) != std::string_view::npos) ++n;
        return n;
    }
    Point centre(const tessel::Lookup_Item& item) { return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2}; }
    // Centre of the nth match in draw order. With fewer matches it records a failure and returns
    // (-10,-10), which lies outside the window bounds set in frame().
    Point centre_of(std::string_view text, size_t nth = 0) {
        const std::vector<tessel::Lookup_Item> found = texts(text);
        EXPECT_GT(found.size(), nth) << text;
        return found.size() > nth ? centre(found[nth]) : Point{-10, -10};
    }
    // Switches the page by writing the section index into the window's "#sections" state instead
    // of clicking the sidebar.
    void select(int64_t section) {
        const uint64_t scope = tessel::hash_label(tessel::FNV_OFFSET_BASIS, PROJECT_SETTINGS_WINDOW);
        tessel::set_state(h.ctx(), tessel::hash_label(scope, "#sections"), tessel::Basic{section});
        settle();
    }
    // Sets the search text directly, then settles so the filtered page is drawn.
    void search(std::string_view text) {
        ui.project_settings.window.search = text;
        settle();
    }
    // Two hover frames come before the press so the window under the point is hovered. Press and
    // release go in separate frames, and one more frame lets the result draw.
    void click(Point at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at});
    }
    void click(std::string_view text) { click(centre_of(text)); }
    // Clicks the field with press and release in one frame, then uses Ctrl+A so the typed text
    // replaces the old value, types it, and commits with Return.
    void type_into(Point field, std::u32string typed) {
        frame({.mouse_pos = field});
        frame({.mouse_pos = field, .pressed = {tessel::Mouse_Button::Left}, .released = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
        frame({.mouse_pos = field}, typed);
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::Return}});
        settle();
    }
    // Answers the open prompt with its button of that index, as the dialog box does when
    // the prompt closes.
    void answer(int64_t button) {
        ASSERT_NE(ui.dialog.callback, nullptr);
        // The prompt is taken out of ui.dialog before its callback runs, so a prompt the callback
        // opens is not wiped afterwards.
        const dialog_box::Dialog_Box shown_box = std::exchange(ui.dialog, {});
        if (dialog_window != nullptr) dialog_window->open = false;
        shown_box.callback(shown_box.user_data, button);
        settle();
    }
};

}  // namespace fumorant2
