// The Preferences Shortcuts page: one row per command of the default bindings with its
// key strokes, and buttons that bind a pressed stroke, restore the command's defaults or
// remove its strokes; the bottom bar restores every default.

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/prefs_shortcuts.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/search.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"
#include "tessel/window_open.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Flags shared by the three per-row buttons: no background and a hand cursor.
constexpr uint64_t ICON_BUTTON = tessel::No_Background | tessel::Hand_Cursor;
// The id is built from this name both when the add button opens the window and when capture_window
// begins it, so both uses must see the same name for the opened window to be the one drawn.
constexpr std::string_view CAPTURE_WINDOW = "add_shortcut";

// Drops every registered stroke of this command, default or user-added; strokes of other commands
// keep their order.
void remove_command(tessel::Context* ctx, std::string_view command) {
    std::erase_if(ctx->io.shortcuts.registered, [&](const tessel::Shortcut_Item& item) { return item.command == command; });
}

// Removing first and then re-adding each default entry of the command gives back all its default
// chords in table order, for example both of two defaults, and drops any stroke the user added.
void reset_command(tessel::Context* ctx, const Main_Ui* ui, std::string_view command) {
    remove_command(ctx, command);
    for (const Default_Shortcut& entry : ui->default_shortcuts)
        if (entry.command == command) tessel::add_shortcut(ctx, entry.chord, entry.command);
}

// Reports only the Clicked bit of the button's result; the tooltip call comes after the button on
// every frame, clicked or not.
bool icon_button(tessel::Context* ctx, std::string_view id, std::string_view icon, std::string_view tip) {
    const bool clicked = tessel::button(ctx, id, icon, ICON_BUTTON) & tessel::Clicked;
    tessel::tooltip(ctx, tip, "", false, false);
    return clicked;
}

// True when an "add" button was clicked.
bool command_rows(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    // Rows are built from the registered strokes before any button of this frame acts, so a reset
    // or delete shows in the stroke column on the next frame.
    const std::vector<Shortcut_Row> rows = shortcut_rows(ctx, ui->default_shortcuts, search);
    // Zero spacing lets the striped rows touch; both sizes are popped after the loop.
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    // Five cells per row, in the order they are taken below: command name, strokes, then the add,
    // reset and delete buttons.
    const Unit widths[] = {Unit::px(190), Unit::fill(), Unit::px(22), Unit::px(22), Unit::px(22)};
    const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, widths, height, true);

    bool add_clicked = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Shortcut_Row& row = rows[r];
        // The command scopes the ids, so the three "##add", "##reset" and "##delete" buttons
        // differ from row to row.
        tessel::push_id_raw(ctx, row.command);
        // r counts only the rows the search kept, so the stripes still alternate on a filtered
        // list.
        if (r % 2 == 0) tessel::separator(ctx, Color_Id::Background3);
        tessel::draw_text_highlighted(ctx, tessel::layout_next(ctx), tessel::enum_display_name(row.command),
                                      tessel::highlight_ranges(row.ranges), 0);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), row.strokes, ctx->style.color(Color_Id::Text_Dim),
                                  tessel::Font_Id::Font, 0);
        if (icon_button(ctx, "##add", "add_button", "Add a new shortcut for this command")) {
            // The command is copied into the preferences because the capture window reads it on
            // later frames, after this rows vector is gone.
            ui->preferences.shortcut_to_map = row.command;
            add_clicked = true;
        }
        // Reset and delete change the registered list at once; the loop walks its own copy in
        // rows, so it is not disturbed.
        if (icon_button(ctx, "##reset", "reset", "Reset shortcut to default")) reset_command(ctx, ui, row.command);
        if (icon_button(ctx, "##delete", "delete", "Remove all shortcuts for this command"))
            remove_command(ctx, row.command);
        tessel::pop_id(ctx);
    }
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    return add_clicked;
}

