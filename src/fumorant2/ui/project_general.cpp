// The Project Settings page General: the project's tags, a read-only copy, favourites of
// the parameters changed against another project, their CSV list, the seeds re-drawn and
// the version that last saved the project.

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/project/lifecycle.h"
#include "fumorant2/ui/flow_cell.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/project_settings.h"
#include "fumorant2/ui/settings_rows.h"
#include "graph/automation.h"
#include "graph/node.h"
#include "graph/parameter.h"
#include "graph/update.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t CENTRED_RIPPLE = tessel::TEXT_CENTER | tessel::Hand_Cursor;

// The first tab whose entries name the parameter; empty when none does.
std::string tab_of_parameter(graph::Node* node, int64_t id) {
    // Tabs are searched in the order get_node_tabs returns them. An entry whose key is missing
    // from parameter_name_map is skipped rather than matched.
    for (const std::string& tab : graph::get_node_tabs(node, false)) {
        // The vector is created fresh for each tab, so only that tab's entries are searched.
        std::vector<std::string> entries;
        node->vtable->get_parameters(node, tab, &entries);
        for (const std::string& entry : entries) {
            const auto found = node->info->parameter_name_map.find(graph::parameter_key_from_entry(entry));
            if (found != node->info->parameter_name_map.end() && found->second == id) return tab;
        }
    }
    return {};
}

// A comma, a double quote, CR or LF forces quoting. For example, "Scale, X" needs quotes and
// "Scale" does not.
bool needs_quotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

// A field and the separator before it. A quoted field follows the comma directly: a
// reader takes a quote as the start of quoting only at the field's first character.
void append_field(std::string* line, std::string_view field, bool first) {
    // Unquoted fields are separated by a comma and a space, so "Noise", "Main" and "Scale" become
    // "Noise, Main, Scale".
    if (!needs_quotes(field)) {
        if (!first) *line += ", ";
        *line += field;
        return;
    }
    if (!first) *line += ',';
    *line += '"';
    // Each quote inside the field is doubled, so a"b is written as "a""b".
    for (char c : field) {
        if (c == '"') *line += '"';
        *line += c;
    }
    *line += '"';
}

// The dialog gets no callback and no user data, so its button only closes it. The frame it was
// shown on is recorded in dialog_shown_frame.
void show_project_dialog(tessel::Context* ctx, Main_Ui* ui, std::string_view title, std::string_view message,
                         std::string_view detail, std::string_view icon,
                         std::initializer_list<std::string_view> buttons) {
    dialog_box::show_dialog(&ui->dialog, title, message, detail, icon, buttons, nullptr, nullptr,
                            tessel::Text_Origin::Outside);
    ui->dialog_shown_frame = ctx->current_frame;
}

void show_load_error(tessel::Context* ctx, Main_Ui* ui, serialize::Reader_Error error) {
    show_project_dialog(ctx, ui, "Project Error", "Failed to load the project", binser::enum_name(error),
                        "popup_error", {"Okay"});
}

// The project at `path` (empty: the built-in default project) beside the current one;
// nullptr, after the error prompt, when it cannot be loaded.
Project* load_other_project(tessel::Context* ctx, Main_Ui* ui, std::string_view path) {
    // A project returned here belongs to the caller, and both callers free it with delete_project.
    const Project_Load load = ui->hooks.load_project(ui, path);
    if (load.project == nullptr) show_load_error(ctx, ui, load.error);
    return load.project;
}

// Marks as favourite every parameter of the current graph that differs from the other project's
// graph, then frees the other project.
void favorite_changes_against(tessel::Context* ctx, Main_Ui* ui, std::string_view path) {
    if (Project* other = load_other_project(ctx, ui, path)) {
        graph::favorite_all_changed_parameters(ui->project_record->graph, other->graph);
        delete_project(other);
    }
    // The switch to the favourites tab happens even when loading failed.
    tessel::perform_shortcut(ctx, "switch-tab-to-favorites");
}

void tags_row(tessel::Context* ctx, Main_Ui* ui) {
    Project* project = ui->project_record;
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(3));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(3));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Bold));
    // Removal waits until after the loop, so the tag list is not changed while the loop walks it.
    // If several tags report a click, the last one wins.
    std::optional<std::string> clicked;
    for (const std::string& tag : project->tags) {
        const std::string text = fmt::format("#{}", tag);
        flow_cell(ctx, {text});
        tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Background4));
        if (tessel::button(ctx, text, "", tessel::Hand_Cursor) & tessel::Clicked) clicked = tag;
        tessel::pop_color(ctx);
        tessel::tooltip(ctx, "Click to remove this tag", "", false, false);
    }
    if (clicked) project_remove_tag(project, *clicked);
    tessel::pop_font(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);

    std::string& text = ui->project_settings.new_tag_text;
    // The cell is sized from both the placeholder and the typed text plus one extra character, so
    // it grows as the user types.
    const tessel::Rect cell = flow_cell(ctx, {"#new-tag", fmt::format("{}m", text)});
    tessel::layout_next(ctx);
    // An id taken from a fixed string stays stable across frames, which lets the active_id
    // assignment below still find the box on the next frame.
    const uint64_t id = tessel::get_id(ctx, "#new_tag");
    if (tessel::textbox_raw(ctx, id, cell, &text, "#new-tag", 0) & tessel::Submitted) {
        project_add_tag(project, text);
        text.clear();
        // The box keeps the keyboard: the next tag is typed at once.
        ctx->active_id = id;
    }
    // Closes the push_cell_layout opened at the top of this function.
    tessel::pop_layout(ctx);
}

