#pragma once
// Where the program is: the executable's folder, the current folder and the per-user
// data folder ($XDG_DATA_HOME, else ~/.local/share), with forward slashes and no
// trailing slash. Start-up fills Context::platform_paths from these.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vfsys {

// Indexed by Platform_Path. `environment` is the captured process environment (for
// XDG_DATA_HOME and HOME). A path the system cannot tell is empty.
std::array<std::string, 3> platform_paths_detect(const std::unordered_map<std::string, std::string>& environment);

// The application's own folder below the per-user data folder: "<home>/Orvanta/<name>".
std::string home_folder(std::string_view home, std::string_view name);

}  // namespace vfsys
