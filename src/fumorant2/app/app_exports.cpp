#include "fumorant2/app/app_exports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string>

#include "fumorant2/app/app.h"
#include "fumorant2/app/path_variables.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/export/export_update.h"
#include "fumorant2/project/project.h"
#include "graph/update.h"
#include "runtime/log.h"
#include "tessel/context.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

App& app_of(void* app) { return *static_cast<App*>(app); }

std::vector<nodes::Caller_Variable> path_variables(void* app) { return get_caller_variables(app_of(app)); }

void record_failure(void* app, std::string_view, std::string_view heading, std::string_view message) {
    std::string& failure = app_of(app).commandline_export.failure;
    if (failure.empty()) failure = fmt::format("{}: {}", heading, message);
}

// Every queued write is collected and the log written out before the process ends; the
// rest of the shutdown (configuration, recovery file) does not run.
[[noreturn]] void end_process(App& app, const Cli_Export_Exit& verdict) {
    // An outside caller may mark the executable's folder with this file while the export runs.
    vfsys::remove(&app.services.vfsys, "exe://.export_sentinel");
    if (!verdict.line.empty()) std::fprintf(stderr, "%s\n", verdict.line.c_str());
    if (verdict.code == 0) runtime::log_info("Command-line export finished");
    fini_services(app.services);
    std::fflush(nullptr);
    std::_Exit(verdict.code);
}

// The files a stopped run wrote, for a popup: the first few, and how many more the log
// lists.
std::string written_files_text(const std::vector<std::string>& written) {
    constexpr size_t shown = 8;
    if (written.empty()) return "No file was written.";
    std::string text = written.size() == 1 ? std::string("1 file was written before it stopped: ")
                                           : fmt::format("{} files were written before it stopped: ", written.size());
    for (size_t i = 0; i < std::min(written.size(), shown); ++i) text += (i > 0 ? ", " : "") + written[i];
    if (written.size() > shown) text += fmt::format(" and {} more (see the log)", written.size() - shown);
    return text + ".";
}

void cancel_running_export(App& app, std::string_view why, bool tell_user);

bool commandline_run_active(const App& app) {
    return app.commandline_export.state == Cli_Export_State::Waiting ||
           app.commandline_export.state == Cli_Export_State::Running;
}

void commandline_step(App& app) {
    if (app.commandline_export.state == Cli_Export_State::None) return;
    bind_export_host(app);
    app.exports.host.report_error = record_failure;
    const double now = app.platform_state != nullptr ? app.platform_state->ctx->current_time : 0;
    const Cli_Export_Exit verdict =
        commandline_export_step(app.commandline_export, app.exports, app.args,
                                current_project != nullptr ? current_project->graph : nullptr, now);
    if (app.commandline_export.state == Cli_Export_State::None) app.exports.host.report_error = nullptr;
    if (verdict.exit) end_process(app, verdict);
}

}  // namespace

void bind_export_host(App& app) {
    Export_Host& host = app.exports.host;
    host.project = current_project;
    host.simulator = app.simulator_ctx.get();
    host.vfsys = &app.services.vfsys;
    host.assets = &app.services.assetry;
    host.settings = &app.settings.general;
    host.dialog = &app.main_ui.dialog;
    host.app = &app;
    host.path_variables = path_variables;
    // Straight to the request: the command would wait for the next UI frame, and the run's
    // first frame would be captured from the fluid as it was.
    host.request_hard_reset = [](void* a) { app_of(a).main_ui.simulation_request = 2; };
    host.reset_modulation = [](void*) {
        if (current_project == nullptr) return;
        graph::update_graph_at_time(current_project->graph, 0, current_project->recording);
        current_project->recording = false;
    };
    host.dialog_shown = [](void* a) {
        App& app = app_of(a);
        if (app.platform_state != nullptr) app.main_ui.dialog_shown_frame = app.platform_state->ctx->current_frame;
    };
    // The main window writes its copies of the playback back at the frame's end: a run
    // started from one of its buttons would otherwise stay paused where it was.
    host.playback_changed = [](void* a) {
        if (current_project == nullptr) return;
        Ui_Project& view = app_of(a).ui_project;
        view.playing = current_project->playing;
        view.time = current_project->time;
        view.loop = current_project->settings.loop;
        view.loop_region = current_project->settings.loop_region;
    };
    host.load_thumbnail_file = [](void* a, std::string_view path) {
        App& app = app_of(a);
        return app.seams.thumbnail_cache.load_file(app, path);
    };
}

void step_export(App& app) {
    bind_export_host(app);
    app.exports.state.stepped = true;
    export_update(&app.exports, app.simulator_ctx.get(),
                  app.platform_state != nullptr ? app.platform_state->ctx : nullptr);
    app.exports.state.stepped = false;
}

void stop_export_run(App& app, std::string_view why, bool tell_user) {
    cancel_running_export(app, why, tell_user);
    // The run's nodes and graph snapshot belong to this project: its next step would export
    // freed nodes and its end would put this graph into the next project.
    app.seams.variation_exporter.stop(app);
}

namespace {

void cancel_running_export(App& app, std::string_view why, bool tell_user) {
    if (!app.exports.state.running) return;
    bind_export_host(app);
    const int64_t frames = app.exports.state.captured_frames;
    const std::vector<std::string> written = export_stop(&app.exports);
    runtime::log_info("The export was cancelled because {} after {} frames; files written: {}", why, frames,
                      written.size());
    for (const std::string& path : written) runtime::log_info("Written before the cancel: {}", path);
    if (!tell_user) return;
    std::string message = fmt::format("{}. {}", why, written_files_text(written));
    message[0] = char(std::toupper(static_cast<unsigned char>(message[0])));
    show_export_error(app.exports.host, "Export Cancelled", "The export was cancelled", message);
}

}  // namespace

bool commandline_export_requested(const App& app) { return export_argument(app.args).has_value(); }

bool commandline_export_takes_load_error(App& app, std::string_view path, std::string_view error) {
    Commandline_Export& cli = app.commandline_export;
    if (cli.state != Cli_Export_State::Arguments || !commandline_export_requested(app)) return false;
    if (cli.failure.empty()) cli.failure = fmt::format("the project '{}' could not be loaded: {}", path, error);
    return true;
}

void stop_export_for_exit(App& app) {
    const bool cut_short = commandline_run_active(app) && app.exports.state.running;
    stop_export_run(app, "the program was quit", false);
    if (cut_short)
        end_process(app, {true, 1, "the export was cancelled before every file was written: the program was quit"});
}

void install_commandline_export(App& app) {
    app.seams.exporter.commandline_step = commandline_step;
    app.seams.exporter.commandline_state = [](App& a) { return int(a.commandline_export.state); };
}

}  // namespace fumorant2
