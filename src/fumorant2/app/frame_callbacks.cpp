/*
 * Callbacks that the frame loop and graph editor call on the App. They decide whether to keep the
 * loop awake, run the smooth-UI yield, apply link rules for Import and Simulation outputs, flip UI
 * toggles through cheat codes, and restore the graph for the variation exporter. A restore asked
 * for while in_simulation_frame is set is stored as a byte copy, and run_deferred_graph_restore
 * replays it later. The cheat-code handlers reach the App only through running_app, which must
 * point at the live App before a code fires.
 */
#include "fumorant2/app/frame_callbacks.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/reader.h"
#include "graph/graph.h"
#include "spanprof/spanprof.h"
#include "tessel/input.h"
#include "tessel/sdl/step.h"

namespace fumorant2 {

// Null until assigned; the cheat-code handlers dereference it without a check.
App* running_app = nullptr;

namespace {

constexpr double smooth_ui_frame_seconds = 1.0 / 60.0;
constexpr std::string_view refused_link = "Output pin is not compatible with node";

bool node_is(const graph::Pin* pin, graph::Type_Id type) { return pin->parent->info->type == type; }

std::string_view pin_name(const graph::Pin* pin) { return pin->info->label; }

// Export: VDB and Export: Particles inputs accept any Import output. Otherwise the Transform
// output, or any output into a transform-target input, is judged by its index among its node's
// outputs. The first five may not feed an "Import control" input, and later ones may feed only
// that. For example, index 2 into a plain input is allowed, but index 6 is refused.
bool import_link_allowed(graph::Output_Pin* output, graph::Input_Pin* input) {
    using namespace nodes;
    if (node_is(input, graph::type_id_of<Node_Export_VDB>) || node_is(input, graph::type_id_of<Node_Export_Particles>))
        return true;
    const auto& targets = import_transform_target_node_types;
    const bool transform_target =
        std::find(targets.begin(), targets.end(), input->parent->info->type) != targets.end();
    if (pin_name(output) != "Transform" && !transform_target) return true;
    const auto& outputs = output->parent->outputs;
    const size_t index = size_t(std::find(outputs.begin(), outputs.end(), output) - outputs.begin());
    const bool control = pin_name(input) == "Import control";
    return index < 5 ? !control : control;
}

// Only Scene inputs are restricted, and only for outputs named Particles or Volume, which must go
// into an input of the same name.
bool simulation_link_allowed(graph::Output_Pin* output, graph::Input_Pin* input) {
    if (!node_is(input, graph::type_id_of<nodes::Node_Scene>)) return true;
    const std::string_view name = pin_name(output);
    if (name != "Particles" && name != "Volume") return true;
    return pin_name(input) == name;
}

// The four typed sequences; only their lengths (10, 11, 5, 11) are fixed.
void toggle_input_shake() { running_app->main_ui.ui_shake_enabled = !running_app->main_ui.ui_shake_enabled; }
void tint_green() { tint_style_green(running_app->platform_state->ctx->style); }
void toggle_input_feedback() {
    running_app->main_ui.input_feedback_enabled = !running_app->main_ui.input_feedback_enabled;
}
void toggle_software_cursor() {
    running_app->main_ui.software_cursor_enabled = !running_app->main_ui.software_cursor_enabled;
}

}  // namespace

bool frame_keep_awake(App& app) {
    if (app.main.export_preview_animating) return true;
    if (app.frame_render.rendering) return true;
    if (current_project != nullptr && current_project->playing) return true;
    if (app.seams.midi.event_waiting(app)) return true;
    // A command-line export is pending from the first frame until its run has ended.
    const int cli_state = app.seams.exporter.commandline_state(app);
    // 1 to 3 are Arguments, Waiting and Running of Cli_Export_State; None (0) and Done (4) do not
    // keep the loop awake.
    if (cli_state >= 1 && cli_state <= 3) return true;
    if (app.seams.exporter.running(app)) return true;
    return app.seams.variation_exporter.running(app);
}

// Returns at once unless smooth UI is enabled. The GPU is finished first, through the injected op
// or glFinish. Another platform step runs only when at least 1/60 s has passed since the frame's
// time. in_simulation_frame is set around that step so that a graph restore requested inside it is
// deferred.
void smooth_ui_callback(App& app, const Smooth_Ui_Ops& ops) {
    if (!app.settings.general.enable_smooth_ui) return;
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "Smooth UI Yield");
    if (ops.finish_gpu != nullptr)
        ops.finish_gpu();
    else
        glFinish();
    tessel::Context* ctx = app.platform_state->ctx;
    // The UI's own clock: the frame's time was read from it.
    if (tessel::now(ctx) - ctx->current_time >= smooth_ui_frame_seconds) {
        app.main.in_simulation_frame = true;
        if (ops.step != nullptr)
            ops.step(app);
        else
            tessel_sdl::step(app.platform_state);
        // Cleared after the nested step, so a restore requested afterwards runs directly.
        app.main.in_simulation_frame = false;
    }
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "Smooth UI Yield");
}

