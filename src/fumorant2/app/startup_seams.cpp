/*
 * Fills the App's start-up seams with the program's splash screen, update check and GPU check. The
 * seams are capture-less lambdas, so the state they share lives in file-scope variables, one set
 * per process: the splash context, the GPU access and the monitored device. install_gpu_check
 * copies the access in and drops any earlier device. init_monitor then opens the device, and
 * read_monitor refreshes its figures; both publish the result into the main state's GPU memory.
 */
#include "fumorant2/app/startup_seams.h"

#include <chrono>
#include <optional>

#include "fumorant2/app/app.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/splashscreen/splashscreen.h"
#include "tessel/context.h"
#include "tessel/sdl/message_box.h"
#include "vfsys/process_provider.h"

namespace fumorant2 {

namespace {

constexpr std::chrono::seconds update_check_limit(10);

// The seams are plain procedures: what they keep lives here, for the one program run.
splashscreen::Context splash;
monitor::Gpu_Access gpu_access;
std::optional<monitor::Device> gpu_device;

// When no device was opened, only available is cleared. The name and figures keep whatever was
// last published.
void publish_gpu_memory(App& app) {
    Gpu_Memory& memory = app.main.gpu_memory;
    memory.available = gpu_device.has_value();
    if (!gpu_device) return;
    memory.name = gpu_device->name;
    memory.used = gpu_device->used;
    memory.capacity = gpu_device->capacity;
}

}  // namespace

void install_splash_screen(App& app) {
    app.seams.splash_screen.start = [](App& a) {
        // The UI session is passed only when a platform state exists; without one the splash
        // screen gets a null session.
        tessel::Context* ui = a.platform_state != nullptr ? a.platform_state->ctx : nullptr;
        splashscreen::init(&splash, {.args = a.args,
                                     .vfsys_ctx = &a.services.vfsys,
                                     .assetry_ctx = &a.services.assetry,
                                     .session = ui != nullptr ? &ui->session_ctx : nullptr,
                                     .progress = &a.splash_progress});
    };
    app.seams.splash_screen.stop = [](App&) { splashscreen::fini(&splash); };
}

void install_update_check(App& app) {
    app.seams.update_check.run = [](App& a) { return vfsys::update_available(&a.services.vfsys, update_check_limit); };
}

monitor::Gpu_Access program_gpu_access() {
    monitor::Gpu_Access access = monitor::opengl_access();
    // Only an answer of the Yes button counts as continuing.
    access.ask_to_continue = [](std::string_view title, std::string_view text) {
        return tessel_sdl::message_box(title, text, false, false, tessel_sdl::Message_Box_Button::Yes) ==
               tessel_sdl::Message_Box_Button::Yes;
    };
    return access;
}

void install_gpu_check(App& app, const monitor::Gpu_Access& access) {
    gpu_access = access;
    // The reset keeps a later installation from reading a device opened with an earlier access.
    gpu_device.reset();
    app.seams.gpu_check.close_if_invalid = [](App&) { return monitor::close_if_invalid_gpu(gpu_access); };
    app.seams.gpu_check.init_monitor = [](App& a) {
        gpu_device = monitor::init_gpu_monitor(gpu_access);
        publish_gpu_memory(a);
    };
    app.seams.gpu_check.read_monitor = [](App& a) {
        // Without a device nothing is read, but publishing still runs and marks the memory
        // unavailable.
        if (gpu_device) monitor::get_vram_and_engine_usage(gpu_access, &*gpu_device);
        publish_gpu_memory(a);
    };
}

void check_for_update(App& app) {
    app.update_available = app.seams.update_check.run(app);
    // update_available is stored even when no popup follows. The popup is skipped when the
    // recorded last_update_available_version equals program_version.
    if (!app.update_available || app.settings.general.last_update_available_version == program_version) return;
    show_popup(app,
               {.title = "Update Available",
                .message = "A new version of Fumorant is available",
                .detail = "Would you like to update now?",
                .icon = "popup_warning",
                .buttons = {"Update", "Dismiss"}},
               update_prompt_callback);
}

}  // namespace fumorant2
