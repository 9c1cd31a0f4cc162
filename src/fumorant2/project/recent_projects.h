#pragma once
// The list of recently opened projects: absolute paths, oldest first, each once, at
// most max_recent_projects, never the recovery autosave.

#include <string>
#include <string_view>
#include <vector>

namespace vfsys {
struct Context;
}

namespace fumorant2 {

// Moves the path (made absolute) to the end of the list, dropping the oldest entry when
// the list grows past its limit. A path that cannot be made absolute, and the recovery
// autosave, are ignored.
void update_recent_projects(vfsys::Context* vfsys_ctx, std::vector<std::string>& recent, std::string_view path);

}  // namespace fumorant2
