// Start-up in its fixed order, the main loop, and shutdown in the reverse order.

#include <cstdio>
#include <optional>

#include "fumorant2/app/animation_frames.h"
#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/fatal_error_handler.h"
#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/frame_update.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/app/startup_project.h"
#include "fumorant2/app/startup_seams.h"
#include "fumorant2/app/terminate_signal.h"
#include "fumorant2/app/banner.h"
#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/app/display_hash.h"
#include "fumorant2/app/main_loop.h"
#include "fumorant2/app/render_size.h"
#include "fumorant2/app/screen_pick.h"
#include "fumorant2/app/sdl_display_facts.h"
#include "fumorant2/app/toolkit_hooks.h"
#include "fumorant2/app/window_hit_test.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/config_path.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/ui_settings.h"
#include "gl_debug/gl_debug.h"
#include "runtime/log.h"
#include "spanprof/spanprof.h"
#include "tessel/context.h"
#include "tessel/icons.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/window_icon.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

App& app_of(void* user_data) { return *static_cast<App*>(user_data); }

// A start-up that cannot go on: one line for the person who started it.
int fail_start(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    return 1;
}

Config_Host config_host(App& app) {
    return {&app.services.vfsys, &app.display_facts, config_path(&app.services.vfsys)};
}

void init_registries(App& app) {
    app.node_registry.check_pin_compatibility = check_pin_compatibility;
    app.node_registry.get_root_graph_context = []() -> graph::Context* {
        return current_project != nullptr ? current_project->graph : nullptr;
    };
    nodes::register_all_node_types(app.node_registry);
    init_ui_node_registry(app.ui_node_registry);
    app.seams.variation_exporter.init(app);
}

void fini_registries(App& app) {
    app.seams.variation_exporter.fini(app);
    fini_ui_node_registry(app.ui_node_registry);
    graph::registry_fini(app.node_registry);
}

// The last steps of every run that got past the services: the log ends with the exit.
int fini_services_and_exit(App& app, int exit_code) {
    runtime::log_info("Exiting ...");
    fini_services(app.services);
    app.seams.crash_reporter.send_exit(app);
    return exit_code;
}

// The program's part of the window and the toolkit, in one place: the hit test that lets
// the borderless window be dragged by its title bar and resized at its borders, the
// screen pick behind the eyedropper, and the toolkit's hooks into the program.
void install_platform_hooks(App& app) {
    tessel_sdl::Platform_State* state = app.platform_state;
    if (!install_window_hit_test(state))
        runtime::log_warn("The window system refused the window's hit test: no title-bar drag or resize borders");
    state->ctx->io.capture_global_click = screen_pick;
    state->ctx->hooks = toolkit_hooks(app);
}

void remove_platform_hooks(App& app) {
    tessel_sdl::Platform_State* state = app.platform_state;
    state->ctx->hooks = {};
    state->ctx->io.capture_global_click = nullptr;
    remove_window_hit_test(state);
}

bool init_platform(App& app) {
    tessel_sdl::Init_Options options;
    options.taskpool_ctx = &app.services.taskpool;
    options.vfsys_ctx = &app.services.vfsys;
    options.assetry_ctx = &app.services.assetry;
    options.title = "Fumorant";
    options.renderer_backend = "gl";
    options.user_data = &app;
    options.update_proc = [](tessel_sdl::Platform_State*, void* user) {
        if (!end_on_terminate_signal(app_of(user))) frame_update(app_of(user));
    };
    options.render_proc = [](tessel_sdl::Platform_State*, void* user) { app_of(user).seams.frame.render(app_of(user)); };
    options.keep_awake_proc = [](tessel_sdl::Platform_State*, void* user) {
        return frame_keep_awake(app_of(user));
    };
    app.platform_state = tessel_sdl::init(options);
    if (app.platform_state == nullptr) return false;
    install_terminate_handler();
    gl_debug::enable();
    tessel::init_icons(app.platform_state->ctx);
    tessel_sdl::set_window_icon(app.platform_state);
    // The profiler records from the first frame, so its window can show how start-up went.
    spanprof::init_global_state(spanprof::global(), spanprof::GL_DEBUG_GROUPS | spanprof::RECORDING);
    app.display_facts = sdl_display_facts(app.platform_state);
    install_platform_hooks(app);
    return true;
}

void fini_platform(App& app) {
    remove_platform_hooks(app);
    // Its timestamps own GL query objects: they go while the context is still current.
    spanprof::fini_global_state(spanprof::global());
    tessel_sdl::fini(app.platform_state);
    app.platform_state = nullptr;
    app.display_facts = no_display_facts;
}

// The simulator's GPU resources, made while the splash screen shows their progress.
bool init_simulator(App& app) {
    app.simulator_ctx = std::make_unique<fumorant_simulator::Context>();
    app.simulator_ctx->vfsys_ctx = &app.services.vfsys;
    app.simulator_ctx->assetry_ctx = &app.services.assetry;
    install_model_playback(*app.simulator_ctx);
    app.seams.splash_screen.start(app);
    const bool ok = fumorant_simulator::check_and_fix_textures(*app.simulator_ctx, &app.splash_progress);
    app.seams.splash_screen.stop(app);
    return ok;
}

void fini_simulator(App& app) {
    if (app.simulator_ctx == nullptr) return;
    remove_model_playback(*app.simulator_ctx);
    fumorant_simulator::release_resources(*app.simulator_ctx);
    app.simulator_ctx.reset();
}