// Three equal columns. Default compares against the built-in project, which is the empty path.
// Last Save compares against the project's own file. Load compares against a project the user
// picks, and a cancelled or empty choice does nothing.
void favorites_row(tessel::Context* ctx, Main_Ui* ui) {
    tessel::layout_split(ctx, 3);
    if (tessel::button(ctx, "Default", "", CENTRED_RIPPLE) & tessel::Clicked) favorite_changes_against(ctx, ui, "");
    tessel::tooltip(ctx, "Adds changes from the default project to the favorites", "", false, false);
    const std::string path = ui->project_record->path;
    const uint64_t last_save_flags = CENTRED_RIPPLE | (path.empty() ? uint64_t(tessel::Disabled) : 0);
    // Because & binds tighter than &&, this reads as (click) && path not empty. An unsaved project
    // therefore never loads, even if the disabled button reports a click.
    if (tessel::button(ctx, "Last Save", "", last_save_flags) & tessel::Clicked && !path.empty())
        favorite_changes_against(ctx, ui, path);
    tessel::tooltip(ctx, "Adds changes since the last time this project was saved to the favorites", "", false, false);
    if (tessel::button(ctx, "Load", "", CENTRED_RIPPLE) & tessel::Clicked)
        if (std::optional<std::string> chosen = ui->hooks.open_project_dialog(ui); chosen && !chosen->empty())
            favorite_changes_against(ctx, ui, *chosen);
    tessel::tooltip(ctx, "Adds changes from the loaded project to the favorites", "", false, false);
    tessel::pop_clip_rect(ctx);
}

// Compares the current graph against the built-in default project. A cancelled save dialog writes
// nothing, and a failed write shows the chosen path. Once the reference project has loaded, it is
// freed on every path.
void export_csv(tessel::Context* ctx, Main_Ui* ui) {
    Project* reference = load_other_project(ctx, ui, "");
    if (reference == nullptr) return;
    const std::string text = changed_parameters_csv(ui->project_record->graph, reference->graph);
    if (std::optional<std::string> path = ui->hooks.save_file_dialog(ui, "Save CSV File", "CSV Files", "csv"))
        if (!ui->hooks.write_entire_file(ui, *path, std::span(reinterpret_cast<const uint8_t*>(text.data()),
                                                                   text.size())))
            show_project_dialog(ctx, ui, "CSV Error", "Failed to write the file", *path, "popup_error", {"Okay"});
    delete_project(reference);
}

// Nodes inside subgraphs keep their values: only the root graph's are drawn anew.
void randomize_root_graph(graph::Context* graph) {
    // Only the keys of parameter_randomization are used; each listed parameter is drawn again.
    for (graph::Node* node : graph->nodes)
        for (const auto& [id, ranges] : node->parameter_randomization) graph::randomize_parameter(node, id, -1);
}

// Two rows: the first, fill-height row is skipped empty, so the right-aligned, dimmed text sits at
// the bottom.
void last_saved_version(tessel::Context* ctx, std::string_view version) {
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, rows, true);
    tessel::layout_next(ctx);
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::draw_control_text(ctx, cell, fmt::format("Last Saved By Version: {}", version),
                              ctx->style.color(Color_Id::Dimmer), tessel::Font_Id::Font, tessel::TEXT_RIGHT);
}

}  // namespace

// Writes one line per changed parameter: node label, tab, then parameter label, with no header
// line. When nothing changed, the result is an empty string. For example, a node "Noise" with no
// tab found and the label "Scale, X" gives: Noise, ,"Scale, X"
std::string changed_parameters_csv(graph::Context* graph, graph::Context* reference) {
    std::string text;
    for (const auto& [node, id] : graph::get_all_changed_parameters(graph, reference)) {
        std::string line;
        append_field(&line, node->info->label, true);
        append_field(&line, tab_of_parameter(node, id), false);
        append_field(&line, graph::get_parameter_label(node, id), false);
        text += line;
        text += '\n';
    }
    return text;
}

// A label column that fills the width, next to a 240 px control column. Each row's controls are
// drawn only when settings_row returns true for the current search.
void project_settings_general(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    Project* project = ui->project_record;
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::of(Size_Id::Padding_Y));
    const Unit widths[] = {Unit::fill(), Unit::px(240)};
    tessel::layout_row(ctx, widths, {}, true);

    if (settings_row(ctx, "Tags", search, "")) tags_row(ctx, ui);
    // Because & binds tighter than &&, the button is drawn and tested only after settings_row
    // returns true.
    if (settings_row(ctx, "Read-only", search,
                     "Saves a version of the project which cannot be overwritten by using \"Save\"") &&
        tessel::button(ctx, "Save Read-Only Copy", "", CENTRED_RIPPLE) & tessel::Clicked)
        ui->hooks.save_read_only_copy(ui);
    if (settings_row(ctx, "Auto-Favorite Changed Parameters", search, "")) favorites_row(ctx, ui);
    if (settings_row(ctx, "Export changed parameters to CSV", search, "") &&
        tessel::button(ctx, "Export", "", CENTRED_RIPPLE) & tessel::Clicked)
        export_csv(ctx, ui);
    if (settings_row(ctx, "Randomize All Seeds", search, "Sets all node \"Seed\" parameters to a random value") &&
        tessel::button(ctx, "Randomize", "", CENTRED_RIPPLE) & tessel::Clicked)
        randomize_root_graph(project->graph);

    // The version line ignores the search and appears whenever the project records a version.
    if (!project->version.empty()) last_saved_version(ctx, project->version);
    // Closes the push_cell_layout at the top of this function.
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
