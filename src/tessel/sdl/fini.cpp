/*
 * Tears the platform down in a fixed order: the session, input, the context, the atlas, the icon
 * and shadow textures, and the renderer. After those go the cursors and the window, then SDL
 * itself, and finally the context and state are deleted. A null state does nothing, and a state
 * without a context skips straight to the window-system part, as on the failed-init path.
 */
#include <SDL2/SDL.h>

#include "tessel/context.h"
#include "tessel/input.h"
#include "tessel/renderer/renderer.h"
#include "tessel/sdl/init.h"
#include "tessel/session/session.h"

namespace tessel_sdl {

namespace {

// Cursors that could not be made share the arrow: each distinct one is freed once.
void free_cursors(Platform_State* state) {
    auto& cursors = state->cursors;
    for (size_t i = 0; i < cursors.size(); ++i) {
        // Null slots and slots equal to an earlier one are skipped, because init_cursors fills
        // failed slots with the shared arrow.
        bool seen = cursors[i] == nullptr;
        for (size_t j = 0; j < i && !seen; ++j) seen = cursors[j] == cursors[i];
        if (!seen) SDL_FreeCursor(cursors[i]);
    }
    // Clearing the array keeps the pointers from being freed a second time.
    cursors = {};
}

void fini_context_and_renderer(Platform_State* state) {
    tessel::Context* ctx = state->ctx;
    tessel_session::fini(&ctx->session_ctx);
    tessel::reset_input(ctx, false);
    tessel::fini_context(ctx);
    // The atlas's texture and framebuffers need the renderer's GL context.
    tessel_atlas::atlas_fini(&ctx->atlas);
    tessel_renderer::Renderer& renderer = ctx->renderer;
    // The textures can only be destroyed through a live renderer context; either way, both
    // pointers are nulled.
    if (renderer.ctx != nullptr) {
        for (tessel_renderer::Texture* texture : {state->shadow_texture, state->icons_texture})
            if (texture != nullptr) renderer.backend->texture_destroy(renderer.ctx, texture);
    }
    state->shadow_texture = state->icons_texture = nullptr;
    tessel_renderer::fini(&renderer);
}

}  // namespace

void fini(Platform_State* state) {
    if (state == nullptr) return;
    if (state->ctx != nullptr) fini_context_and_renderer(state);
    free_cursors(state);
    if (state->window != nullptr) SDL_DestroyWindow(state->window);
    // SDL_Quit runs even when the window was never made.
    SDL_Quit();
    delete state->ctx;
    delete state;
}

}  // namespace tessel_sdl