// The start-up project, then the recovery prompt or the project the command line or the
// configuration names. The frame's project work waits while the recovery prompt is open.
void init_startup_project(App& app) {
    project_hooks.show_dialog = [](const Project_Dialog& d) {
        show_popup(*running_app, {.title = d.title, .message = d.heading, .detail = d.message, .icon = d.icon,
                                  .buttons = {d.button}});
    };
    new_project(project_services(app), !wants_empty_project(app.args));
    project_activated(app);
    // A start with nothing to open shows the home screen; a project opened below closes it,
    // and the recovery prompt is answered over the panels.
    app.main_ui.home_screen_open = true;
    app.main.simulation_suspended = open_startup_projects(app);
    if (app.main.simulation_suspended) app.main_ui.home_screen_open = false;
}

// The GPU check, configuration, shortcuts and GPU state. The exit code that ends the
// start-up here, or nothing when it goes on.
std::optional<int> init_frame_state(App& app) {
    if (!app.seams.gpu_check.close_if_invalid(app)) return 1;
    app.seams.gpu_check.init_monitor(app);

    app.seams.ui_main.init(app);
    app.settings.general.show_startup = true;
    // The layout stays the default one when the configuration has none for its slot.
    create_default_layout(&app.main_ui.panel_tree);
    if (load_config(config_host(app), app.settings).release_notes_due) app.main_ui.pending_window_name = "Release Notes";
    apply_ui_settings(app.settings.general, app.platform_state->ctx);
    // The recovery autosave's interval counts from the end of loading.
    app.main.last_autosave_time = app.main.clock.now();
    load_current_layout(app.settings.ui, &app.main_ui.panel_tree);
    check_for_update(app);

    tessel::Shortcuts* shortcuts = &app.platform_state->ctx->io.shortcuts;
    register_configured_shortcuts(shortcuts, app.settings.shortcuts);
    register_default_shortcuts(shortcuts);

    if (!init_simulator(app)) return fail_start("fumorant: the simulator's GPU resources could not be created");
    const Display_Size size = render_size(sdl_display_sizes(nullptr));
    app.seams.viewport_render_state.init(app, size);
    app.seams.overlay_state.init(app, size);
    if (!app.overlay_fault.empty()) {
        app.seams.viewport_render_state.fini(app);
        return fail_start("fumorant: " + app.overlay_fault);
    }
    app.seams.thumbnail_cache.init(app);
    if (app.settings.general.show_startup) app.main_ui.pending_window_name = "#startup";
    init_startup_project(app);
    register_cheat_codes(app);
    app.simulator_ctx->yield = [] { smooth_ui_callback(*running_app); };
    if (wants_read_only_conversion(app.args)) return convert_projects_to_read_only(app);
    return std::nullopt;
}

void remove_recovery_file(App& app) {
    if (app.main.keep_recovery_file) return;
    if (vfsys::remove(&app.services.vfsys, recovery_path)) runtime::log_info("Removed {}", recovery_path);
}

void fini_frame_state(App& app) {
    stop_export_for_exit(app);
    delete_project(current_project);
    current_project = nullptr;
    // The current slot's text is refreshed only when it is left, so the live tree goes
    // into it before the slots are written.
    ui_switch_layout(&app.settings.ui, &app.main_ui.panel_tree, app.settings.ui.layout_index);
    store_ui_settings(*app.platform_state->ctx, &app.settings.general);
    app.settings.shortcuts = registered_shortcut_bindings(app.platform_state->ctx->io.shortcuts);
    save_config(config_host(app), app.settings);
    app.seams.overlay_state.fini(app);
    app.seams.viewport_render_state.fini(app);
    fini_simulator(app);
    app.seams.thumbnail_cache.fini(app);
}

int run_program_once(App& app) {
    if (app.args.size() >= 2 && app.args[1] == "--crash-handler") {
        app.seams.crash_reporter.run_child(app);
        return 0;
    }
    // A program that could not arrange its crash reports does not start: the start said why.
    if (!app.seams.crash_reporter.start(app)) return 1;

    install_logger(app.services);
    runtime::log_info("{}", banner);
    if (Service_Failure failure = init_services(app.services); failure != Service_Failure::None) {
        // An ordinary exit, so the reporter must not take it for a crash.
        app.seams.crash_reporter.send_exit(app);
        return fail_start(service_failure_text(failure));
    }
    runtime::set_fatal_handler(fatal_error_handler);
    runtime::log_info("Version: {}", program_version);

    init_registries(app);
    if (!init_platform(app)) {
        fini_registries(app);
        fini_services_and_exit(app, 1);
        return fail_start("fumorant: the window and its OpenGL context could not be created");
    }
    if (std::optional<int> exit_code = init_frame_state(app)) {
        delete_project(current_project);
        current_project = nullptr;
        fini_simulator(app);
        fini_platform(app);
        fini_registries(app);
        return fini_services_and_exit(app, *exit_code);
    }
    run_main_loop(app.platform_state, {.debug_sleep = app.settings.general.debug_sleep});

    fini_frame_state(app);
    fini_platform(app);
    remove_recovery_file(app);
    fini_registries(app);
    return fini_services_and_exit(app, 0);
}

}  // namespace

int run_program(App& app) {
    running_app = &app;
    const int exit_code = run_program_once(app);
    project_hooks.show_dialog = nullptr;
    runtime::set_fatal_handler(nullptr);
    running_app = nullptr;
    return exit_code;
}

}  // namespace fumorant2
