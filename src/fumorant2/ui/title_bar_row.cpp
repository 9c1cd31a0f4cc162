/*
 * Draws the top row of the main window each frame. ui_title_bar_row takes the next layout cell,
 * records in the platform's title_bar_hovered whether the pointer rests on a bare part of it, then
 * splits the row with a Row_Cutter: logo and home button come off the left, caption, update and
 * notes buttons off the right, and the menus or the "Return to Project" button get what remains.
 * Each widget takes the rectangle that next_cell queued just before it, so a cut and its widget
 * must stay adjacent. The home-screen toggle is applied only after the whole row is drawn, so
 * every part of the row sees one state per frame.
 */
#include "fumorant2/ui/title_bar_row.h"

#include <SDL.h>

#include <chrono>

#include "fumorant2/ui/menu_bar.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Cuts pieces off the ends of a row, each followed by its spacing.
struct Row_Cutter {
    // The part of the row not yet handed out; each cut shrinks it from one end.
    Rect rest;
    // Example: with rest {0,0,500,38}, left(26,8) returns {0,0,26,38} and leaves rest as
    // {34,0,466,38}.
    Rect left(int32_t width, int32_t spacing) {
        const Rect piece{rest.x, rest.y, width, rest.h};
        rest.x += width + spacing;
        rest.w -= width + spacing;
        return piece;
    }
    // The piece comes off the right end first and the spacing is then removed to its left, so the
    // gap lies between this piece and the next right cut. Example: rest {34,0,466,38}, right(48,0)
    // returns {452,0,48,38} and leaves width 418.
    Rect right(int32_t width, int32_t spacing) {
        rest.w -= width;
        const Rect piece{rest.x + rest.w, rest.y, width, rest.h};
        rest.w -= spacing;
        return piece;
    }
};

// The rectangle becomes the next widget's cell.
void next_cell(tessel::Context* ctx, Rect rect) { tessel::queue_rect(ctx, rect); }

// Every fixed width in this file goes through the context's unit resolution rather than being used
// as a raw pixel count.
int32_t px(tessel::Context* ctx, int32_t value) { return tessel::resolve_unit(ctx, Unit::px(value)); }

// Handed to ask_to_save_then as the follow-up action; the program quits only when the updater hook
// returns true.
void run_updater_then_quit(Main_Ui* ui) {
    if (ui->hooks.run_updater(ui)) request_quit(ui);
}

// The order of the cuts sets the order from the right edge: close, maximize or restore, minimize,
// then update and notes. Close and maximize take no spacing, so the three caption buttons touch;
// minimize leaves a gap before the next button.
void caption_buttons(tessel::Context* ctx, Main_Ui* ui, Row_Cutter* row) {
    tessel::Style& style = ctx->style;
    const int32_t spacing = style.size(Size_Id::Spacing_X);
    // Without a platform the buttons are still drawn and still report clicks, but no SDL window
    // call is made.
    SDL_Window* window = ui->platform != nullptr ? ui->platform->window : nullptr;
    const bool maximized = ui->platform != nullptr && ui->platform->maximized;

    next_cell(ctx, row->right(px(ctx, 48), 0));
    // Close runs the "quit" shortcut rather than quitting directly, so it does whatever that
    // shortcut does.
    if (window_caption_button(ctx, "close", style.color(Color_Id::Error)) & tessel::Clicked)
        tessel::perform_shortcut(ctx, "quit");
    next_cell(ctx, row->right(px(ctx, 48), 0));
    // Both the icon and the action follow the maximized flag read at the top of this call.
    if (window_caption_button(ctx, maximized ? "restore" : "maximize", style.color(Color_Id::Background4)) &
            tessel::Clicked &&
        window != nullptr) {
        if (maximized)
            SDL_RestoreWindow(window);
        else
            SDL_MaximizeWindow(window);
    }
    next_cell(ctx, row->right(px(ctx, 48), spacing));
    if (window_caption_button(ctx, "minimize", style.color(Color_Id::Background4)) & tessel::Clicked &&
        window != nullptr)
        SDL_MinimizeWindow(window);

    if (ui->update_available) {
        next_cell(ctx, row->right(px(ctx, 110), spacing));
        // The bold font and accent colour apply only to this button and its tooltip; they are
        // popped in reverse order of pushing.
        tessel::push_font(ctx, tessel::Font_Id::Font, style.font(tessel::Font_Id::Font_Bold));
        tessel::push_color(ctx, Color_Id::Widget, style.color(Color_Id::Accent));
        const uint32_t result = tessel::button(ctx, "Update Available", "", 0);
        tessel::tooltip(ctx, "Click to update Fumorant", "", false, false);
        tessel::pop_color(ctx);
        tessel::pop_font(ctx);
        if (result & tessel::Clicked) ask_to_save_then(ctx, ui, run_updater_then_quit);
    }
    // Shown only when the project has notes; a click sets pending_window_name, which
    // open_pending_window in ui_main opens later in the same frame.
    if (!ui->project->notes_text.empty()) {
        next_cell(ctx, row->right(px(ctx, 32), spacing));
        if (tessel::button(ctx, "###project_notes", "notes", 0) & tessel::Clicked)
            ui->pending_window_name = "Project Notes";
    }
}

