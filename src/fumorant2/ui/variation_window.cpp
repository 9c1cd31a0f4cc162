/*
 * Draws the Export Variations window, which edits the shared ve::config in place on every frame it
 * is open. exporter_window lays its rows out in a column 650 units wide: variation count,
 * randomize and project-copy options, the list of exporter nodes with their ticks, and a bottom
 * row. variation_problem checks the config on every frame, and any message it returns is shown in
 * the bottom row and disables the export button. The window closes on Cancel, or when
 * start_variations returns true.
 */
#include "fumorant2/ui/variation_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "fumorant2/nodes/output_names.h"
#include "graph/node.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox_templates.h"
#include "tessel/window.h"
#include "vfsys/dialog_provider.h"

namespace fumorant2 {

namespace {

namespace ve = variation_exporter;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

// Also the window's id through hash_label, so a request to open this window must use exactly this
// name.
constexpr std::string_view window_title = "Export Variations";
constexpr int64_t max_typed_variations = 100000;

// Label, control and side columns; row() lays out every label row with these widths.
const Unit column_widths[] = {Unit::px(190), Unit::px(230), Unit::px(66)};

void row(tessel::Context* ctx, Unit height = Unit::of(Size_Id::Height)) {
    const Unit heights[] = {height};
    tessel::layout_row(ctx, column_widths, heights, true);
}

// A full-width row of the given height whose one cell is consumed with nothing in it.
void extra_space(tessel::Context* ctx, int32_t px) {
    const Unit width[] = {Unit::fill()};
    const Unit height[] = {Unit::px(px)};
    tessel::layout_row(ctx, width, height, true);
    tessel::layout_next(ctx);
}

// Formats the local calendar date as zero-padded year-month-day; tm_year counts from 1900 and
// tm_mon from 0, hence the additions.
std::string local_date(int64_t utc_seconds) {
    const std::time_t t = std::time_t(utc_seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void count_row(tessel::Context* ctx, ve::Config& config) {
    row(ctx);
    tessel::dotted_label(ctx, "Number of variations", {});
    // The count is edited as a 128-bit value so typed text can be parsed and limited before it is
    // narrowed back to int64_t.
    __int128 count = config.total_variations;
    // The formatter adds a trailing space and the parser strips trailing spaces, so the shown text
    // parses back to the same number.
    const auto format = [](const __int128* v, void*) { return std::string(tessel::format_i128("%v ", *v)); };
    const auto parse = [](std::string_view text, void*) {
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        return tessel::parse_i128(text);
    };
    // Typing stays within 1 to 100000; the step buttons below may go past the top.
    if (tessel::number_textbox(ctx, "#variation_count", &count, 1, max_typed_variations, format, parse, nullptr, 0) &
        tessel::Changed)
        config.total_variations = int64_t(count);

    const Rect steps = tessel::layout_next(ctx);
    // An odd width gives the extra unit to the right half. Example: width 67 gives "-" 33 and "+"
    // 34.
    const int32_t half = steps.w / 2;
    // Queued cells are handed out last first: "-" takes the left half.
    tessel::queue_rect(ctx, {steps.x + half, steps.y, steps.w - half, steps.h});
    tessel::queue_rect(ctx, {steps.x, steps.y, half, steps.h});
    // "-" is disabled at 1 or below, so the buttons never take the count under 1; "+" has no
    // limit.
    const uint64_t fewer_flags = tessel::Square_Corners | (config.total_variations <= 1 ? uint64_t(tessel::Disabled) : 0);
    if (tessel::button(ctx, "###fewer_variations", "step_minus", fewer_flags) & tessel::Clicked)
        config.total_variations -= 1;
    if (tessel::button(ctx, "###more_variations", "step_plus", tessel::Square_Corners) & tessel::Clicked)
        config.total_variations += 1;
}

void check_row(tessel::Context* ctx, std::string_view label, std::string_view id, bool* value) {
    row(ctx);
    tessel::dotted_label(ctx, label, {});
    tessel::checkbox(ctx, id, value, "", {}, 0);
    // The third column is consumed empty, so the next row starts at its first column.
    tessel::layout_next(ctx);
}

void project_copy_rows(tessel::Context* ctx, Main_Ui* ui, ve::Config& config) {
    // Each path variable becomes a template offered by both textboxes below.
    const std::vector<Variation_Path_Variable> variables = variation_path_variables(ui);
    std::vector<tessel::Textbox_Template> templates;
    for (const Variation_Path_Variable& v : variables) templates.push_back({v.variable, v.variable, v.example});

    const Unit directory_widths[] = {Unit::px(190), Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, directory_widths, height, true);
    // The label column is split into the label and a small folder button; a chosen folder replaces
    // the directory, and a cancelled dialog leaves it as it was.
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    const Unit label_widths[] = {Unit::fill(), Unit::px(24)};
    tessel::layout_row(ctx, label_widths, height, true);
    tessel::dotted_label(ctx, "Directory", {});
    if ((tessel::button(ctx, "###choose_directory", "open_finder", tessel::No_Background) & tessel::Clicked) &&
        ctx->vfsys_ctx != nullptr) {
        if (std::optional<std::string> folder =
                vfsys::dialog_open_folder(ctx->vfsys_ctx, "Open directory", config.project_copy_directory))
            config.project_copy_directory = std::move(*folder);
    }
    tessel::pop_layout(ctx);
    // The textbox has an empty label, so a fixed id is pushed to keep its state apart from the
    // filename textbox.
    tessel::push_id_raw(ctx, "#project_copy_directory");
    tessel::textbox_with_templates(ctx, &config.project_copy_directory, "", templates);
    tessel::pop_id(ctx);

    row(ctx);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Filename", ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, tessel::TEXT_RIGHT);
    tessel::push_id_raw(ctx, "#project_copy_filename");
    tessel::textbox_with_templates(ctx, &config.project_copy_filename, "", templates);
    tessel::pop_id(ctx);
    // The extension the copies get, shown as an inert button as wide as its text.
    const std::string extension = "." + config.project_extension;
    const Rect cell = tessel::layout_next(ctx);
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    // Text width plus padding on both sides, but never wider than the cell.
    const int32_t width = std::min(cell.w, int32_t(tessel_renderer::measure_text(ctx->style.font(tessel::Font_Id::Font), extension)) + 2 * padding);
    const Rect box{cell.x, cell.y, width, cell.h};
    tessel::draw_rect_rounded_outline(ctx, box, ctx->style.color(Color_Id::Dimmer),
                                      ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    tessel::draw_control_text(ctx, box, extension, ctx->style.color(Color_Id::Text), tessel::Font_Id::Font,
                              tessel::TEXT_CENTER);
}

// Nodes whose info marks them as exporters, in graph order; the list is empty when there is no
// get_graph or it returns null.
std::vector<graph::Node*> exporter_nodes(ve::Config& config) {
    std::vector<graph::Node*> found;
    graph::Context* g = config.get_graph != nullptr ? config.get_graph(config) : nullptr;
    if (g == nullptr) return found;
    for (graph::Node* node : g->nodes)
        if (node->info->exporter) found.push_back(node);
    return found;
}

void nodes_row(tessel::Context* ctx, ve::Config& config) {
    const Unit widths[] = {Unit::px(190), Unit::fill()};
    const Unit height[] = {Unit::px(200)};
    tessel::layout_row(ctx, widths, height, true);
    tessel::dotted_label(ctx, "Nodes to export", {});
    const tessel::Style& style = ctx->style;
    const Rect list = tessel::layout_next(ctx);
    // The three sizes pushed here for the list panel are popped together after end_panel.
    tessel::push_size(ctx, Size_Id::Content_Padding_X, Unit::px(8));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    tessel::queue_rect(ctx, list);
    tessel::begin_panel(ctx, "#nodes_to_export", 0);
    const Unit fill[] = {Unit::fill()};
    const Unit row_height[] = {Unit::px(26)};
    int64_t position = 0;
    for (graph::Node* node : exporter_nodes(config)) {
        tessel::layout_row(ctx, fill, row_height, true);
        const Rect cell = tessel::layout_next(ctx, false);
        // Every other row, counted from the first, gets a Background2 stripe across the full list
        // width, not only the cell.
        if (position++ % 2 == 0)
            tessel::draw_rect(ctx, {list.x, cell.y, list.w, cell.h}, style.color(Color_Id::Background2));
        // Scoping the checkbox id by node id keeps nodes with the same display name from sharing
        // checkbox state.
        tessel::push_id_int(ctx, int64_t(node->id));
        // A node is ticked unless its id is in excluded_nodes; changing the tick removes the id
        // from that set or adds it.
        bool ticked = !config.excluded_nodes.contains(node->id);
        if (tessel::checkbox(ctx, nodes::node_display_name(node), &ticked, "", {}, 0) & tessel::Changed) {
            if (ticked)
                config.excluded_nodes.erase(node->id);
            else
                config.excluded_nodes.insert(node->id);
        }
        tessel::pop_id(ctx);
    }
    tessel::end_panel(ctx, 0);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    // The outline is drawn after the panel so it lies over the panel's edge.
    tessel::draw_rect_rounded_outline(ctx, list, style.color(Color_Id::Divider), style.size(Size_Id::Corner_Radius),
                                      tessel_renderer::ALL_CORNERS);
}

// The message, "Cancel" and "Export Variations"; true when the run started.
bool bottom_row(tessel::Context* ctx, Main_Ui* ui, const std::string& problem) {
    const Unit widths[] = {Unit::fill(), Unit::px(68), Unit::px(119)};
    const Unit height[] = {Unit::px(30)};
    tessel::layout_row(ctx, widths, height, true);
    // With no problem, the first cell is consumed empty so the buttons keep their columns.
    if (problem.empty())
        tessel::layout_next(ctx);
    else
        tessel::label(ctx, problem, "attention_color");

    tessel::push_color(ctx, Color_Id::Widget, tessel::Color{});
    const bool cancel = tessel::button(ctx, "Cancel", "", tessel::Hand_Cursor) & tessel::Clicked;
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(Color_Id::Dimmer),
                                      ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    // A Cancel click returns before the export button is drawn, so in that frame the export button
    // does not appear.
    if (cancel) return true;
    const uint64_t flags = tessel::Hand_Cursor | (problem.empty() ? 0 : uint64_t(tessel::Disabled));
    if (tessel::accent_button(ctx, "Export Variations", "", flags) & tessel::Clicked)
        return ui->hooks.start_variations(ui);
    return false;
}

}  // namespace

// Checks run in order and the first failure is returned; an empty string means the export can
// start. Each node's path template must contain "$(variation"; with no get_node_path_template the
// path is empty, so every node fails that check.
std::string variation_problem(ve::Config& config) {
    const std::vector<graph::Node*> nodes = ve::get_nodes_to_export(config);
    if (nodes.empty()) return "No export nodes selected";
    if (config.save_project_copies && config.project_copy_directory.empty())
        return "No directory set for project copies";
    if (config.save_project_copies && config.project_copy_filename.empty())
        return "No filename set for project copies";
    for (graph::Node* node : nodes) {
        const std::string path =
            config.get_node_path_template != nullptr ? config.get_node_path_template(config, node) : std::string();
        if (path.find("$(variation") == std::string::npos)
            return fmt::format("\"{}\" node missing $(variation) variable in filename / directory",
                               nodes::node_display_name(node));
    }
    return {};
}

std::vector<Variation_Path_Variable> variation_path_variables(const Main_Ui* ui) {
    const std::string_view path = ui->project->path;
    const size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last extension is removed, and a name whose only dot is at the front keeps it.
    // Example: "/a/scene.fumo" gives file "scene" and dir "/a".
    if (const size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    const std::string_view dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    return {
        {"$(project)", path.empty() ? "Untitled" : std::string(file)},
        {"$(projectdir)", path.empty() ? "." : dir.empty() ? "/" : std::string(dir)},
        {"$(date)", local_date(ui->hooks.utc_seconds())},
        {"$(variation)", "1, 2, 3, 4"},
    };
}

void exporter_window(tessel::Context* ctx, Main_Ui* ui) {
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, window_title);
    // Only the window-open request makes the window: a first begin would make it open.
    if (tessel::get_window_by_id(ctx, id, tessel::No_Create) == nullptr) return;
    // Auto_Size with an empty rectangle lets the window take its size from its contents.
    if (!tessel::begin_window(ctx, window_title, {}, tessel::Auto_Size)) return;
    spanprof::Zone zone("UI: Export Variations");
    ve::Config& config = ve::config;
    const Rect body = ctx->layout_stack.back().body;
    // Background3 fills the body except the bottom 78 units, where the bottom row sits; std::max
    // keeps the height from going negative.
    tessel::draw_rect(ctx, {body.x, body.y, body.w, std::max(0, body.h - tessel::resolve_unit(ctx, Unit::px(78)))},
                      ctx->style.color(Color_Id::Background3));
    tessel::push_layout(ctx, {body.x, body.y, tessel::resolve_unit(ctx, Unit::px(650)), body.h}, {0, 0});

    count_row(ctx, config);
    check_row(ctx, "Randomize first variation", "###randomize_first", &config.randomize_first);
    extra_space(ctx, 10);
    check_row(ctx, "Save project copies", "###save_project_copies", &config.save_project_copies);
    if (config.save_project_copies) project_copy_rows(ctx, ui, config);
    extra_space(ctx, 10);
    nodes_row(ctx, config);
    extra_space(ctx, 40);
    // The close decision is made inside the window, but the open flag is cleared only after
    // end_window, so the window stops appearing from the next frame.
    const bool close = bottom_row(ctx, ui, variation_problem(config));

    tessel::pop_layout(ctx);
    tessel::end_window(ctx);
    if (close) tessel::get_window_by_id(ctx, id, 0)->open = false;
}

}  // namespace fumorant2
