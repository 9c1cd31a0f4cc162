/*
 * Builds the output file paths of the exporting nodes. A "directory/filename.extension" template
 * is expanded by plain substring replacement of key/value pairs, and then, for image sequences,
 * each run of '#' becomes the zero-padded frame number. Names and project-stored variable values
 * go through path_safe_value (or graph::safe_name for the "safe" keys) before they enter a path.
 * The Render path replaces its row keys first and the caller's variables after, both in repeated
 * passes, while the exporter path replaces each list once. Frame numbers go through round_integer
 * and numbered_frame, which saturate instead of overflowing.
 */
#include "fumorant2/nodes/output_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/render.h"
#include "graph/safe_name.h"

namespace nodes {

// ---------------------------------------------------------------------------------------
// Text operations

// One pass; true when some key was found.
static bool replace_pass(std::string& text, std::span<const Key_Value> keys) {
    // Keys are applied in list order, each to the text the earlier keys left, so a value inserted
    // by one key can be matched by a later key in the same pass. Matches for one key are searched
    // in the text as it was before that key, so a value that contains its own key is not expanded
    // again within that step.
    bool found = false;
    for (const auto& [key, value] : keys) {
        // An empty key is skipped because find of "" matches at every position; `from` would then
        // never advance and the loop would not end.
        if (key.empty() || text.find(key) == std::string::npos) continue;
        found = true;
        std::string out;
        size_t from = 0;
        // Each match copies the text from the end of the previous match up to this one, then the
        // value: "a$(x)b" with {"$(x)", "1"} gives "a", "1", "b".
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, from)) {
            out.append(text, from, at - from);
            out += value;
            from = at + key.size();
        }
        out.append(text, from);
        text = std::move(out);
    }
    return found;
}

std::string replace_keys_once(std::string_view text, std::span<const Key_Value> keys) {
    std::string out(text);
    replace_pass(out, keys);
    return out;
}

std::string replace_keys_repeated(std::string_view text, std::span<const Key_Value> keys) {
    std::string out(text);
    // Stops at the first pass that finds no key, or after eight passes. Keys whose values name
    // each other, such as $(a) to $(b) and $(b) to $(a), end after eight passes with a key still
    // in the text.
    for (int pass = 0; pass < 8 && replace_pass(out, keys); ++pass) {
    }
    return out;
}

std::string substitute_frame_number(std::string_view path, int64_t number) {
    std::string out(path);
    // With no '#', the number goes before the last '.' anywhere in the path, or at the end when
    // there is none. It is joined with '_' unless one already precedes: "out/smoke_.png" with 7
    // gives "out/smoke_7.png".
    if (out.find('#') == std::string::npos) {
        const size_t dot = out.rfind('.');
        const size_t at = dot == std::string::npos ? out.size() : dot;
        const bool separated = at > 0 && out[at - 1] == '_';
        out.insert(at, (separated ? "" : "_") + std::to_string(number));
        return out;
    }
    for (size_t at = out.find('#'); at != std::string::npos; at = out.find('#', at)) {
        // find_first_not_of returns npos for a run at the end of the string, and min clamps it to
        // the size. The width is a minimum: "####" with 12 gives "0012", but "##" with 123 gives
        // "123" in full.
        const size_t end = std::min(out.find_first_not_of('#', at), out.size());
        const std::string digits = fmt::format("{:0{}d}", number, end - at);
        out.replace(at, end - at, digits);
        // Searching resumes after the inserted digits, which hold no '#'.
        at += digits.size();
    }
    return out;
}

std::string path_safe_value(std::string_view value) {
    std::string out;
    size_t from = 0;
    // The <= lets the last component, which has no separator after it, be taken; from = end + 1
    // then passes the size and ends the loop. Empty components from leading or doubled separators
    // are dropped: "a//b" gives "a_b".
    while (from <= value.size()) {
        size_t end = value.find_first_of("/\\", from);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view part = value.substr(from, end - from);
        if (!part.empty() && part != "." && part != "..") {
            if (!out.empty()) out += '_';
            out += part;
        }
        from = end + 1;
    }
    return out;
}

bool path_is_inside(std::string_view root, std::string_view path) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(root).lexically_normal();
    const fs::path target = fs::path(path).lexically_normal();
    const fs::path relative = target.lexically_relative(base);
    // A path equal to the root gives "." and does not count as inside. lexically_relative returns
    // an empty path when the two cannot be related, for example one absolute and one relative, and
    // that is rejected too.
    if (relative.empty() || relative == ".") return false;
    // A leading ".." means the target climbs out of the root: root "out" and path "out/../x"
    // normalize to relative "../x", so false.
    return *relative.begin() != "..";
}

// ---------------------------------------------------------------------------------------
// Numbers and names

