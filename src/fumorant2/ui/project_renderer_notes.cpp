// The Project Settings pages Renderer (the export's render quality, the viewport's
// display switches kept with the project, and the reset of all project settings) and
// Notes (the notes text and whether it opens with the project).

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/project_settings.h"
#include "fumorant2/ui/settings_rows.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t CENTRED_RIPPLE = tessel::TEXT_CENTER | tessel::Hand_Cursor;

// A label column that fills the width, next to a 200 px control column. It is set again before
// each group of rows.
void two_columns(tessel::Context* ctx) {
    const Unit widths[] = {Unit::fill(), Unit::px(200)};
    tessel::layout_row(ctx, widths, {}, true);
}

// Every control writes straight into `q`. The ranges are: lighting quality 0 to 3, tricubic
// intensity 0 to 1, step length 0.1 to 2.5 and dithering intensity 0 to 2.5.
void export_quality_rows(tessel::Context* ctx, Render_Quality_Settings* q, std::string_view search) {
    two_columns(ctx);
    settings_integer_row(ctx, "Lighting quality", &q->lighting_quality, 0, 3, search);
    tessel::search_checkbox_row(ctx, "Tricubic for flames", &q->raymarch_tricubic, search);
    tessel::search_checkbox_row(ctx, "Tricubic for smoke", &q->raymarch_tricubic_smoke, search);
    tessel::search_checkbox_row(ctx, "Tricubic for shadows", &q->raymarch_tricubic_shadows, search);
    settings_slider_row(ctx, "Tricubic intensity", &q->raymarch_tricubic_intensity, 0, 1.0, search);
    tessel::search_checkbox_row(ctx, "Tricubic ambient", &q->raymarch_tricubic_ambient, search);
    tessel::search_checkbox_row(ctx, "HQ gradients", &q->raymarch_HQgradients, search);
    settings_slider_row(ctx, "Raymarch step length", &q->raymarch_step_len, 0.1, 2.5, search);
    tessel::search_checkbox_row(ctx, "Raymarch dithering", &q->raymarch_dithering, search);
    settings_slider_row(ctx, "Raymarch dithering intensity", &q->raymarch_dithering_intensity, 0, 2.5, search);
    // Always shown: it is no row of the search.
    tessel::dotted_label(ctx, "SDF antialiasing", {});
    tessel::dropdown_enum(ctx, "#SDF_aa", &q->SDF_aa, Unit::px(0), tessel::Hand_Cursor);
}

// Dialog callback: button 0 is "Confirm", the first label passed in reset_bar. The settings are
// replaced by a value-initialised Project_Settings, then handed, together with the open
// Ui_Project, to take_project_settings.
void reset_answer(void* user_data, int64_t button) {
    auto* ui = static_cast<Main_Ui*>(user_data);
    // Cancel, which is button 1, leaves everything as it was, and so does a dialog answered after
    // the project record has gone.
    if (button != 0 || ui->project_record == nullptr) return;
    ui->project_record->settings = Project_Settings{};
    if (ui->project != nullptr) take_project_settings(ui->project_record->settings, ui->project);
}

// The fill cell is skipped with layout_next, which puts the 140 px button at the right. `ui` goes
// to the dialog as user data and is cast back in reset_answer.
void reset_bar(tessel::Context* ctx, Main_Ui* ui) {
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    const Unit bar[] = {Unit::fill(), Unit::px(140)};
    tessel::layout_row(ctx, bar, {}, true);
    tessel::layout_next(ctx);
    if (tessel::button(ctx, "Reset To Defaults", "reset", CENTRED_RIPPLE) & tessel::Clicked) {
        dialog_box::show_dialog(&ui->dialog, "Reset To Default",
                                "Are you sure you want to reset the project settings to default?",
                                "Any changes you made to the project settings will be replaced with the default "
                                "settings.",
                                "", {"Confirm", "Cancel"}, reset_answer, ui);
        // Records the frame the dialog appeared on, as the other dialogs of these pages do.
        ui->dialog_shown_frame = ctx->current_frame;
    }
    tessel::pop_layout(ctx);
}

}  // namespace

