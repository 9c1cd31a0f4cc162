#pragma once
// The top row of the borderless main window: logo, home button, the menus (or "Return to
// Project" on the home screen), the centred window title, and at the right the notes and
// update buttons and the minimise, maximise and close buttons. Its empty parts move the
// window.

#include <cstdint>
#include <string>
#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The logo icon for the UTC day `utc_seconds` falls on.
std::string_view logo_icon(int64_t utc_seconds);

struct Window_Title {
    std::string name;    // empty: no title
    std::string suffix;  // " (Edited)" or empty
};
Window_Title window_title(const Ui_Project& project, bool long_caption);

// A full-height borderless icon button filled with `hover` while hovered or held.
uint32_t window_caption_button(tessel::Context* ctx, std::string_view icon, tessel::Color hover);

// The row in the next layout cell; `root_window` is the window the row belongs to.
void ui_title_bar_row(tessel::Context* ctx, Main_Ui* ui, const tessel::Window* root_window);

}  // namespace fumorant2
