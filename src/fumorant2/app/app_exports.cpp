#include "fumorant2/app/app_exports.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string>

#include "fumorant2/app/app.h"
#include "fumorant2/app/path_variables.h"
#include "fumorant2/export/export_update.h"
#include "fumorant2/project/project.h"
#include "runtime/log.h"
#include "tessel/context.h"
#include "tessel/shortcuts.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

App& app_of(void* app) { return *static_cast<App*>(app); }

std::vector<nodes::Caller_Variable> path_variables(void* app) {
    std::vector<nodes::Caller_Variable> out;
    for (auto& [key, value] : get_global_and_user_variables(app_of(app))) out.push_back({key, value, false});
    return out;
}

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
    host.request_hard_reset = [](void* a) {
        App& app = app_of(a);
        if (app.platform_state != nullptr) tessel::perform_shortcut(app.platform_state->ctx, "hard-reset");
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

void install_commandline_export(App& app) {
    app.seams.exporter.commandline_step = commandline_step;
    app.seams.exporter.commandline_state = [](App& a) { return int(a.commandline_export.state); };
}

}  // namespace fumorant2
