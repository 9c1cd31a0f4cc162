// The program's thumbnail context: the toolkit's cache, reading project previews through
// the project file format.

#include "fumorant2/app/app.h"
#include "fumorant2/project/thumbnail_preview.h"

namespace fumorant2 {

namespace {

void read_project_preview(vfsys::Context* fs, const std::string& path, tessel_thumbnail::Preview* out) {
    Thumbnail_Preview_Request request;
    request.vfsys_ctx = fs;
    request.path = path;
    request.busy.store(true);
    thumbnail_preview_read_from_file(&request, 0);
    *out = {request.frame_count, request.frame_rate, request.columns, request.rows, request.flags,
            std::move(request.image)};
}

}  // namespace

void init_thumbnail_cache(App& app) {
    tessel_thumbnail::Context& ctx = app.thumbnail_ctx;
    ctx.vfsys = &app.services.vfsys;
    ctx.ui = app.platform_state != nullptr ? app.platform_state->ctx : nullptr;
    ctx.read_preview = read_project_preview;
}

void step_thumbnail_cache(App& app) {
    if (app.thumbnail_ctx.ui != nullptr) tessel_thumbnail::update_common(&app.thumbnail_ctx);
}

void fini_thumbnail_cache(App& app) {
    if (app.thumbnail_ctx.ui == nullptr) return;
    // The project thumbnail's preview is a texture of the same renderer.
    release_thumbnail_preview(app.thumbnail_ctx.ui, &app.main_ui.project_settings.preview);
    tessel_thumbnail::fini(&app.thumbnail_ctx);
    app.thumbnail_ctx.ui = nullptr;
}

}  // namespace fumorant2
