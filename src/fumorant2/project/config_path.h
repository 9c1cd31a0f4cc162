#pragma once
// Where the configuration file lives: "config.ini" beside the executable, so that each
// installation keeps its own; when that folder is not writable (an installation owned by
// the system), "$XDG_CONFIG_HOME/fumorant/config.ini" (~/.config when unset). The
// environment variable FUMORANT_CONFIG names another file and wins over both.

#include <string>
#include <string_view>

namespace vfsys {
struct Context;
}

namespace fumorant2 {

inline constexpr std::string_view config_path_variable = "FUMORANT_CONFIG";

// From the file-system context's captured environment and executable folder.
std::string config_path(vfsys::Context* vfsys_ctx);

}  // namespace fumorant2
