/*
 * Builds the whole gradient panel around the key editor: an eyedropper beside it, a grid of user
 * presets with Import and Export beside them, and a grid of factory presets below. A press on a
 * preset copies it into the edited gradient. The eyedropper replaces the keys with colours read
 * along a screen line. User presets are added to and deleted from the caller's vector, and file
 * work is left to the caller, which gets the chosen import or export as the return value.
 */
#include "tessel/color_gradient/presets.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tessel/button.h"
#include "tessel/color_gradient/factory_presets.h"
#include "tessel/color_gradient/key_commands.h"
#include "tessel/color_gradient/key_editor.h"
#include "tessel/color_gradient/texture_cache.h"
#include "tessel/color_picker.h"
#include "tessel/draw.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_color_gradient {

namespace {

using color_gradient::Color_Gradient;
using tessel::Context;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

// The number of screen points read along an eyedropper line before runs of near-equal colours are
// thinned.
constexpr size_t EYEDROPPER_SAMPLES = 32;
constexpr int32_t USER_PRESET_COLUMNS = 10;
constexpr int32_t FACTORY_PRESET_COLUMNS = 16;
constexpr uint64_t ICON_BUTTON_FLAGS = tessel::Hand_Cursor | tessel::No_Background;
constexpr uint64_t ENTRY_OPTIONS = tessel::Hand_Cursor | tessel::Square_Corners;
constexpr std::string_view EXPORT_MENU = "#gradient-export-dropdown";

// The screen pixels at 32 even steps from `from` to `to`, or nothing when one cannot be read.
std::optional<std::vector<color_gradient::RGBA>> sample_screen_line(Context* ctx, std::array<int32_t, 2> from,
                                                                    std::array<int32_t, 2> to) {
    std::vector<color_gradient::RGBA> samples;
    for (size_t i = 0; i < EYEDROPPER_SAMPLES; ++i) {
        // t is 0 for the first point and 1 for the last, so the ends are exactly `from` and `to`;
        // points between are truncated toward zero.
        const double t = double(i) / double(EYEDROPPER_SAMPLES - 1);
        const std::array<int64_t, 2> point{int64_t(t * to[0] + (1 - t) * from[0]),
                                           int64_t(t * to[1] + (1 - t) * from[1])};
        const auto rgb = tessel::read_screen_pixel(ctx, point);
        // One unreadable pixel abandons the whole line.
        if (!rgb) return std::nullopt;
        samples.push_back({(*rgb)[0], (*rgb)[1], (*rgb)[2], 1});
    }
    return samples;
}

// A click asks for a press and a release anywhere on the screen; the capture's points
// arrive with a later frame's input, and then the line between them becomes the gradient.
void eyedropper(Context* ctx, Color_Gradient* gradient, Rect editor) {
    // The square 26 px to the right of the editor, one row tall, is queued for the button that
    // follows.
    tessel::queue_rect(ctx, {editor.x + editor.w, editor.y, tessel::resolve_unit(ctx, Unit::px(26)),
                             ctx->style.size(Size_Id::Height)});
    tessel::Io& io = ctx->io;
    const uint64_t id = tessel::get_id(ctx, "##eyedropper");
    // Without a platform capture hook the button does nothing. The click is tagged with this
    // button's id so that only this eyedropper takes the result.
    if ((tessel::button(ctx, "##eyedropper", "color_picker", ICON_BUTTON_FLAGS) & tessel::Clicked) &&
        io.capture_global_click != nullptr) {
        io.global_mouse_click.id = int64_t(id);
        io.capture_global_click(io.udata);
    }
    tessel::tooltip(ctx,
                    "Activate gradient eyedropper. Once active press the left mouse button where you want to begin "
                    "sampling and release it where you want to end sampling",
                    "", false, false);
    tessel::Global_Mouse_Click& click = io.global_mouse_click;
    if (!click.complete || click.id != int64_t(id)) return;
    // The id is cleared before sampling, so a finished capture is applied once, even when the read
    // fails.
    click.id = 0;
    // A failed read leaves the gradient as it was rather than filling it with made-up keys.
    const auto samples = sample_screen_line(ctx, click.pressed_pos, click.released_pos);
    if (!samples) return;
    // The 32 evenly placed keys are reduced to the ends of each flat run.
    gradient->keys = keys_from_samples(*samples);
    thin_out_keys(gradient->keys);
}

// One context menu serves every preset: the preset it was opened on is kept beside it.
void user_presets(Context* ctx, Color_Gradient* gradient, std::vector<Color_Gradient>* presets) {
    const uint64_t menu_preset = tessel::get_id(ctx, "#gradient_context_menu_preset");
    // A left press loads the preset. A right press stores which preset the menu was opened on,
    // because the menu stays open after the press.
    if (const std::optional<size_t> pressed = gradient_swatches(ctx, "#user_presets", *presets)) {
        if (ctx->io.mouse_pressed.has(tessel::Mouse_Button::Left)) color_gradient::copy_from(*gradient, (*presets)[*pressed]);
        if (ctx->io.mouse_pressed.has(tessel::Mouse_Button::Right)) {
            tessel::set_state(ctx, menu_preset, tessel::Basic{int64_t(*pressed)});
            tessel::open_popup(ctx, "#gradient_context_menu");
        }
    }
    std::optional<size_t> deleted;
    if (tessel::begin_context_menu(ctx, "#gradient_context_menu")) {
        const tessel::Basic target = tessel::get_state(ctx, menu_preset, tessel::Basic{int64_t(-1)});
        const int64_t* index = std::get_if<int64_t>(&target);
        // The stored index is checked against the current list, which may have shrunk since the
        // menu opened.
        if ((tessel::menu_item(ctx, "Delete", "", "", ENTRY_OPTIONS) & tessel::Submitted) && index != nullptr &&
            *index >= 0 && size_t(*index) < presets->size())
            deleted = size_t(*index);
        tessel::end_popup(ctx);
    }
    if (deleted) presets->erase(presets->begin() + std::ptrdiff_t(*deleted));
    // Once MAX_USER_PRESETS is reached, the add button and its tooltip are not shown.
    if (presets->size() >= MAX_USER_PRESETS) return;
    if (tessel::button(ctx, "##add_preset", "add_button", ICON_BUTTON_FLAGS) & tessel::Clicked) {
        Color_Gradient copy;
        color_gradient::copy_from(copy, *gradient);
        presets->push_back(std::move(copy));
    }
    tessel::tooltip(ctx, "Save the current color gradient as a preset", "", false, false);
}

File_Action import_button(Context* ctx) {
    // The button draws with a default Color as its Widget colour, and an outline in the Dimmer
    // colour is drawn around it instead.
    tessel::push_color(ctx, tessel::Color_Id::Widget, {});
    const uint32_t result = tessel::button(ctx, "Import", "", tessel::Hand_Cursor);
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(tessel::Color_Id::Dimmer),
                                      ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    return (result & tessel::Clicked) ? File_Action::Import : File_Action::None;
}

File_Action export_dropdown(Context* ctx) {
    // The dropdown toggles its popup, so a second press closes it.
    if (tessel::dropdown_button(ctx, "Export", "", true, tessel::Hand_Cursor) & tessel::Submitted)
        tessel::toggle_popup(ctx, EXPORT_MENU);
    if (!tessel::begin_popup(ctx, EXPORT_MENU, Unit::px(120))) return File_Action::None;
    File_Action action = File_Action::None;
    if (tessel::menu_item(ctx, "fumocg", "", "", ENTRY_OPTIONS) & tessel::Submitted) action = File_Action::Export_Fumocg;
    if (tessel::menu_item(ctx, "PNG", "512x16px", "", ENTRY_OPTIONS) & tessel::Submitted) action = File_Action::Export_Png;
    tessel::end_popup(ctx);
    return action;
}

void factory_grid(Context* ctx, Color_Gradient* gradient) {
    if (factory_presets.empty()) return;
    const Unit fill[] = {Unit::fill()};
    const Unit divider_row[] = {Unit::px(8)};
    tessel::layout_row(ctx, fill, divider_row, true);
    const Rect row = tessel::layout_next(ctx);
    const int32_t thickness = ctx->style.size(Size_Id::Divider);
    // The divider is centred in its 8 px row: a thickness of 2 starts 3 px down.
    tessel::draw_rect(ctx, {row.x, row.y + (row.h - thickness) / 2, row.w, thickness},
                      ctx->style.color(tessel::Color_Id::Dimmer));

    // Factory swatches are squares one Height wide and high, 16 to a row.
    std::array<Unit, FACTORY_PRESET_COLUMNS> columns;
    columns.fill(Unit::of(Size_Id::Height));
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, height, true);
    const std::optional<size_t> pressed = gradient_swatches(ctx, "#factory_presets", factory_presets);
    // Only a left press loads a factory preset; factory presets have no menu.
    if (pressed && ctx->io.mouse_pressed.has(tessel::Mouse_Button::Left))
        color_gradient::copy_from(*gradient, factory_presets[*pressed]);
}

}  // namespace