// The name is centred on the whole window width, not on the remaining span; `row` supplies only y
// and height. The suffix is drawn just after the name, so the name alone stays centred. Example: a
// 1280-wide window and a 200-wide name give x = 540.
void draw_title(tessel::Context* ctx, Main_Ui* ui, Rect row) {
    const Window_Title title = window_title(*ui->project, ui->settings->general.use_long_caption_filepath);
    tessel_renderer::Font* font = ctx->style.font(tessel::Font_Id::Font);
    const int32_t name_width = int32_t(tessel_renderer::measure_text(font, title.name));
    const int32_t x = (ctx->io.window_size[0] - name_width) / 2;
    const Rect name_rect{x, row.y, name_width, row.h};
    tessel::draw_control_text(ctx, name_rect, title.name, ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font,
                              tessel::TEXT_NO_ELLIPSIS);
    if (title.suffix.empty()) return;
    const int32_t suffix_width = int32_t(tessel_renderer::measure_text(font, title.suffix));
    tessel::draw_control_text(ctx, {x + name_width, row.y, suffix_width, row.h}, title.suffix,
                              ctx->style.color(Color_Id::Dimmer), tessel::Font_Id::Font, tessel::TEXT_NO_ELLIPSIS);
}

}  // namespace

// Flooring to whole days gives the UTC calendar date. December 24 to 26 and October 31 pick
// special icons. Example: 0 falls on January 1, giving "logo".
std::string_view logo_icon(int64_t utc_seconds) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_seconds(seconds(utc_seconds)))};
    const unsigned d = unsigned(day.day());
    if (day.month() == December && d >= 24 && d <= 26) return "logo_christmas";
    if (day.month() == October && d == 31) return "logo_halloween";
    return "logo";
}

// With a path, the name is the text after the last '/', or the full path when long_caption is set
// or the path has no slash. Example: "/a/b.fumo" gives "b.fumo". With no path, the name is
// "Untitled" only while there are unsaved changes, and empty otherwise.
Window_Title window_title(const Ui_Project& project, bool long_caption) {
    Window_Title title;
    if (!project.path.empty()) {
        const size_t slash = project.path.find_last_of('/');
        title.name = long_caption || slash == std::string::npos ? project.path : project.path.substr(slash + 1);
    } else if (project.unsaved_changes) {
        title.name = "Untitled";
    }
    if (project.unsaved_changes) title.suffix = " (Edited)";
    return title;
}

uint32_t window_caption_button(tessel::Context* ctx, std::string_view icon, tessel::Color hover) {
    const int32_t pad = ctx->style.size(Size_Id::Padding_Y);
    Rect cell = tessel::layout_next(ctx);
    // The cell grows by Padding_Y above and below so the button fills the full height of the row,
    // and the grown rectangle is queued for the button.
    cell = {cell.x, cell.y - pad, cell.w, cell.h + 2 * pad};
    tessel::queue_rect(ctx, cell);
    const std::string label = "##" + std::string(icon);
    const uint32_t result = tessel::button(ctx, label, "", tessel::No_Background);
    // last_id is the button just made, so this tests whether it is hovered or held; the fill is
    // drawn before the icon so the icon stays on top.
    const bool lit = ctx->hover_id == ctx->last_id || ctx->active_id == ctx->last_id;
    if (lit) tessel::draw_rect(ctx, cell, hover);
    tessel::draw_icon_image(ctx, cell, icon, ctx->style.color(lit ? Color_Id::Text : Color_Id::Text_Dim));
    return result;
}

void ui_title_bar_row(tessel::Context* ctx, Main_Ui* ui, const tessel::Window* root_window) {
    const Rect row = tessel::layout_next(ctx);
    if (ui->platform != nullptr) {
        const auto [mx, my] = ctx->io.mouse_pos;
        // True only when no widget held the hover, the root window is under the mouse, and the
        // pointer lies inside the row by both tests.
        ui->platform->title_bar_hovered = ctx->last_hover_id == 0 && ctx->hover_window == root_window &&
                                          tessel::rect_contains(row, mx, my) && tessel::mouse_over_rect(ctx, row);
    }
    tessel::queue_rect(ctx, row);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::of(Size_Id::Padding_Y));
    const tessel::Style& style = ctx->style;
    const int32_t spacing = style.size(Size_Id::Spacing_X);
    // The cutter splits the body of the cell layout pushed just above, which is popped at the end
    // of this function.
    Row_Cutter cut{ctx->layout_stack.back().body};

    // Left padding, thrown away.
    cut.left(style.size(Size_Id::Padding_X), 0);
    const Rect logo = cut.left(px(ctx, 26), spacing);
    // The logo is drawn as an image, not a widget, so it takes no clicks.
    tessel::draw_icon_image(ctx, logo, logo_icon(ui->hooks.utc_seconds()), style.color(Color_Id::Text));
    next_cell(ctx, cut.left(px(ctx, 26), 0));
    bool flip_home = (tessel::button(ctx, "##home", "home", 0) & tessel::Clicked) != 0;
    // The right-side buttons are cut before the middle, so the menus or return button get only the
    // span left between both ends.
    caption_buttons(ctx, ui, &cut);
    if (ui->home_screen_open) {
        cut.left(spacing, 0);
        next_cell(ctx, cut.left(px(ctx, 122), 0));
        flip_home |= (tessel::button(ctx, "Return to Project", "back", 0) & tessel::Clicked) != 0;
    } else {
        // Zero spacing applies while the menu bar lays out in one fill row across the remaining
        // span; the size and layout pushed here are popped right after it.
        tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
        tessel::push_layout(ctx, cut.rest, {0, 0});
        const Unit full[] = {Unit::fill()};
        tessel::layout_row(ctx, {}, full, true);
        ui_main_menu_bar(ctx, ui);
        tessel::pop_layout(ctx);
        tessel::pop_size(ctx);
    }
    draw_title(ctx, ui, cut.rest);
    // The toggle is applied last; either the home button or the return button may have set it.
    if (flip_home) ui->home_screen_open = !ui->home_screen_open;
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
