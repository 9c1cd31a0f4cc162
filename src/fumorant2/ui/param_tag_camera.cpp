/*
 * Special inspector rows of the Camera and Simulation node types, each a Tag_Row that the dispatch
 * finds by type and tag in the table near the end. Rows that touch the project, settings or hooks
 * reach the main window through the host's user_data and return without drawing when it is absent.
 * The camera rows open a cell layout with one 216 px column and pop it before returning; the
 * simulation rows draw straight into the inspector's layout. The loop-bounds row copies the
 * project's loop region into the node before its parameter row and copies the possibly edited
 * bounds back afterwards. The apply-resolution row keeps a hash of the requested parameters in the
 * node to decide when its button shows.
 */
#include "fumorant2/ui/param_tag_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/graph_panel.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "fumorant2/ui/parameter_hash.h"
#include "fumorant2/ui/resolution_summary.h"
#include "fumorant2/ui/viewport_camera.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

constexpr uint64_t BUTTON_FLAGS = 0x8001;

// The host's user_data is taken as the main window without a check; the rows below test the result
// for null.
Main_Ui* main_ui(Parameters_Host* host) { return static_cast<Main_Ui*>(host->user_data); }

// The next `width` pixels of the value column as the next cell.
void value_cell(tessel::Context* ctx, int32_t width) {
    // Narrows the next cell to at most `width` pixels: in the 418 px value column, a 272 px
    // request gives 272, while a 448 px request is clamped to 418.
    const tessel::Rect value = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, {value.x, value.y, std::min(tessel::resolve_unit(ctx, Unit::px(width)), value.w), value.h});
}

// The camera rows sit in a cell layout of their own. Rows that reach the project draw
// nothing under a host without the main window.
void begin_camera_row(tessel::Context* ctx) {
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit column[] = {Unit::px(216)};
    tessel::layout_row(ctx, column, {}, true);
}

// Two buttons share a 272 px cell split in half.
void camera_activate_and_copy(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    if (ui == nullptr || ui->project == nullptr) return;
    Ui_Project* project = ui->project;
    auto* camera = static_cast<nodes::Node_Camera*>(node);
    begin_camera_row(ctx);
    param_row_label(ctx, "Activate / Copy");
    value_cell(ctx, 272);
    tessel::layout_split(ctx, 2);
    const bool current = get_current_camera(*project) == camera;
    // When this camera is already current, both buttons take the other flag set, and the
    // `!current` checks below ignore their presses.
    const uint64_t flags = current ? 0x8209 : 0x8201;
    if ((tessel::button(ctx, "Activate", "", flags) & tessel::Submitted) && !current)
        choose_viewport_camera(project, camera->id);
    tessel::tooltip(ctx, "Set this camera as the current camera", "", false, false);
    // Copies from the current camera into this one, never the other way.
    if ((tessel::button(ctx, "Copy From Active", "", flags) & tessel::Submitted) && !current)
        nodes::copy_camera(camera, get_current_camera(*project));
    tessel::tooltip(ctx, "Copy the settings from the current camera into this one", "", false, false);
    tessel::pop_clip_rect(ctx);
    tessel::pop_layout(ctx);
}

void camera_backplate_file(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    if (ui == nullptr || ui->settings == nullptr) return;
    auto* camera = static_cast<nodes::Node_Camera*>(node);
    begin_camera_row(ctx);
    param_row_label(ctx, "Import Backplate");
    value_cell(ctx, 448);
    static const vfsys::File_Filter filters[] = {{"Image Files", {"jpg", "jpeg", "png", "tga", "exr"}}};
    const std::string& remembered = ui->settings->last_directories[size_t(Last_Directory_Type::Backplate)];
    // The field edits a copy. The node's filename changes only through load_camera_node_backplate,
    // which runs when the field reports Changed.
    std::string path = camera->backplate_filename;
    if (tessel::path_field(ctx, &path, "Open backplate image", filters, remembered.empty() ? "exe://" : remembered) &
        tessel::Changed)
        load_camera_node_backplate(ui, camera, path);
    tessel::pop_layout(ctx);
}

