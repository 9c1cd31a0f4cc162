/*
 * Fills the Project Settings window's hook table with lambdas that recover the App from the
 * platform's user pointer. Each lambda then calls the program's project, dialog, file-write,
 * thumbnail and export functions. It also loads a thumbnail image file synchronously: it waits on
 * the read request, copies the image and releases the request.
 */
#include "fumorant2/app/project_settings_hooks.h"

#include <array>
#include <string>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/default_project/default_project.h"
#include "fumorant2/export/export.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

// The platform's user_data holds the App.
App& app_of(Main_Ui* ui) { return *static_cast<App*>(ui->platform->user_data); }

std::array<vfsys::File_Filter, 1> one_filter(std::string_view name, std::string_view extension) {
    return {vfsys::File_Filter{std::string(name), {std::string(extension)}}};
}

}  // namespace

// Blocks until the read finishes. An image is cloned only when it has at least one layer, and the
// clone is taken before the request is disposed, so the thumbnail owns its own copy. Returns
// nullptr when the request cannot start, or when the read yields no image or an image with no
// layers.
std::unique_ptr<Project_Thumbnail> load_thumbnail_image_file(App& app, std::string_view path) {
    assetry::Resource* request =
        assetry::read_request(&app.services.assetry, assetry::Read{std::string(path)}, 0, "", {});
    if (request == nullptr) return nullptr;
    auto* image = static_cast<assetry::Image*>(assetry::wait(request));
    std::unique_ptr<assetry::Image, Image_Deleter> copy;
    if (image != nullptr && !image->layers.empty())
        copy.reset(static_cast<assetry::Image*>(assetry::image_clone(nullptr, image, 0)));
    assetry::dispose(request);
    if (copy == nullptr) return nullptr;
    auto thumbnail = std::make_unique<Project_Thumbnail>();
    thumbnail->image = std::move(copy);
    return thumbnail;
}

void bind_project_settings_hooks(Main_Ui_Hooks& hooks) {
    // A read-only copy: save-as with read_only true and update_state false, so the open project
    // keeps its path and its unsaved state.
    hooks.save_read_only_copy = [](Main_Ui* u) { save_project_as(app_of(u), true, false); };
    hooks.open_project_dialog = [](Main_Ui* u) { return open_project_dialog(app_of(u)); };
    hooks.save_file_dialog = [](Main_Ui* u, std::string_view title, std::string_view filter,
                                std::string_view extension) {
        // These dialogs start in "." with no file name, unlike the project dialogs.
        return vfsys::dialog_save_file(&app_of(u).services.vfsys, title, ".", "", one_filter(filter, extension));
    };
    hooks.open_file_dialog = [](Main_Ui* u, std::string_view title, std::string_view filter,
                                std::string_view extension) {
        return vfsys::dialog_open_file(&app_of(u).services.vfsys, title, ".", "", one_filter(filter, extension));
    };
    hooks.write_entire_file = [](Main_Ui* u, std::string_view path, std::span<const uint8_t> bytes) {
        return vfsys::write_entire_file(&app_of(u).services.vfsys, path, bytes);
    };
    hooks.load_project = [](Main_Ui* u, std::string_view path) {
        const Project_Services services = project_services(app_of(u));
        // An empty path loads the built-in default project from its bytes; neither branch collects
        // warnings.
        if (path.empty()) return load_project_from_bytes(services, services.default_project, nullptr);
        return load_project_from_file(services, path, nullptr);
    };
    hooks.load_thumbnail_file = [](Main_Ui* u, std::string_view path) {
        App& app = app_of(u);
        // Goes through the seam, so the cache's load_file can be replaced.
        return app.seams.thumbnail_cache.load_file(app, path);
    };
    hooks.capture_thumbnail = [](Main_Ui* u, nodes::Node_Render* node, int64_t row) {
        App& app = app_of(u);
        // A capture needs the simulation running.
        app.main.simulation_suspended = false;
        bind_export_host(app);
        // The capture exports the given node and row as a thumbnail at the UI context's current
        // time.
        export_init_thumbnail(&app.exports, app.platform_state->ctx->current_time, node, row, false);
    };
}

}  // namespace fumorant2
