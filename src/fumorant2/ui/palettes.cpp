/*
 * Builds and runs the three palettes each frame. `ui_palettes` checks whether each palette's
 * window is open, builds its item list and hands it to the toolkit's searchable list. On the frame
 * an item is chosen, it maps the item's value back to its source: an index into the command table,
 * the parameter palette's targets or the recent projects list. Because values are plain indexes,
 * the chosen value must index the same list the items were built from in that frame.
 */
#include "fumorant2/ui/palettes.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "graph/parameter.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/param_menu.h"
#include "tessel/ids.h"
#include "tessel/popup.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {

namespace {

// Each title is both the window's label and, hashed, its id, so `palette_open` and `run_palette`
// must be given the same string.
constexpr std::string_view COMMAND_PALETTE = "Command Palette";
constexpr std::string_view PARAMETER_PALETTE = "Parameter Palette";
constexpr std::string_view PROJECT_PALETTE = "Project Palette";

bool palette_open(tessel::Context* ctx, std::string_view title) {
    // `No_Create` only looks the window up, so a palette never opened yet gives null and counts as
    // closed.
    const tessel::Window* w =
        tessel::get_window_by_id(ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, title), tessel::No_Create);
    return w != nullptr && w->open;
}

// The chosen item, in the frame it is chosen.
std::optional<tessel::List_Item> run_palette(tessel::Context* ctx, std::string_view title,
                                             std::span<const tessel::List_Item> items) {
    tessel::Searchable_List_Body body{.label = title, .items = items, .chosen = {}};
    // The list window fills `body.chosen`; on a false return no item is taken.
    if (!tessel::searchable_list_window(ctx, title, tessel::searchable_list_body, &body)) return std::nullopt;
    return body.chosen;
}

// A tag entry "#info name tooltip" (and "#locked ", "#attention ") names a parameter.
std::string_view entry_parameter_name(std::string_view entry) {
    // For example "#info gain Sets the level" gives "gain", and "#locked mix" gives "mix" because
    // a missing blank makes `find` return npos. An entry without any prefix is returned whole.
    for (std::string_view prefix : {"#info ", "#locked ", "#attention "}) {
        if (!entry.starts_with(prefix)) continue;
        const std::string_view rest = entry.substr(prefix.size());
        return rest.substr(0, rest.find(' '));
    }
    return entry;
}

std::string_view file_name(std::string_view path) {
    // An empty path gives "." so a recent project never shows as a blank item.
    if (path.empty()) return ".";
    // Both separators count: "C:\\a\\b.proj" gives "b.proj", and a path ending in a slash gives an
    // empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<tessel::List_Item> command_palette_items(const tessel::Context* ctx,
                                                     std::span<const std::string_view> table) {
    std::vector<tessel::List_Item> items;
    std::unordered_set<std::string_view> seen;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string_view command = table[i];
        // The palette's own command and repeats are skipped. Each item still carries its original
        // index `i`, so a skipped entry does not shift the values of later items.
        if (command == "open-command-palette" || !seen.insert(command).second) continue;
        std::string detail;
        const std::vector<tessel::Shortcut_Item>& bindings = ctx->io.shortcuts.registered;
        // The first registered binding of the command supplies the detail; a command with no
        // binding gets an empty detail.
        const auto bound = std::find_if(bindings.begin(), bindings.end(),
                                        [&](const tessel::Shortcut_Item& s) { return s.command == command; });
        if (bound != bindings.end()) detail = tessel::key_stroke_to_string(bound->key_stroke);
        items.push_back({tessel::get_command_label(ctx, command), std::move(detail), uint64_t(i)});
    }
    return items;
}

