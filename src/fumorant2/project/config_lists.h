#pragma once
// The list sections of the configuration file. Each writer appends its whole section,
// header included; each reader takes the section as the file gives it.
//
// Two shapes: Shortcuts, User Variables and Last Directories use every key of their
// section; the numbered lists ("preset0", "project0", "color0", "gradient0", ...) are
// read from index 0 up to the first missing index.

#include <string>
#include <vector>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/ini.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

void write_shortcuts(std::string& text, const std::vector<Shortcut_Binding>& shortcuts);
// A stroke that is bound already takes the file's command; others are appended.
void read_shortcuts(const ini::Section& section, std::vector<Shortcut_Binding>& shortcuts);

// Variables without a name are not written. Names come back lower-cased.
void write_user_variables(std::string& text, const std::vector<User_Variable>& variables);
void read_user_variables(const ini::Section& section, std::vector<User_Variable>& variables);

// "name, width, height", with the commas taken out of the name.
void write_image_dimension_presets(std::string& text, const std::vector<Image_Dimension_Preset>& presets);
// Without the section the list is the built-in one; an empty section leaves it empty.
// Each number is read as far as it goes (300px is 300); a missing one is 0.
void read_image_dimension_presets(const ini::Document& document, std::vector<Image_Dimension_Preset>& presets);

// Keyed by the member name of Last_Directory_Type ("Export_Vdb"), only those set.
void write_last_directories(std::string& text, const std::array<std::string, last_directory_type_count>& folders);
void read_last_directories(const ini::Section& section, std::array<std::string, last_directory_type_count>& folders);

void write_recent_projects(std::string& text, const std::vector<std::string>& recent);
// Through update_recent_projects, so the file's order survives and the limit holds.
void read_recent_projects(const ini::Section& section, vfsys::Context* vfsys_ctx, std::vector<std::string>& recent);

// "r g b a" per colour; the loaded colours are appended. A component that does not
// begin with a number is 0.
void write_config_colors(std::string& text, std::string_view section_name, const std::vector<color_gradient::RGBA>& colors);
void load_colors(const ini::Section& section, std::vector<color_gradient::RGBA>& colors);

// The colour gradient text form per gradient. A gradient the form cannot hold, and a
// text that does not decode, are left out.
void write_color_gradients(std::string& text, const std::vector<color_gradient::Color_Gradient>& gradients);
void read_color_gradients(const ini::Section& section, std::vector<color_gradient::Color_Gradient>& gradients);

}  // namespace fumorant2
