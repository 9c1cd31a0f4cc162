/*
 * Draws the Preferences window through the shared settings window with the five pages of the
 * table. Then, when the UI Scale page flagged a change, it rescales the style after the window has
 * ended.
 */
#include "fumorant2/ui/preferences.h"

#include <utility>

#include "fumorant2/ui/main_ui.h"
#include "tessel/input.h"

namespace fumorant2 {

namespace {

const Settings_Section preferences_sections[] = {
    {"General", "settings_general", preferences_general, true},
    {"Viewport Quality", "settings_viewport", preferences_quality, true},
    {"Shortcuts", "settings_shortcuts", preferences_shortcuts, true, true},
    {"Camera", "settings_camera", preferences_camera},
    {"User Variables", "settings_variables", preferences_user_variables},
};

}  // namespace

void ui_preferences(tessel::Context* ctx, Main_Ui* ui) {
    const Settings_Window window{PREFERENCES_WINDOW, "UI: Preferences", 700, preferences_sections, Page_Frame::Padded};
    ui_settings_window(ctx, ui, window, &ui->preferences.window);
    // std::exchange clears the flag as it reads it, so one change rescales once.
    if (!std::exchange(ui->preferences.ui_scale_changed, false)) return;
    // Absolute: from the default style, so that steps never compound.
    tessel::apply_content_scale(&ctx->style, ctx->default_style, ui->settings->general.ui_scale);
}

}  // namespace fumorant2
