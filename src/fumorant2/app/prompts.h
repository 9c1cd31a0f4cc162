#pragma once
// The program's prompts on the one modal dialog (Main_Ui::dialog) and the answers to
// them: unsaved changes, the read-only project, the recovery file, the project of the
// old format, the available update.

#include <initializer_list>
#include <string_view>

#include "fumorant2/app/main_state.h"
#include "tessel/link.h"

namespace fumorant2 {

struct App;

struct Popup {
    std::string_view title;
    std::string_view message;  // the bold line
    std::string_view detail;
    std::string_view icon;
    std::initializer_list<std::string_view> buttons;
    // Outside: the detail carries text from outside the program (a path, what a file
    // said) and is shown as plain text.
    tessel::Text_Origin detail_origin = tessel::Text_Origin::Built_In;
};

// Replaces whatever the dialog showed; the answer reaches `answer` with the button's
// 0-based index. A command-line export's run has no one to read a notice without an
// answer: it goes to the log instead.
void show_popup(App& app, const Popup& popup, void (*answer)(App& app, int64_t button) = nullptr);

// Runs `action` at once when the project has no unsaved changes; otherwise keeps it and
// asks "Save" / "Cancel" / "Don't Save".
void ask_to_save_then(App& app, Project_Action action);

// The save that "Save" asks for: a read-only project shows the read-only prompt and is
// not saved; one without a path asks for one. True when the file was written.
bool save_for_prompt(App& app);

void show_read_only_prompt(App& app);
void show_old_version_prompt(App& app);
// Switches the autosave off until it is answered.
void show_recovery_prompt(App& app);

// The answers, by button index.
void unsaved_changes_prompt_callback(App& app, int64_t button);
void read_only_prompt_callback(App& app, int64_t button);
void recovery_prompt_callback(App& app, int64_t button);
void old_version_prompt_callback(App& app, int64_t button);
void update_prompt_callback(App& app, int64_t button);

// Runs the action now, or in the next top-level frame when a nested frame is running.
void run_project_action(App& app, Project_Action action);

}  // namespace fumorant2