File_Action color_gradient_with_presets(Context* ctx, std::string_view label, Color_Gradient* gradient,
                                        std::vector<Color_Gradient>* presets, tessel::Color_Picker_Config* config) {
    tessel::push_id_raw(ctx, label);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // The editor's cell leaves room at its right for the eyedropper.
    const Unit editor_row[] = {Unit::fill(), Unit::px(26)};
    tessel::layout_row(ctx, editor_row, {}, true);
    // color_gradient leaves its editor rect in last_rect, and that rect places the eyedropper.
    color_gradient(ctx, label, gradient, config);
    eyedropper(ctx, gradient, ctx->last_rect);

    // The table row gives the user presets the remaining width, and Import and Export 58 and 68
    // px.
    const Unit table[] = {Unit::fill(), Unit::px(58), Unit::px(68)};
    tessel::layout_row(ctx, table, {}, true);
    // The presets get their own nested layout with 4 px gaps. It is popped before Import, so
    // Import and Export take the table's next two cells.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(4));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(4));
    std::array<Unit, USER_PRESET_COLUMNS> columns;
    columns.fill(Unit::of(Size_Id::Height));
    tessel::layout_row(ctx, columns, {}, true);
    user_presets(ctx, gradient, presets);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);

    const File_Action import = import_button(ctx);
    const File_Action exported = export_dropdown(ctx);
    factory_grid(ctx, gradient);
    tessel::pop_layout(ctx);
    tessel::pop_id(ctx);
    // If Import and Export both fire in one frame, the export is returned.
    return exported != File_Action::None ? exported : import;
}

}  // namespace tessel_color_gradient
