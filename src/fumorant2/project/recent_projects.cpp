/*
 * Keeps the recent list as absolute paths: the path is removed from wherever it stood, appended at
 * the end, and the front entry is dropped once the size exceeds max_recent_projects.
 */
#include "fumorant2/project/recent_projects.h"

#include <algorithm>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project_files.h"
#include "vfsys/path.h"

namespace fumorant2 {

void update_recent_projects(vfsys::Context* vfsys_ctx, std::vector<std::string>& recent, std::string_view path) {
    std::optional<std::string> absolute = vfsys::path_absname(vfsys_ctx, path);
    // The recovery path is made absolute too before comparing.
    if (!absolute || absolute->empty() || absolute == vfsys::path_absname(vfsys_ctx, recovery_path)) return;
    std::erase(recent, *absolute);
    recent.push_back(std::move(*absolute));
    if (recent.size() > max_recent_projects) recent.erase(recent.begin());
}

}  // namespace fumorant2
