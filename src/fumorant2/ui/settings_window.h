#pragma once
// The frame both settings windows share: a fixed list of sections on the left, the page
// of the chosen one in a scroll panel on the right, and a search box in the title bar on
// the pages that can be searched. Each window is a table of sections; a page draws into
// the panel and reads the search text it is given.
//
//   static const Settings_Section sections[] = {{"General", "settings_general", draw_general, true}, ...};
//   ui_settings_window(ctx, ui, {"Preferences", "UI: Preferences", 700, sections, Page_Frame::Padded}, &state);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

// What a window keeps between frames; closing the window keeps both.
struct Settings_Window_State {
    std::string search;
    int64_t last_section = 0;  // the section drawn by the last frame that drew the window
};

using Settings_Page = void (*)(tessel::Context* ctx, Main_Ui* ui, std::string_view search);

struct Settings_Section {
    std::string_view label;
    std::string_view icon;
    Settings_Page draw = nullptr;  // none: an empty page
    bool searchable = false;       // the title bar shows the search box
    bool edge_to_edge = false;     // the page runs to the panel's edges (no content padding)
};

// How the page's panel is framed: Preferences pads the content; Project Settings gives
// the page one fill cell in a panel without its inner padding.
enum class Page_Frame { Padded, Fill_Cell };

struct Settings_Window {
    std::string_view name;          // the window's title and id
    std::string_view profile_zone;  // the CPU profiler's zone
    int32_t width = 700;            // unscaled; the height is 500
    std::span<const Settings_Section> sections;
    Page_Frame frame = Page_Frame::Padded;
};

// One frame of the window; nothing while it is closed.
void ui_settings_window(tessel::Context* ctx, Main_Ui* ui, const Settings_Window& window, Settings_Window_State* state);

// The selected section of the named window: the section list's stored index.
int64_t settings_selected_section(tessel::Context* ctx, std::string_view window_name);

}  // namespace fumorant2