// Maps each colour to green by its brightest channel m: red becomes 0, green m, blue m*171/512
// (about a third), and alpha is kept. For example, m = 200 gives (0, 200, 66).
void tint_style_green(tessel::Style& style) {
    for (tessel::Color& c : style.colors) {
        const uint8_t m = std::max({c.r, c.g, c.b});
        c = {0, m, uint8_t((m * 171) >> 9), c.a};
    }
}

// Each sequence is bound to a plain function, which reaches the App through running_app.
void register_cheat_codes(App& app) {
    using K = tessel::Key;
    tessel::Context* ctx = app.platform_state->ctx;
    const std::array shake = {K::Up, K::Up, K::Down, K::Down, K::Left, K::Right, K::Left, K::Right, K::B, K::A};
    const std::array green = {K::G, K::R, K::E, K::E, K::N, K::S, K::C, K::R, K::E, K::E, K::N};
    const std::array feedback = {K::I, K::N, K::P, K::U, K::T};
    const std::array cursor = {K::S, K::O, K::F, K::T, K::W, K::A, K::R, K::E, K::C, K::U, K::R};
    tessel::register_cheat_code(ctx, shake, toggle_input_shake);
    tessel::register_cheat_code(ctx, green, tint_green);
    tessel::register_cheat_code(ctx, feedback, toggle_input_feedback);
    tessel::register_cheat_code(ctx, cursor, toggle_software_cursor);
}

// Only Import and Simulation outputs have rules, so every other link is allowed. A refusal always
// carries the same message.
graph::Pin_Compatibility check_pin_compatibility(graph::Output_Pin* output, graph::Input_Pin* input) {
    bool allowed = true;
    if (node_is(output, graph::type_id_of<nodes::Node_Import>))
        allowed = import_link_allowed(output, input);
    else if (node_is(output, graph::type_id_of<nodes::Node_Simulation>))
        allowed = simulation_link_allowed(output, input);
    if (allowed) return {};
    return {false, std::string(refused_link)};
}

// Returns false without a project. Inside a simulation frame the bytes are copied and the restore
// only scheduled, returning true before anything is parsed. Otherwise a new graph context is read
// with the current registry. On any read error that context, if one was made, is deleted and the
// current graph kept. The old graph is deleted and replaced only on success.
bool variation_restore_graph(App& app, std::span<const uint8_t> project_bytes) {
    if (current_project == nullptr) return false;
    if (app.main.in_simulation_frame) {
        app.main.deferred_graph_restore.assign(project_bytes.begin(), project_bytes.end());
        app.main.graph_restore_pending = true;
        return true;
    }
    serialize::Reader reader;
    if (serialize::reader_init_from_bytes(reader, project_bytes) != serialize::Reader_Error::None) return false;
    const serialize::Graph_Read read =
        serialize::reader_to_graph_context(reader, *current_project->graph->registry, {0, 0}, nullptr);
    if (read.error != serialize::Reader_Error::None || read.ctx == nullptr) {
        if (read.ctx != nullptr) graph::delete_context(read.ctx, true);
        return false;
    }
    graph::delete_context(current_project->graph, true);
    current_project->graph = read.ctx;
    return true;
}

void run_deferred_graph_restore(App& app) {
    if (!app.main.graph_restore_pending) return;
    app.main.graph_restore_pending = false;
    // The buffer is taken out and the flag cleared before the restore, so a second call does
    // nothing. Called while in_simulation_frame is false, the restore applies directly instead of
    // being deferred again.
    const std::vector<uint8_t> bytes = std::exchange(app.main.deferred_graph_restore, {});
    variation_restore_graph(app, bytes);
}

}  // namespace fumorant2
