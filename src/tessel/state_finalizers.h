#pragma once
// Finalizers of widget state objects that hold resources beyond their own memory, and the
// dialog box's default result callback.

#include <cstdint>

#include "tessel/context.h"

namespace tessel {

// Destroys the texture that `member` of the state object holds, when there is one.
//   get_state_object_by_id<Histogram_State>(ctx, id,
//       release_state_texture<Histogram_State, &Histogram_State::texture>);
template <typename State, tessel_renderer::Texture* State::*member>
void release_state_texture(Context* ctx, void* state) {
    tessel_renderer::Texture* texture = static_cast<State*>(state)->*member;
    if (texture != nullptr && ctx->renderer.backend != nullptr)
        ctx->renderer.backend->texture_destroy(ctx->renderer.ctx, texture);
}

// A dialog result handler that ignores which button was pressed.
void ignore_dialog_result(void* udata, int64_t button_index);

}  // namespace tessel
