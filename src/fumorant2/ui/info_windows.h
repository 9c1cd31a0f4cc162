#pragma once
// The Help menu's windows and the project's notes: "3rd Party Licenses", "Release Notes",
// "Project Notes" and "About". Each draws only while its window is open (the window-open
// request opens them); the main frame draws them in that order.
//
// Project notes come from project files: their "shortcut://" links perform only the
// commands the toolkit hooks allow from outside text, and a "project://" link opens that
// project through the open hook (which asks about unsaved changes first).

#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

void ui_info_windows(tessel::Context* ctx, Main_Ui* ui);

// The "Release Notes" window over the given notes (the built-in ones in the program): a
// "project://" link there opens nothing.
void ui_release_notes_window(tessel::Context* ctx, std::string_view notes);

// The headings of the notices' sections ("// " lines after a "//---" line), in order.
std::vector<std::string_view> notice_headings(std::string_view notices);

}  // namespace fumorant2
