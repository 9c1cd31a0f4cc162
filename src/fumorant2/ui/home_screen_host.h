#pragma once
// The main window's side of the home screen: its context, made on the first frame, the
// frame drawn in the content area while it is shown, and what the user asked for carried
// out. While it is hidden its thumbnails and tags are let go every frame.

#include "fumorant2/ui/main_ui.h"
#include "tessel/home_screen/home_screen.h"

namespace fumorant2 {

// The home screen's context of this UI context, made (and filled from the settings) on the
// first call.
tessel_home_screen::Context* ui_home_screen_get_context(tessel::Context* ctx, Main_Ui* ui);

// Once per frame, shown or not: makes the context; while hidden, empties the thumbnail
// cache and the tags.
void ui_home_screen_frame_start(tessel::Context* ctx, Main_Ui* ui);

// The home screen in the next layout cell, and its result carried out.
void ui_home_screen(tessel::Context* ctx, Main_Ui* ui);

// Carries out what the user asked for on the home screen: a new project or the open dialog
// (the File menu's commands, with their unsaved-changes prompt), the items of a newly
// chosen section, or the chosen item opened (a template as an untitled project).
void apply_home_screen_action(tessel::Context* ctx, Main_Ui* ui, tessel_home_screen::Context* home,
                              const tessel_home_screen::Action& action);

// The address of the video feed a section shows (the learning section's choice picks it
// under Learn); empty when the section has none or no content server is set.
std::string home_feed_url(const App_Settings& settings, tessel_home_screen::Section section,
                          tessel_home_screen::Learn_Section learn);

// Refills the items of the context's current section.
void refill_home_screen_items(tessel_home_screen::Context* home, const App_Settings& settings);

}  // namespace fumorant2
