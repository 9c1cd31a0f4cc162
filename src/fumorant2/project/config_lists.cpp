/*
 * Turns the list-shaped parts of App_Settings into configuration text and back. Writers append a
 * section header, then one key line per entry through write_config_string. Readers walk an
 * ini::Section either by all its pairs or, for the numbered lists, through for_each_numbered,
 * which stops at the first missing index. Each writer's comma, space and numbering format is
 * exactly what its reader splits on, so a change to one side must be mirrored on the other.
 */
#include "fumorant2/project/config_lists.h"

#include <algorithm>
#include <fmt/format.h>

#include "fumorant2/project/config_sections.h"
#include "fumorant2/project/recent_projects.h"
#include "fumorant2/project/utf8_text.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

// The numbered lists' keys: the prefix and the index ("preset0").
constexpr std::string_view preset_prefix = "preset";
constexpr std::string_view project_prefix = "project";
constexpr std::string_view color_prefix = "color";
constexpr std::string_view gradient_prefix = "gradient";

// For example, prefix "preset" and index 3 give "preset3".
std::string numbered_key(std::string_view prefix, size_t index) { return fmt::format("{}{}", prefix, index); }

// Calls visit(value) for "<prefix>0", "<prefix>1", ... until the first missing index.
template <typename Visit>
void for_each_numbered(const ini::Section& section, std::string_view prefix, Visit&& visit) {
    // A gap ends the list: with preset0 and preset2 present, only preset0 is read.
    for (size_t i = 0;; ++i) {
        const std::string* value = section.find(numbered_key(prefix, i));
        if (value == nullptr) return;
        visit(*value);
    }
}

// Always returns at least one part: "a,,b" gives "a", "", "b", and text without the separator,
// empty text included, gives itself as the single part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t end = text.find(separator, start);
        // At the last part, end is npos, and the count npos - start takes the rest of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The stored key turned back into a member name: upper case at the start and after "_".
std::string member_name_case(std::string_view key) {
    std::string name(key);
    // Only ASCII lower-case letters change, shifted down by 32 to upper case: "export_vdb" becomes
    // "Export_Vdb".
    for (size_t i = 0; i < name.size(); ++i)
        if ((i == 0 || name[i - 1] == '_') && name[i] >= 'a' && name[i] <= 'z') name[i] = char(name[i] - 32);
    return name;
}

}  // namespace

void write_shortcuts(std::string& text, const std::vector<Shortcut_Binding>& shortcuts) {
    begin_config_section(text, config_section::shortcuts);
    for (const Shortcut_Binding& s : shortcuts) write_config_string(text, s.key_stroke, s.command);
}

void read_shortcuts(const ini::Section& section, std::vector<Shortcut_Binding>& shortcuts) {
    for (const auto& [stroke, command] : section.pairs()) {
        // A stroke already in the list takes the file's command in place rather than gaining a
        // second entry.
        auto bound = std::ranges::find(shortcuts, stroke, &Shortcut_Binding::key_stroke);
        if (bound != shortcuts.end()) bound->command = command;
        else shortcuts.push_back({stroke, command});
    }
}

void write_user_variables(std::string& text, const std::vector<User_Variable>& variables) {
    begin_config_section(text, config_section::user_variables);
    for (const User_Variable& v : variables)
        if (!v.name.empty()) write_config_string(text, v.name, v.value);
}

void read_user_variables(const ini::Section& section, std::vector<User_Variable>& variables) {
    // Appended to whatever the record already holds; nothing here removes a duplicate name.
    for (const auto& [name, value] : section.pairs()) variables.push_back({name, value});
}

void write_image_dimension_presets(std::string& text, const std::vector<Image_Dimension_Preset>& presets) {
    begin_config_section(text, config_section::image_dimension_presets);
    for (size_t i = 0; i < presets.size(); ++i) {
        std::string name = presets[i].name;
        // Commas are removed because the reader splits on them: a name "HD, wide" is written as
        // "HD wide, 1920, 1080".
        std::erase(name, ',');
        write_config_string(text, numbered_key(preset_prefix, i),
                            fmt::format("{}, {}, {}", name, presets[i].width, presets[i].height));
    }
}

