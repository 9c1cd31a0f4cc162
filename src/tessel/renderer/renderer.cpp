// Renderer set-up and shutdown.

#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

bool init(Renderer* renderer, const Backend_Options& options, std::span<const Backend* const> tables) {
    renderer->taskpool_ctx = options.taskpool_ctx;
    renderer->vfsys_ctx = options.vfsys_ctx;
    renderer->assetry_ctx = options.assetry_ctx;
    const Backend* backend = find_backend(options.backend, tables);
    if (backend == nullptr) return false;
    renderer->backend = backend;
    renderer->draw_list = create_draw_list();
    Backend_Init_Result result = backend->init(options);
    if (!result.ok) return false;
    renderer->ctx = result.ctx;
    renderer->options_user = options.user;
    return true;
}

void fini(Renderer* renderer) {
    renderer->draw_list.reset();
    fini_font_library(&renderer->font_library);
    if (renderer->ctx != nullptr) renderer->backend->fini(renderer->ctx);
    *renderer = Renderer{};
}

}  // namespace tessel_renderer