// A panel that fills the height holds three collapsible groups, and the reset bar sits in the
// Height row below it.
void project_settings_renderer(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    Project_Settings& settings = ui->project_record->settings;
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::of(Size_Id::Height), Unit::px(1)};
    tessel::layout_row(ctx, fill, rows, true);

    // The padding and background are pushed only around begin_panel and are popped before the
    // panel's contents are drawn.
    tessel::push_size(ctx, Size_Id::Content_Padding_X, Unit::of(Size_Id::Padding_X));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::of(Size_Id::Padding_Y));
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    tessel::begin_panel(ctx, "#renderer_settings", tessel::Square_Corners);
    tessel::pop_color(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);

    // This tree-node background covers all three groups and is popped before end_panel.
    tessel::push_color(ctx, Color_Id::Treenode_Background, ctx->style.color(Color_Id::Background));
    if (tessel::begin_collapsible(ctx, "Export Quality", "", true, {}, {}, "", 0)) {
        export_quality_rows(ctx, &settings.export_quality, search);
        tessel::end_collapsible(ctx);
    }
    if (tessel::begin_collapsible(ctx, "Advanced", "", true, {}, {}, "", 0)) {
        two_columns(ctx);
        tessel::search_checkbox_row(ctx, "View upscale", &settings.view_upscale, search);
        // The "OG front/back" label edits the `accelerator` field.
        tessel::search_checkbox_row(ctx, "OG front/back", &settings.accelerator, search);
        tessel::search_checkbox_row(ctx, "MIP", &settings.mip_accelerator, search);
        tessel::end_collapsible(ctx);
    }
    // The main window keeps its own copies of these switches and writes them back at the
    // frame's end: they are edited there.
    if (tessel::begin_collapsible(ctx, "Simulation Visualization", "", true, {}, {}, "", 0)) {
        Ui_Project& shown = *ui->project;
        two_columns(ctx);
        tessel::search_checkbox_row(ctx, "Show bounding box", &shown.show_bbox, search);
        tessel::search_checkbox_row(ctx, "Show shapes", &shown.show_shapes, search);
        tessel::search_checkbox_row(ctx, "Show backplates", &shown.show_backplates, search);
        tessel::search_checkbox_row(ctx, "Show simulation", &shown.show_simulation, search);
        tessel::search_checkbox_row(ctx, "Show masking", &shown.show_masking, search);
        tessel::end_collapsible(ctx);
    }
    tessel::pop_color(ctx);
    tessel::end_panel(ctx, 0);

    // Drawn after end_panel, so the bar lands in the row below the panel.
    reset_bar(ctx, ui);
}

// The search argument is ignored. With Live_Update, each edit is written straight into
// settings.notes_text.
void project_settings_notes(tessel::Context* ctx, Main_Ui* ui, std::string_view) {
    Project_Settings& settings = ui->project_record->settings;
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::of(Size_Id::Padding_Y));
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, rows, true);

    tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Background3));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Mono));
    tessel::textbox_raw(ctx, tessel::get_id_ptr(ctx, &settings.notes_text), tessel::layout_next(ctx),
                        &settings.notes_text, "Project Notes...", tessel::Multi_Line | tessel::Live_Update);
    tessel::pop_font(ctx);
    tessel::pop_color(ctx);

    // A 120 px checkbox, then a fill cell skipped by layout_next, then a 105 px button at the
    // right.
    const Unit bar[] = {Unit::px(120), Unit::fill(), Unit::px(105)};
    tessel::layout_row(ctx, bar, {}, true);
    tessel::checkbox(ctx, "Show on open", &settings.show_notes_on_open, "", {}, tessel::Hand_Cursor);
    tessel::tooltip(ctx, "Toggles whether the Project Notes window is displayed when this project is opened", "",
                    false, false);
    tessel::layout_next(ctx);
    if (tessel::button(ctx, "Show Window", "", CENTRED_RIPPLE) & tessel::Clicked)
        ui->pending_window_name = "Project Notes";
    tessel::tooltip(ctx, "Opens the Project Notes window", "", false, false);
    // Closes the push_cell_layout at the top of this function.
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
