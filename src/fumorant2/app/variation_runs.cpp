/*
 * Connects the variation exporter's global config to the program. Slot functions reach the running
 * app through running_app, start each export through the app's export state, and report idle
 * whenever no export is running. install_variation_exporter fills the app's seam. The seam's init
 * fills the slots, resets the config and registers project hooks that dump, load and reset the
 * config; its fini clears those hooks and the config. An overwrite prompt can restart the run
 * after confirmation, and the flag is cleared when the run finishes.
 */
#include "fumorant2/app/variation_runs.h"

#include <fmt/format.h>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/path_variables.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_hooks.h"
#include "variation_exporter/variation_exporter.h"

namespace fumorant2 {

namespace {

namespace ve = variation_exporter;

// The exporter's slots have no user pointer: they reach the program that runs.
App& app() { return *running_app; }

// The overwrite prompt's "Overwrite": the run starts again, now without asking.
void start_again_confirmed(Export_Context*) {
    // The flag is set before restarting, so the second pass through start_export skips the prompt.
    app().main.overwrite_confirmed = true;
    ve::start(ve::config);
}

bool start_export(ve::Config&, std::span<graph::Node* const> nodes) {
    App& a = app();
    bind_export_host(a);
    // Returning false while the prompt is open stops this attempt; confirming restarts the run
    // through start_again_confirmed.
    if (a.settings.general.export_warn_on_overwrite && !a.main.overwrite_confirmed &&
        !confirm_overwrite(&a.exports, nodes, start_again_confirmed))
        return false;
    // Without a platform state there is no UI clock, so the start time is 0.
    const double now = a.platform_state != nullptr ? a.platform_state->ctx->current_time : 0;
    export_init(&a.exports, now, nodes, false);
    // Reports whether the export actually started, not just that it was requested.
    return a.exports.state.running;
}

void fill_exporter_slots(ve::Config& c) {
    c.start_export = start_export;
    c.is_idle = [](ve::Config&) { return !app().exports.state.running; };
    c.get_graph = [](ve::Config&) { return current_project != nullptr ? current_project->graph : nullptr; };
    c.get_node_path_template = [](ve::Config&, graph::Node* node) { return variation_node_path_template(node); };
    c.restore_project = [](ve::Config&, std::span<const uint8_t> bytes) { variation_restore_graph(app(), bytes); };
    c.save_project_copy = [](ve::Config&, std::string_view path) { variation_project_save(app(), path); };
    c.finished = [](ve::Config&) { app().main.overwrite_confirmed = false; };
    c.project_extension = "fumo";
}

void init(App&) {
    fill_exporter_slots(ve::config);
    ve::reset_config(ve::config);
    project_hooks.dump_variation_config = [] { return ve::dump_config_to_bytes(ve::config); };
    project_hooks.load_variation_config = [](std::span<const uint8_t> bytes) { ve::load_config(ve::config, bytes); };
    project_hooks.reset_variation_config = [] { ve::reset_config(ve::config); };
}

// Resetting the config to a default value also drops the slots that fill_exporter_slots set.
void fini(App&) {
    project_hooks.dump_variation_config = nullptr;
    project_hooks.load_variation_config = nullptr;
    project_hooks.reset_variation_config = nullptr;
    ve::config = {};
}

}  // namespace

std::string variation_node_path_template(graph::Node* node) {
    const Export_Path_Fields fields = export_path_fields(node);
    // A node without a filename gives an empty template; otherwise the directory and filename are
    // joined, so "out" and "smoke" give "out/smoke".
    if (fields.filename == nullptr) return {};
    return fmt::format("{}/{}", *fields.directory, *fields.filename);
}

void install_variation_exporter(App& app) {
    Variation_Exporter_Seam& seam = app.seams.variation_exporter;
    seam.init = init;
    seam.fini = fini;
    seam.step = [](App&) { ve::next_variation(ve::config); };
    seam.running = [](App&) { return ve::config.variation_running; };
    seam.count = [](App&) { return ve::config.total_variations; };
    // end_run is called only while a run is going.
    seam.stop = [](App&) {
        if (ve::config.variation_running) ve::end_run(ve::config);
    };
    // A start counts as successful only if a run is actually going afterwards.
    seam.start = [](App&) { return ve::start(ve::config) && ve::config.variation_running; };
}

}  // namespace fumorant2