void add_parameters(Parameter_Palette* palette, graph::Node* node, std::string_view tab) {
    const std::string_view node_title = tessel_graph_graph::node_display_label(node);
    for (const std::string& entry : tessel_graph_parameters::tab_entries(node, tab)) {
        const auto found = node->info->parameter_name_map.find(entry_parameter_name(entry));
        if (found == node->info->parameter_name_map.end()) continue;
        const std::string_view label = graph::get_parameter_label(node, found->second);
        // For example "Noise › Shape › Scale" for a tab, or "Noise › Scale" without one.
        std::string text = tab.empty() ? fmt::format("{} \u203a {}", node_title, label)
                                       : fmt::format("{} \u203a {} \u203a {}", node_title, tab, label);
        // The value is the target's index before the push, which keeps `items` and `targets` in
        // step.
        palette->items.push_back({std::move(text), "", palette->targets.size()});
        palette->targets.push_back({node, found->second});
    }
}

Parameter_Palette parameter_palette_items(graph::Context* root) {
    Parameter_Palette palette;
    for (graph::Node* node : root->nodes) {
        palette.items.push_back({std::string(tessel_graph_graph::node_display_label(node)), "", palette.targets.size()});
        // A target of -1 selects the node itself rather than a parameter.
        palette.targets.push_back({node, -1});
        const std::vector<std::string> tabs = graph::get_node_tabs(node, false);
        // A node without tabs lists its parameters under an empty tab name.
        if (tabs.empty()) add_parameters(&palette, node, "");
        for (const std::string& tab : tabs) add_parameters(&palette, node, tab);
    }
    return palette;
}

void choose_parameter_target(tessel::Context* ctx, Main_Ui* ui, Parameter_Target target) {
    // The parameters tab is shown before the node is activated; a node item stops after
    // activation.
    tessel::perform_shortcut(ctx, "switch-tab-to-parameters");
    tessel_graph_parameters::activate_and_raise(ui->project->graph, target.node);
    if (target.parameter_index < 0) return;
    tessel_graph_parameters::Parameter_Focus_Request& request = ui->parameter_focus_request;
    request.scroll = true;
    request.parameter_index = target.parameter_index;
    request.time = tessel::now(ctx);
}

std::vector<tessel::List_Item> project_palette_items(std::span<const std::string> recent) {
    std::vector<tessel::List_Item> items;
    // The loop runs from the last entry down and stops cleanly on an empty list despite the
    // unsigned index. For recent [a, b, c] the items are c (value 2), b (1), a (0).
    for (size_t i = recent.size(); i-- > 0;) items.push_back({std::string(file_name(recent[i])), "", uint64_t(i)});
    return items;
}

void ui_palettes(tessel::Context* ctx, Main_Ui* ui) {
    if (palette_open(ctx, COMMAND_PALETTE)) {
        const std::vector<tessel::List_Item> items = command_palette_items(ctx, ui->palette_commands);
        if (const std::optional<tessel::List_Item> chosen = run_palette(ctx, COMMAND_PALETTE, items))
            tessel::perform_shortcut(ctx, ui->palette_commands[size_t(chosen->value)]);
    }
    // The parameter palette needs a loaded project with a graph; otherwise it stays open with
    // nothing run.
    if (palette_open(ctx, PARAMETER_PALETTE) && ui->project != nullptr && ui->project->graph != nullptr) {
        const Parameter_Palette palette = parameter_palette_items(ui->project->graph);
        if (const std::optional<tessel::List_Item> chosen = run_palette(ctx, PARAMETER_PALETTE, palette.items))
            choose_parameter_target(ctx, ui, palette.targets[size_t(chosen->value)]);
    }
    if (palette_open(ctx, PROJECT_PALETTE) && ui->settings != nullptr) {
        const std::vector<std::string>& recent = ui->settings->recent_projects;
        const std::vector<tessel::List_Item> items = project_palette_items(recent);
        if (const std::optional<tessel::List_Item> chosen = run_palette(ctx, PROJECT_PALETTE, items)) {
            const std::string path = recent[size_t(chosen->value)];  // opening may change the list
            ui->hooks.open_project(ui, path);
        }
    }
}

}  // namespace fumorant2