void read_image_dimension_presets(const ini::Document& document, std::vector<Image_Dimension_Preset>& presets) {
    if (!document.has_section(config_section::image_dimension_presets)) {
        // Replaces the list here; when the section exists, the entries read are instead appended
        // to the list the record already holds.
        presets = builtin_image_dimension_presets();
        return;
    }
    for_each_numbered(document.section(config_section::image_dimension_presets), preset_prefix, [&](std::string_view value) {
        std::vector<std::string_view> parts = split(value, ',');
        // A missing width or height is 0: "Square, 512" gives width 512 and height 0.
        const auto number = [&](size_t i) { return i < parts.size() ? leading_int(trim_blanks(parts[i])) : 0; };
        // parts[0] always exists, since split returns at least one part.
        presets.push_back({std::string(trim_blanks(parts[0])), number(1), number(2)});
    });
}

void write_last_directories(std::string& text, const std::array<std::string, last_directory_type_count>& folders) {
    begin_config_section(text, config_section::last_directories);
    for (const auto& member : binser::enum_members<Last_Directory_Type>) {
        // The array is indexed by the enum's value, so it needs one slot for each member of
        // Last_Directory_Type.
        const std::string& folder = folders[size_t(member.value)];
        if (!folder.empty()) write_config_string(text, member.name, folder);
    }
}

void read_last_directories(const ini::Section& section, std::array<std::string, last_directory_type_count>& folders) {
    for (const auto& [key, folder] : section.pairs())
        if (std::optional<Last_Directory_Type> type = binser::enum_from_name<Last_Directory_Type>(member_name_case(key)))
            folders[size_t(*type)] = folder;
}

void write_recent_projects(std::string& text, const std::vector<std::string>& recent) {
    begin_config_section(text, config_section::recent_projects);
    for (size_t i = 0; i < recent.size(); ++i) write_config_string(text, numbered_key(project_prefix, i), recent[i]);
}

void read_recent_projects(const ini::Section& section, vfsys::Context* vfsys_ctx, std::vector<std::string>& recent) {
    for_each_numbered(section, project_prefix, [&](std::string_view path) { update_recent_projects(vfsys_ctx, recent, path); });
}

void write_config_colors(std::string& text, std::string_view section_name, const std::vector<color_gradient::RGBA>& colors) {
    begin_config_section(text, section_name);
    for (size_t i = 0; i < colors.size(); ++i) {
        const color_gradient::RGBA& c = colors[i];
        write_config_string(text, numbered_key(color_prefix, i),
                            fmt::format("{} {} {} {}", format_config_float(c[0]), format_config_float(c[1]),
                                        format_config_float(c[2]), format_config_float(c[3])));
    }
}

void load_colors(const ini::Section& section, std::vector<color_gradient::RGBA>& colors) {
    for_each_numbered(section, color_prefix, [&](std::string_view value) {
        std::vector<std::string_view> parts = split(value, ' ');
        color_gradient::RGBA color{};
        // Components beyond the parts given stay 0 from the value-initialised colour, so "1 0.5"
        // gives 1, 0.5, 0, 0; parts past the fourth are ignored.
        for (size_t i = 0; i < color.size() && i < parts.size(); ++i) color[i] = leading_float(parts[i]);
        colors.push_back(color);
    });
}

void write_color_gradients(std::string& text, const std::vector<color_gradient::Color_Gradient>& gradients) {
    begin_config_section(text, config_section::color_gradients);
    size_t written = 0;  // numbered without gaps, so a left-out gradient does not end the list
    for (const color_gradient::Color_Gradient& gradient : gradients) {
        std::optional<std::string> encoded = color_gradient::to_string(gradient);
        if (!encoded) {
            runtime::log_warn("A saved colour gradient with {} keys has too many to be saved", gradient.keys.size());
            continue;
        }
        // Incremented only on success: if the first of two gradients is left out, the second is
        // written as gradient0.
        write_config_string(text, numbered_key(gradient_prefix, written++), *encoded);
    }
}

void read_color_gradients(const ini::Section& section, std::vector<color_gradient::Color_Gradient>& gradients) {
    for_each_numbered(section, gradient_prefix, [&](std::string_view value) {
        color_gradient::Color_Gradient gradient;
        // A value that fails to decode is dropped, but the walk goes on, because it stops only at
        // a missing key.
        if (color_gradient::from_string(gradient, value)) gradients.push_back(std::move(gradient));
    });
}

}  // namespace fumorant2
