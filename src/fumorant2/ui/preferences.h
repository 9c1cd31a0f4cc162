#pragma once
// The Preferences window: the user's settings of the configuration file, edited in place.
// Its pages are General, Viewport Quality, Shortcuts, Camera and User Variables.

#include <string>
#include <string_view>

#include "fumorant2/ui/settings_window.h"

namespace fumorant2 {

struct Main_Ui;

// What the window keeps while the program runs; nothing of it is saved.
struct Preferences_State {
    Settings_Window_State window;
    // Set by a change of the undo history size, which applies only after a restart.
    bool restart_notice = false;
    bool ui_scale_changed = false;  // the style follows when the window has ended
    // The command whose "add" button was pressed last: the key capture binds to it.
    std::string shortcut_to_map;
};

inline constexpr std::string_view PREFERENCES_WINDOW = "Preferences";

// Once per frame; nothing while the window is closed.
void ui_preferences(tessel::Context* ctx, Main_Ui* ui);

// The pages, by section.
void preferences_general(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void preferences_quality(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void preferences_shortcuts(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void preferences_camera(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void preferences_user_variables(tessel::Context* ctx, Main_Ui* ui, std::string_view search);

}  // namespace fumorant2
