/*
 * Checks and registers a table of icon files. First, four-part file names are checked for a
 * repeated name and scale pair. Then aliases.txt is required and parsed into three colour ids per
 * alias. Finally each .png named name.alias.scale.png is registered with its bytes, its alias
 * colours, and a second layer when a file with the base name plus "2" exists. Errors come back as
 * text. Icons registered before an error stay in `icons`.
 */
#include <fmt/format.h>

#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessel/icons.h"

namespace tessel {

namespace {

// Empty parts are kept: "a..b" gives "a", "", "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Items of one alias line: runs of spaces, tabs and carriage returns separate them.
std::vector<std::string_view> line_items(std::string_view line) {
    std::vector<std::string_view> items;
    constexpr std::string_view separators = " \t\r";
    size_t at = line.find_first_not_of(separators);
    while (at != std::string_view::npos) {
        size_t end = line.find_first_of(separators, at);
        if (end == std::string_view::npos) end = line.size();
        items.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(separators, end);
    }
    return items;
}

using Alias_Map = std::unordered_map<std::string_view, std::array<Color_Id, 3>>;

// Each non-blank line must hold an alias followed by three colour names. A later line for the same
// alias replaces the earlier one. Keys are views into `text`, so the map is valid only while the
// text bytes live.
std::optional<std::string> parse_aliases(std::string_view text, Alias_Map* aliases) {
    for (std::string_view line : split(text, '\n')) {
        std::vector<std::string_view> items = line_items(line);
        if (items.empty()) continue;
        if (items.size() > 4) return "aliases.txt line with more than 4 items";
        if (items.size() < 4) return "aliases.txt line with fewer than 4 items";
        std::array<Color_Id, 3> colors{};
        for (size_t i = 0; i < 3; ++i) {
            std::optional<Color_Id> id = color_string_to_id(items[i + 1]);
            if (!id) return fmt::format("Invalid Color_Id: {}", items[i + 1]);
            colors[i] = *id;
        }
        (*aliases)[items[0]] = colors;
    }
    return std::nullopt;
}

std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<Color_Id> color_string_to_id(std::string_view name) {
    return binser::enum_from_name<Color_Id>(name);
}

void register_icon(Icons* icons, std::string_view name, std::span<const uint8_t> png, Icon_Scale scale,
                   const std::array<Color_Id, 3>& colors, std::string_view layer2) {
    std::string key(name);
    icons->png_data[size_t(scale)][key] = png;
    icons->colors[key] = colors;
    icons->layer2[key] = std::string(layer2);
}

std::optional<std::string> register_icon_table(Icons* icons, std::span<const Icon_File> table) {
    // Only four-part names are checked here. "aliases.txt" splits into two parts and is skipped.
    std::map<std::pair<std::string_view, std::string_view>, std::string_view> seen;  // (name, scale) -> file
    for (const Icon_File& file : table) {
        std::vector<std::string_view> parts = split(file.name, '.');
        if (parts.size() != 4) continue;
        auto [it, fresh] = seen.emplace(std::pair{parts[0], parts[2]}, file.name);
        if (!fresh) return fmt::format("Duplicate icon names: {} and {}", it->second, file.name);
    }

    const Icon_File* aliases_file = nullptr;
    for (const Icon_File& file : table) {
        if (file.name == "aliases.txt") {
            aliases_file = &file;
            break;
        }
    }
    if (aliases_file == nullptr) return "Missing aliases.txt";
    Alias_Map aliases;
    if (auto error = parse_aliases(as_text(aliases_file->bytes), &aliases)) return error;

    std::unordered_set<std::string_view> base_names;
    // Takes the text before the first dot of every file, so the partner check below finds "x2"
    // from any file, whatever its type.
    for (const Icon_File& file : table) base_names.insert(file.name.substr(0, file.name.find('.')));

    for (const Icon_File& file : table) {
        if (!file.name.ends_with(".png")) continue;
        std::vector<std::string_view> parts = split(file.name, '.');
        // Any .png must have exactly four dot-separated parts, or the table is rejected.
        if (parts.size() != 4) return fmt::format("Bad number of items in filename: {}", file.name);
        auto alias = aliases.find(parts[1]);
        if (alias == aliases.end()) return fmt::format("Invalid color alias in file {}: {}", file.name, parts[1]);
        Icon_Scale scale;
        if (parts[2] == "100") scale = Icon_Scale::x100;
        else if (parts[2] == "250") scale = Icon_Scale::x250;
        else return fmt::format("Invalid scale in file {}: {}", file.name, parts[2]);
        // Example: the partner of "close" is "close2". register_icon copies the view into a
        // string, so this local is enough.
        std::string partner = std::string(parts[0]) + "2";
        register_icon(icons, parts[0], file.bytes, scale, alias->second,
                      base_names.contains(partner) ? std::string_view(partner) : std::string_view());
    }
    return std::nullopt;
}

}  // namespace tessel
