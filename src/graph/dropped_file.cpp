/*
 * Chooses and creates the node for a file dropped on the window. The extension after the last dot
 * is lowered and matched against each type's import list in the registry's registration order, so
 * the earliest registered importer wins. import_file_as_new_node adds and selects the node, places
 * it under the existing nodes and then hands it to the caller's loader.
 */
#include <algorithm>
#include <cctype>
#include <limits>

#include "graph/graph.h"

namespace graph {

static std::string lower_extension(std::string_view path) {
    // The last dot counts: "a.tar.GZ" gives "gz", and "README" gives an empty extension.
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(path.substr(dot + 1));
    // The char goes through uint8_t first, because std::tolower on a negative char is undefined.
    for (char& c : ext) c = char(std::tolower(uint8_t(c)));
    return ext;
}

static bool imports_extension(const Node_Info_Base* info, std::string_view ext) {
    const auto& exts = info->import_file_ext;
    // An empty extension never matches, even when a type lists one.
    return !ext.empty() && std::find(exts.begin(), exts.end(), ext) != exts.end();
}

static std::optional<Type_Id> importing_type(const Registry& registry, std::string_view ext) {
    for (const Type_Id id : registry.registration_order)
        if (const Node_Traits* traits = find_node_traits(registry, id); traits && imports_extension(traits->info, ext))
            return id;
    return std::nullopt;
}

bool node_accepts_file(const Node_Info_Base* info, std::string_view path) {
    return imports_extension(info, lower_extension(path));
}

std::optional<Type_Id> first_type_accepting_file(const Registry& registry, std::string_view path) {
    return importing_type(registry, lower_extension(path));
}

// Below the lowest node that is not far to the right of the best so far, one node height
// further down; the new node itself, still at (0, 0), takes part.
static void place_below_lowest_node(Context* ctx, Node* node) {
    // Starting at (infinity, -infinity) makes the first node visited win.
    std::array<double, 2> best{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    double offset = 0;
    for (const Node* other : ctx->nodes) {
        // With the best at (100, 50), a node at (130, 80) wins because 90 < 100 and 80 > 50, while
        // one at (150, 200) loses because 110 ≥ 100.
        if (other->pos[0] - 40 < best[0] && other->pos[1] > best[1]) {
            best = other->pos;
            // Three pins on the taller side give (3 + 1) * 22 + 24 = 112.
            offset = double(std::max(other->inputs.size(), other->outputs.size()) + 1) * 22 + 24;
        }
    }
    node->pos = {best[0], best[1] + offset};
}

Node* import_file_as_new_node(Context* ctx, std::string_view path, Dropped_File_Loader load, void* data) {
    const std::string ext = lower_extension(path);
    if (ext.empty()) return nullptr;
    const std::optional<Type_Id> type = importing_type(*ctx->registry, ext);
    if (!type) return nullptr;
    Node* node = new_node(ctx->registry, *type);
    if (node == nullptr) return nullptr;
    add_node_without_selecting(ctx, node);
    select_node(ctx, node);
    // The node was added at (0, 0), so it is among the candidates here.
    place_below_lowest_node(ctx, node);
    select_node(ctx, node);
    // Without a loader the node is still created, placed and returned.
    if (load != nullptr) load(node, path, data);
    return node;
}

}  // namespace graph