std::string node_display_name(const graph::Node* node) {
    // A node without type info returns its own label even when that label is empty.
    if (!node->label.empty() || node->info == nullptr) return node->label;
    return std::string(node->info->label);
}

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Values at or past
// ±9.2e18, just under 2^63, saturate before the cast, because converting a double outside
// int64_t's range is undefined.
int64_t round_integer(graph::Integer value) {
    const double r = std::round(value);
    if (std::isnan(r)) return 0;
    if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

// Negative frames come back unchanged, without the offset. A sum that overflows gives the int64_t
// maximum; frame 10 with offset 0.6 gives 11.
int64_t numbered_frame(int64_t frame, graph::Integer numbering_offset) {
    if (frame < 0) return frame;
    int64_t sum = 0;
    if (__builtin_add_overflow(frame, round_integer(numbering_offset), &sum)) return std::numeric_limits<int64_t>::max();
    return sum;
}

// Caller variables as replacement pairs, the values stored in the project made path-safe.
static std::vector<Key_Value> caller_pairs(std::span<const Caller_Variable> variables) {
    std::vector<Key_Value> pairs;
    pairs.reserve(variables.size());
    for (const Caller_Variable& v : variables)
        pairs.emplace_back(v.key, v.stored_in_project ? path_safe_value(v.value) : v.value);
    return pairs;
}

static void add_name_pair(std::vector<Key_Value>& pairs, std::string_view plain, std::string_view safe,
                          std::string_view name) {
    // The plain key gets the name with separators and dot components removed; the safe key gets
    // graph::safe_name of the name.
    pairs.emplace_back(std::string(plain), path_safe_value(name));
    pairs.emplace_back(std::string(safe), graph::safe_name(name));
}

// ---------------------------------------------------------------------------------------
// Paths

std::string expand_exporter_path(const graph::Node* node, std::string_view directory, std::string_view filename,
                                 std::string_view extension, std::span<const Caller_Variable> variables) {
    // Caller variables are replaced first, each once, so a "$(node)" inside a variable's value
    // still expands, but a key inside the node's name does not.
    std::string path = fmt::format("{}/{}.{}", directory, filename, extension);
    path = replace_keys_once(path, caller_pairs(variables));
    std::vector<Key_Value> node_pairs;
    add_name_pair(node_pairs, "$(node)", "$(safenode)", node_display_name(node));
    return replace_keys_once(path, node_pairs);
}

static std::string file_extension(Exported_Image_File_Type type) {
    switch (type) {
        case Exported_Image_File_Type::Png: return "png";
        case Exported_Image_File_Type::Tga: return "tga";
        case Exported_Image_File_Type::Exr: return "exr";
    }
    // Reached only for a value outside the three enumerators.
    return "png";
}

std::string node_render_get_filename(Node_Render* node, const std::string* dst_name, int64_t frame,
                                     std::span<const Caller_Variable> variables) {
    // Directory and file name come from the node as typed; only the extension is derived, from the
    // file type.
    std::string path = fmt::format("{}/{}.{}", node->directory, node->filename, file_extension(node->file_type));
    const int64_t number = numbered_frame(frame, node->numbering_offset);
    if (dst_name != nullptr) {
        std::vector<Key_Value> row;
        add_name_pair(row, "$(name)", "$(safename)", *dst_name);
        add_name_pair(row, "$(node)", "$(safenode)", node_display_name(node));
        // Only flipbook exports get "$(colrow)": columns 4.4 and rows 3 give "4x3".
        if (node->export_mode == Export_Image_Mode::Flipbook) {
            row.emplace_back("$(colrow)", fmt::format("{}x{}", round_integer(node->sizes.flipbook_col_row[0]),
                                                      round_integer(node->sizes.flipbook_col_row[1])));
        }
        // Without a connected camera, "$(camera)" and "$(safecamera)" stay in the path as typed.
        if (const Node_Camera* camera = find_connected_camera_node(node))
            add_name_pair(row, "$(camera)", "$(safecamera)", node_display_name(camera));
        // Row keys go first, so a key left in a row value, such as a plain name containing
        // "$(project)", is then replaced in the caller pass.
        path = replace_keys_repeated(path, row);
    }
    path = replace_keys_repeated(path, caller_pairs(variables));
    // Numbering comes last, so any '#' brought in by a variable's value is also taken as a frame
    // digit.
    if (node->export_mode == Export_Image_Mode::Sequence) path = substitute_frame_number(path, number);
    return path;
}

graph::Integer node_render_get_num_frames(const Node_Render* node, bool cached) {
    // Sequence mode returns the rounded request. Otherwise the count is rounded columns times
    // rounded rows. A cached call returns that product alone; an uncached one caps it at the
    // request: a 4x3 grid with 20 asked gives 12, and with 5 asked gives 5. A NaN request gives
    // the product.
    const double asked = std::round(node->unbounded_num_frames);
    if (node->export_mode == Export_Image_Mode::Sequence) return asked;
    const auto& col_row = cached ? node->cached_sizes.flipbook_col_row : node->sizes.flipbook_col_row;
    const double product = std::round(col_row[0]) * std::round(col_row[1]);
    if (cached || std::isnan(asked)) return std::round(product);
    return std::round(std::min(product, asked));
}

}  // namespace nodes
