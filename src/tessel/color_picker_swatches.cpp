// What the colour picker reaches beyond the colour itself: the recent and saved swatches
// and the eyedropper that reads any pixel of the screen.

#include <cmath>

#include "tessel/button.h"
#include "tessel/color_picker.h"
#include "tessel/color_widgets.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace tessel {

namespace {

constexpr uint64_t ICON_BUTTON_FLAGS = Hand_Cursor | No_Background | HIGHLIGHT_NONE;
constexpr uint64_t MENU_FLAGS = No_Title_Bar | Auto_Size | No_Content_Padding | No_Create | Popup;
// Below this a swatch shows the checkerboard through it.
constexpr double SEE_THROUGH_ALPHA = 0.98;
// Channels closer than this are one recent colour.
constexpr double SAME_CHANNEL = 1.0 / 256;
// Together with the trim in record_recent_color, this leaves at most nine recent colours after
// each call: pushing the tenth drops the oldest.
constexpr size_t RECENT_LIMIT = 10;
// Nine columns a row, each as wide as a control is high.
constexpr size_t SWATCH_COLUMNS = 9;

// A picked pixel replaces all four channels and sets alpha to 1.
void set_picked(Picker_Color* color, const std::array<double, 3>& rgb) { color->rgba = {rgb[0], rgb[1], rgb[2], 1}; }

// Alpha is compared as well. The test is written as !(… < …), so a NaN in any channel makes the
// swatches differ.
bool same_swatch(const Swatch_Color& a, const Swatch_Color& b) {
    for (size_t i = 0; i < 4; ++i)
        if (!(std::abs(a[i] - b[i]) < SAME_CHANNEL)) return false;
    return true;
}

// "Remove" in the swatch's own right-click menu; true when chosen.
bool swatch_menu(Context* ctx) {
    // Opened under the swatch's own pushed id, so each swatch has its own menu. Returns false as
    // soon as begin_window does.
    if (!begin_window(ctx, "context_menu", {}, MENU_FLAGS)) return false;
    // Zero vertical spacing, and one full-width row whose height is a menu item's.
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit width[] = {Unit::of(Size_Id::Width)};
    const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    layout_row(ctx, width, height, true);
    const bool remove = menu_item(ctx, "Remove", "", "", Hand_Cursor | Square_Corners) & Submitted;
    pop_size(ctx);
    end_window(ctx);
    return remove;
}

void draw_swatch(Context* ctx, uint64_t id, Rect cell, const Swatch_Color& swatch) {
    push_clip_rect(ctx, cell, true, 0);
    // The checkerboard is drawn only beneath a translucent swatch and is clipped to the cell with
    // it. The highlight comes after the clip is popped.
    if (swatch[3] < SEE_THROUGH_ALPHA) draw_checkerboard(ctx, cell);
    draw_rect(ctx, cell, {channel_byte(swatch[0]), channel_byte(swatch[1]), channel_byte(swatch[2]), channel_byte(swatch[3])});
    pop_clip_rect(ctx);
    draw_control_highlight(ctx, id, cell, 0);
}

}  // namespace

std::optional<std::array<double, 3>> read_screen_pixel(Context* ctx, std::array<int64_t, 2> point) {
    const tessel_session::Context& session = ctx->session_ctx;
    std::vector<uint8_t> pixel;
    // The one-pixel screenshot must yield exactly four bytes. Anything else, or a missing backend,
    // gives no colour.
    if (session.backend == nullptr || !session.backend->screenshot(session.instance, point, {1, 1}, pixel) ||
        pixel.size() != 4)
        return std::nullopt;
    // The bytes are read as blue, green, red; the fourth is not used.
    return std::array<double, 3>{pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0};
}

std::optional<std::array<double, 3>> read_pixel_under_pointer(Context* ctx) {
    const tessel_session::Context& session = ctx->session_ctx;
    std::array<int64_t, 2> pointer{};
    // The pointer position comes from the session in screen coordinates, not from io.mouse_pos, so
    // a pixel outside the window can be read.
    if (session.backend == nullptr || !session.backend->cursor_position(session.instance, pointer)) return std::nullopt;
    return read_screen_pixel(ctx, pointer);
}

