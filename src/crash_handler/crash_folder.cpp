/*
 * Finds and creates the per-user crash folder: XDG_DATA_HOME when it is an absolute path,
 * otherwise HOME's .local/share, with Orvanta/crashes below it. Each level is made with mode 0700.
 */
#include "crash_handler/crash_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace crash_handler {

namespace {

bool make_folder(const std::string& path) {
    // An existing folder counts as made; any other mkdir failure ends the search.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> crash_folder() {
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return std::nullopt;
        data = std::string(home) + "/.local";
        if (!make_folder(data)) return std::nullopt;
        data += "/share";
    }
    std::string folder = data;
    // Each pass makes the folder so far before appending the next level, and the line after the
    // loop makes the last one.
    for (const char* level : {"/Orvanta", "/crashes"}) {
        if (!make_folder(folder)) return std::nullopt;
        folder += level;
    }
    if (!make_folder(folder)) return std::nullopt;
    return folder;
}

std::string dump_file_name(std::string_view product_id, std::string_view version, std::string_view report_id) {
    std::string name;
    name.append(product_id).append("_").append(version).append("_").append(report_id).append(".dmp");
    return name;
}

}  // namespace crash_handler
