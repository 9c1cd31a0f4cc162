#pragma once
// The "gl" back end's texture procedures over its pool of 128 entries and the frame's 16
// referenced slots.

#include "tessel/renderer/gl/gl_backend.h"

namespace tessel_renderer_gl {

tessel_renderer::Texture_Result texture_create(void* ctx, const tessel_renderer::Image& image,
                                               tessel_renderer::Texture_Filter filter,
                                               tessel_renderer::Texture_Wrap wrap, std::string_view label,
                                               const std::source_location& location);
void texture_destroy(void* ctx, tessel_renderer::Texture* texture);
void texture_update(void* ctx, tessel_renderer::Texture* texture, const tessel_renderer::Image& image);
tessel_renderer::Texture_Id_Result texture_reference(void* ctx, tessel_renderer::Texture* texture);
uint64_t texture_handle(void* ctx, tessel_renderer::Texture* texture);
tessel_renderer::Texture_Id_Result texture_link(void* ctx, uint64_t native_handle);

// Deletes the entry's texture when it is owned and makes the entry free.
void texture_pool_free(Texture_Pool* pool, Texture_Pool_Entry* entry);
// Frees the linked entries (those not owned) and forgets the frame's references.
void release_frame_links(Gl_State* state);

}  // namespace tessel_renderer_gl
