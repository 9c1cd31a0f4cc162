#pragma once
// The UI renderer record that the UI context embeds: the chosen back end and its state,
// the draw list and the font library.
//
//   Renderer r;
//   const Backend* tables[] = {&gl_backend, &null_backend};
//   if (!init(&r, options, tables) || !init_font_library(&r)) ...
//   ... per frame: reset_draw_list, backend->begin, writers, sort_draw_commands, backend->end
//   fini(&r);

#include <memory>
#include <span>

#include "tessel/renderer/backend.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/renderer/font.h"

namespace tessel_renderer {

struct Renderer {
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    const Backend* backend = nullptr;
    std::unique_ptr<Draw_List> draw_list;
    Font_Library font_library;
    void* ctx = nullptr;  // what the back end's init returned
    void* options_user = nullptr;
};

// Chooses the back end named in the options from `tables`, creates the draw list and
// runs the back end's init. False when the name is unknown (logged) or init fails (the
// back end logs why).
bool init(Renderer* renderer, const Backend_Options& options, std::span<const Backend* const> tables);
// Draw list, fonts, atlases, FreeType, then the back end; the record is all zero after.
void fini(Renderer* renderer);

}  // namespace tessel_renderer