// While open it holds every input, so the stroke reaches no other widget or command.
// Only the add button creates it: a window made on first sight would open with no
// command and swallow the page's clicks until a key bound itself to nothing.
void capture_window(tessel::Context* ctx, Main_Ui* ui) {
    // Both sizes are popped outside the if, so they balance on frames when the window is closed.
    tessel::push_size(ctx, Size_Id::Content_Padding_X, Unit::px(16));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(16));
    if (tessel::begin_window(ctx, CAPTURE_WINDOW, {}, tessel::No_Title_Bar | tessel::Auto_Size | tessel::No_Create)) {
        ctx->active_id = 1;
        ctx->updated_active = true;
        const Unit width[] = {Unit::px(200)};
        tessel::layout_row(ctx, width, {}, true);
        const std::string& command = ui->preferences.shortcut_to_map;
        tessel::text(ctx, "Press shortcut to map to \"" + tessel::enum_display_name(command) + "\"...",
                     tessel::Font_Id::Font);
        // An Invalid key means no stroke this frame; the window stays open and asks again next
        // frame.
        const tessel::Key_Stroke stroke = ctx->io.pressed_key_stroke;
        if (stroke.key != tessel::Key::Invalid) {
            // Escape alone leaves without binding: the window has no other way out.
            if (stroke.key != tessel::Key::Escape || !stroke.modifiers.empty())
                tessel::add_shortcut(ctx, tessel::key_stroke_to_string(stroke), command);
            // Closes the window that begin_window just pushed, whether a stroke was bound or a
            // bare Escape was pressed; Ctrl+Escape, for example, is still bound.
            ctx->window_stack.back()->open = false;
        }
        tessel::end_window(ctx);
    }
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
}

// Index 0 is "Confirm" in the button list passed to show_dialog; "Cancel" (1) leaves the shortcuts
// as they are.
void reset_shortcuts_answer(void* user, int64_t button) {
    auto* ui = static_cast<Main_Ui*>(user);
    if (button == 0) ui->hooks.reset_shortcuts(ui);
}

void reset_bar(tessel::Context* ctx, Main_Ui* ui) {
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    const Unit widths[] = {Unit::fill(), Unit::px(140)};
    tessel::layout_row(ctx, widths, {}, true);
    // Skips the fill cell so that the button lands in the 140 px cell at the right.
    tessel::layout_next(ctx);
    if (tessel::button(ctx, "Reset To Defaults", "reset", tessel::TEXT_CENTER | tessel::Hand_Cursor) &
        tessel::Clicked) {
        dialog_box::show_dialog(&ui->dialog, "Reset To Default",
                                "Are you sure you want to reset all the keyboard shortcuts to the defaults?",
                                "This will remove all your custom keyboard shortcuts.", "", {"Confirm", "Cancel"},
                                reset_shortcuts_answer, ui);
        // Records the frame in which the dialog appeared, as the profiler's export does too.
        ui->dialog_shown_frame = ctx->current_frame;
    }
    tessel::pop_layout(ctx);
}

}  // namespace

// Each row's command views the string of the defaults table, so the rows are valid only while that
// table lives.
std::vector<Shortcut_Row> shortcut_rows(const tessel::Context* ctx, std::span<const Default_Shortcut> defaults,
                                        std::string_view search) {
    std::vector<Shortcut_Row> rows;
    for (const Default_Shortcut& entry : defaults) {
        // A command's default strokes are consecutive entries; it is one row.
        if (!rows.empty() && rows.back().command == entry.command) continue;
        tessel::Search_Result match = tessel::search_match(entry.command, search);
        if (!match.matched) continue;
        Shortcut_Row& row = rows.emplace_back(Shortcut_Row{entry.command, std::move(match.ranges), {}});
        for (const tessel::Shortcut_Item& item : ctx->io.shortcuts.registered) {
            if (item.command != entry.command) continue;
            // Example: a command with two registered strokes gets the text of the first, five
            // blanks, then the second; a command with none gets an empty string.
            if (!row.strokes.empty()) row.strokes += "     ";
            row.strokes += tessel::key_stroke_to_string(item.key_stroke);
        }
    }
    return rows;
}

// Two rows: the panel of commands fills the height and the reset bar takes the bottom 30 px.
void preferences_shortcuts(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::px(30)};
    tessel::layout_row(ctx, fill, rows, true);
    tessel::begin_panel(ctx, "#panel", tessel::Square_Corners | tessel::No_Content_Padding);
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    const bool add_clicked = command_rows(ctx, ui, search);
    tessel::pop_layout(ctx);
    // The window is opened only after the rows are drawn, and capture_window runs on every frame;
    // with No_Create it draws nothing until this call has made the window.
    if (add_clicked) tessel::open_window_centred(ctx, tessel::get_id(ctx, CAPTURE_WINDOW));
    capture_window(ctx, ui);
    tessel::end_panel(ctx, 0);
    reset_bar(ctx, ui);
}

}  // namespace fumorant2
