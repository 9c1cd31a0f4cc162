/*
 * Matches a dropped file to a node type by its extension, lower-cased in ASCII only, against the
 * type's list of import extensions.
 */
#include "tessel/node_files.h"

#include <algorithm>
#include <string>

#include "graph/node.h"

namespace tessel {

bool node_type_accepts_file(const graph::Node_Info_Base& type, std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        // Only A to Z change, so "Scan.PNG" gives "png".
        return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return std::find(type.import_file_ext.begin(), type.import_file_ext.end(), ext) != type.import_file_ext.end();
}

}  // namespace tessel
