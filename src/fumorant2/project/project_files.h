#pragma once
// Files the program keeps beside the executable, and the running program's version.

#include <string_view>

namespace fumorant2 {

// The recovery autosave of the open project.
inline constexpr std::string_view recovery_path = "exe://recovery.fumo-recover";

// Written into the configuration file, saved projects and exported volumes.
inline constexpr std::string_view program_version = "1.2.9";

}  // namespace fumorant2