// The label cells are skipped so the button sits in the value column under the backplate row.
void camera_resolution_from_backplate(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    if (ui == nullptr) return;
    auto* camera = static_cast<nodes::Node_Camera*>(node);
    begin_camera_row(ctx);
    param_row_skip_label(ctx);
    value_cell(ctx, 272);
    // With no backplate filename set, pressing does nothing.
    if ((tessel::button(ctx, "Set Display Resolution From Backplate", "", BUTTON_FLAGS) & tessel::Submitted) &&
        !camera->backplate_filename.empty()) {
        // An unreadable file leaves the resolution as it was.
        if (const std::optional<std::array<int64_t, 2>> size = ui->hooks.read_image_size(ui, camera->backplate_filename))
            camera->display_resolution = {double((*size)[0]), double((*size)[1])};
    }
    tessel::pop_layout(ctx);
}

// The summary row takes doubles, so the integer voxel counts are widened here.
std::array<double, 3> as_array(const std::array<graph::Integer, 3>& values) { return {values[0], values[1], values[2]}; }

void simulation_current_size(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    const auto* sim = static_cast<const nodes::Node_Simulation*>(node);
    resolution_summary_row(ctx, "Current Size", as_array(sim->num_voxels), sim->upscaling);
}

void simulation_apply_new_resolution(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    auto* sim = static_cast<nodes::Node_Simulation*>(node);
    static constexpr std::string_view requested[] = {"requested_num_voxels", "requested_voxel_size",
                                                     "requested_upscaling"};
    // A single hash over the three requested parameters, compared frame to frame to spot any edit.
    const uint64_t hash = hash_parameter_values(node, requested);
    // The first hash is taken silently: the button shows only after a change.
    if (sim->requested_resolution_hash == 0) sim->requested_resolution_hash = hash;
    // While the requested values match the stored hash, neither the summary nor the button is
    // drawn.
    if (sim->requested_resolution_hash == hash) return;
    resolution_summary_row(ctx, "Requested Size", as_array(sim->requested_num_voxels), sim->requested_upscaling);
    // The standard row with its value column split into 140 and 64 px, so the button takes 140 px.
    const Unit widths[] = {Unit::px(14), Unit::px(184), Unit::px(4), Unit::px(140), Unit::px(64)};
    tessel::layout_row(ctx, widths, {}, true);
    // Skips the indent, label and gap cells, so the pulsing button lands in the 140 px cell.
    for (int i = 0; i < 3; ++i) tessel::layout_next(ctx);
    if (pulse_button(ctx, "Apply New Resolution") & tessel::Submitted) {
        // Runs the "hard-reset" shortcut, flags the node to apply the new resolution, and stores
        // the hash so the button hides until the next edit.
        tessel::perform_shortcut(ctx, "hard-reset");
        sim->should_apply_new_resolution = true;
        sim->requested_resolution_hash = hash;
    }
    tessel::tooltip(ctx, "Apply the specified resolution to the simulation", "", false, false);
}