void eyedropper_button(Context* ctx, Picker_Color* color) {
    Io& io = ctx->io;
    const uint64_t id = get_id(ctx, "##eyedrop");
    const uint32_t result = button(ctx, "##eyedrop", "color_picker", ICON_BUTTON_FLAGS);
    if (result & Held) {
        if (const auto picked = read_pixel_under_pointer(ctx)) set_picked(color, *picked);
        io.mouse_cursor = Mouse_Cursor::Crosshair;
    } else if ((result & Clicked) && io.capture_global_click != nullptr) {
        // The capture blocks until the click; its points arrive with the next frame's input.
        io.global_mouse_click.id = int64_t(id);
        io.capture_global_click(io.udata);
    }
    Global_Mouse_Click& click = io.global_mouse_click;
    if (click.complete && click.id == int64_t(id)) {
        // Resetting the id consumes the click, so a completed click is read only once.
        click.id = 0;
        const auto picked = read_screen_pixel(ctx, {click.pressed_pos[0], click.pressed_pos[1]});
        if (picked) set_picked(color, *picked);
    }
}

void color_swatches(Context* ctx, Picker_Color* color, Color_Picker_Config* config) {
    const Unit chooser_width[] = {Unit::px(115)};
    const Unit row_height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, chooser_width, row_height, true);
    constexpr std::string_view lists[] = {"Recent Colors", "Saved Colors"};
    // The dropdown's index 0 means recent and 1 means saved, and it is written back into
    // show_saved.
    int64_t shown_list = config->show_saved ? 1 : 0;
    dropdown(ctx, "#preset_selector", &shown_list, lists, Unit::px(0), Hand_Cursor);
    config->show_saved = shown_list != 0;

    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, fill, row_height, true);
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // A reference into the config: removals and additions go straight into the shown list.
    std::vector<Swatch_Color>& swatches = config->show_saved ? config->saved_colors : config->recent_colors;
    push_size(ctx, Size_Id::Spacing_X, Unit::px(4));
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(4));
    std::array<Unit, SWATCH_COLUMNS> columns;
    columns.fill(Unit::of(Size_Id::Height));
    layout_row(ctx, columns, {}, true);

    // After a removal the next swatch moves into the freed place and is passed over this
    // frame; it shows again from the next one.
    for (size_t i = 0; i < swatches.size(); ++i) {
        // Ids follow positions, so after a removal the later swatches take over their neighbour's
        // id.
        const uint64_t id = push_id_int(ctx, int64_t(i));
        const Rect cell = layout_next(ctx);
        const uint32_t result = update_control(ctx, id, cell, Hand_Cursor);
        draw_swatch(ctx, id, cell, swatches[i]);
        // A click takes all four channels, alpha included.
        if (result & (Submitted | Clicked)) color->rgba = swatches[i];
        if (result & Right_Clicked) open_popup(ctx, "context_menu");
        // Every swatch asks for its menu each frame; only the menu opened under its id reports a
        // choice.
        if (swatch_menu(ctx)) swatches.erase(swatches.begin() + std::ptrdiff_t(i));
        pop_id(ctx);
    }
    if (config->show_saved) {
        // The add button follows the last swatch in the grid. It appends without comparing, so
        // equal saved colours can repeat.
        if (button(ctx, "", "add_button", ICON_BUTTON_FLAGS) & Clicked) config->saved_colors.push_back(color->rgba);
        tooltip(ctx, "Add the current color to presets", "", false, false);
    }
    // Popped in the reverse order of the two spacing pushes and the cell layout.
    pop_size(ctx);
    pop_size(ctx);
    pop_layout(ctx);
}

void record_recent_color(Color_Picker_Config* config, const std::array<double, 4>& rgba) {
    std::vector<Swatch_Color>& recent = config->recent_colors;
    // Searches from the newest backwards and removes at most one match. Example: recording B'
    // within 1/256 of B turns [A, B, C] into [A, C, B'].
    for (size_t i = recent.size(); i-- > 0;) {
        if (same_swatch(recent[i], rgba)) {
            recent.erase(recent.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    recent.push_back(rgba);
    if (recent.size() >= RECENT_LIMIT) recent.erase(recent.begin());
}

}  // namespace tessel
