/*
 * Shared helpers of the main window: reading the system clock, copying project settings into the
 * UI's copies, asking the platform to quit, and the unsaved-changes prompt. ask_to_save_then keeps
 * the action in `after_prompt_action` and shows a dialog. Later, save_prompt_callback reads that
 * action back with the button index: 0 Save, 1 Cancel, 2 Don't Save.
 */
#include "fumorant2/ui/main_ui.h"

#include <chrono>

namespace fumorant2 {

namespace {

// "Save" runs the action only after a successful save; "Don't Save" runs it at once.
void save_prompt_callback(void* user_data, int64_t index) {
    auto* ui = static_cast<Main_Ui*>(user_data);
    const After_Prompt_Action action = ui->after_prompt_action;
    // With no stored action, no button does anything.
    if (action == nullptr) return;
    // When the save hook reports failure, the action is not run. "Cancel" (index 1) never runs it.
    if (index == 0 && !ui->hooks.save_project(ui)) return;
    if (index == 0 || index == 2) action(ui);
}

}  // namespace

int64_t system_utc_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void take_project_settings(const Project_Settings& settings, Ui_Project* ui) {
    ui->notes_text = settings.notes_text;
    ui->loop = settings.loop;
    ui->loop_region = settings.loop_region;
    ui->show_bbox = settings.show_bbox;
    ui->show_shapes = settings.show_shapes;
    ui->show_backplates = settings.show_backplates;
    ui->show_simulation = settings.show_simulation;
    ui->show_masking = settings.show_masking;
}

void request_quit(Main_Ui* ui) {
    if (ui->platform != nullptr) ui->platform->quit = true;
}

void show_ui_dialog(tessel::Context* ctx, Main_Ui* ui, std::string_view title, std::string_view heading,
                    std::string_view message, std::initializer_list<std::string_view> buttons,
                    dialog_box::Dialog_Callback callback) {
    dialog_box::show_dialog(&ui->dialog, title, heading, message, "popup_warning", buttons, callback, ui);
    // Records the frame the dialog was asked for in, so other code can tell a dialog opened in
    // this frame.
    ui->dialog_shown_frame = ctx->current_frame;
}

void ask_to_save_then(tessel::Context* ctx, Main_Ui* ui, After_Prompt_Action action) {
    // Without a project, or with nothing unsaved, the action runs at once and no prompt is shown.
    if (ui->project == nullptr || !ui->project->unsaved_changes) {
        action(ui);
        return;
    }
    ui->after_prompt_action = action;
    show_ui_dialog(ctx, ui, "Save Project", "The current project has unsaved changes.", "",
                   {"Save", "Cancel", "Don't Save"}, save_prompt_callback);
}

}  // namespace fumorant2