void simulation_loop_bounds(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    if (ui == nullptr || ui->project == nullptr) return;
    Ui_Project* project = ui->project;
    auto* sim = static_cast<nodes::Node_Simulation*>(node);
    const std::optional<int64_t> id = tagged_parameter(node, "loop_bounds");
    if (!id) return;
    // The project's loop region, in seconds, is written into the node as frames before its row
    // draws, so the row always shows the current region.
    sim->loop_bounds = {seconds_to_frames(sim, project->loop_region[0]),
                        seconds_to_frames(sim, project->loop_region[1])};
    tessel_graph_parameters::param_row(ctx, host, node, *id, {}, 0);
    const tessel::Rect row = ctx->last_rect;
    // The back conversion floors the rate at 1. For example, at timestep 30 a region of {0, 2} s
    // shows as {0, 60}, and editing the end to 90 sets the region to {0, 3} s.
    const double rate = std::max(sim->timestep, 1.0);
    project->loop_region = {sim->loop_bounds.min / rate, sim->loop_bounds.max / rate};
    const Unit width[] = {Unit::px(120)};
    tessel::layout_row(ctx, width, {}, true);
    // The frame count fills the space from the right edge of the parameter row to the clip's right
    // edge.
    const tessel::Rect clip = ctx->clip_stack.empty() ? row : ctx->clip_stack.back();
    const tessel::Rect text{row.x + row.w, row.y, clip.x + clip.w - (row.x + row.w), row.h};
    // Bounds 0 to 60 read "61 Frames total".
    tessel::draw_control_text(ctx, text, loop_frame_count_text(sim->loop_bounds.min, sim->loop_bounds.max),
                              ctx->style.color(tessel::Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
}

void simulation_projection_quality(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    auto* sim = static_cast<nodes::Node_Simulation*>(node);
    // Built once and indexed in the order Fast, Balanced, Accurate, Extreme, which the dropdown's
    // index follows.
    static const std::array<nodes::Projection_Controls, 4> presets = {
        nodes::projection_quality_preset(nodes::Projection_Quality::Fast),
        nodes::projection_quality_preset(nodes::Projection_Quality::Balanced),
        nodes::projection_quality_preset(nodes::Projection_Quality::Accurate),
        nodes::projection_quality_preset(nodes::Projection_Quality::Extreme)};
    param_row_label(ctx, "Projection Quality");
    value_cell(ctx, 272);
    const tessel::Preset_Choice choice =
        tessel::dropdown_preset<nodes::Projection_Quality>(ctx, sim->projection_controls, std::span(presets));
    // Only an index inside the four presets is copied; a negative or larger index leaves the
    // controls unchanged.
    if ((choice.result & tessel::Changed) && choice.index >= 0 && choice.index < int64_t(presets.size()))
        sim->projection_controls = presets[size_t(choice.index)];
}

constexpr graph::Type_Id camera_type = graph::type_id_of<nodes::Node_Camera>;
constexpr graph::Type_Id simulation_type = graph::type_id_of<nodes::Node_Simulation>;

// No entry sets own_layout, so after each of these rows the dispatch resets the layout row to one
// fill column.
const Node_Tag_Row rows[] = {
    {camera_type, "#camera_activate_and_copy", camera_activate_and_copy},
    {camera_type, "#import_file", camera_backplate_file},
    {camera_type, "#set_resolution_from_backplate", camera_resolution_from_backplate},
    {simulation_type, "#current_size", simulation_current_size},
    {simulation_type, "#apply_new_resolution", simulation_apply_new_resolution},
    {simulation_type, "#loop_bounds", simulation_loop_bounds},
    {simulation_type, "#projection_controls_quality", simulation_projection_quality},
};

}  // namespace

std::span<const Node_Tag_Row> camera_and_simulation_tag_rows() { return rows; }

double seconds_to_frames(const graph::Node* simulation, double seconds) {
    // Without a node the rate is 60. For example, 1.25 s gives 75 frames, and at rate 25, 0.5 s
    // gives 12.5, which rounds to 13.
    const double rate = simulation != nullptr ? static_cast<const nodes::Node_Simulation*>(simulation)->timestep : 60.0;
    return std::round(seconds * rate);
}

std::string loop_frame_count_text(double first, double last) {
    // Both ends are rounded and counted, so 0 to 60 gives 61. Any count below 2 takes the
    // singular, so equal ends read "1 Frame total".
    const auto n = int64_t(std::round(last) - std::round(first) + 1);
    return fmt::format("{} Frame{} total", n, n >= 2 ? "s" : "");
}

}  // namespace fumorant2
