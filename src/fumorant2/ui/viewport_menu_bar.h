#pragma once
// The viewport's menu bar: "Cameras" picks the camera the viewport looks through, "View"
// switches what it shows and its render quality.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Camera_Menu_Entry {
    std::string label;
    uint64_t camera_id = 0;
    bool on = false;
};

// "Default" first, then one entry per Camera node in graph order.
std::vector<Camera_Menu_Entry> camera_menu_entries(const Ui_Project& project);
// The "Cameras" button's text: the viewing camera's entry label.
std::string cameras_button_label(const Ui_Project& project);

// One row of the "View" menu; a row with no label is a separator. A row with a command
// performs it; the others flip `flag`.
struct View_Menu_Entry {
    std::string_view label;
    std::string_view command;
    bool on = false;
    bool* flag = nullptr;
};
std::vector<View_Menu_Entry> view_menu_entries(Main_Ui* ui);
std::vector<View_Menu_Entry> view_menu_tail_entries(Main_Ui* ui);

// Which of the Low, Medium and High presets `quality` equals in every field.
std::array<bool, 3> render_quality_checks(const Render_Quality_Settings& quality);

void ui_viewport_menu_bar(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
