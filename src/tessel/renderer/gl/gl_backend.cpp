// The "gl" table: context and GPU objects, and the frame's one draw.

#include "tessel/renderer/gl/gl_backend.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "gl_debug/gl_debug.h"
#include "runtime/log.h"
#include "spanprof/spanprof.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/renderer/gl/texture_pool.h"
#include "tessel/renderer/gl/ui_program.h"

namespace tessel_renderer_gl {

using tessel_renderer::Backend_Init_Result;
using tessel_renderer::Backend_Options;
using tessel_renderer::Draw_List;

namespace {

Gl_State* state_of(void* ctx) { return static_cast<Gl_State*>(ctx); }

// Deletes what exists of the GPU objects and the context; shared by fini and by a failed
// init, which must leave nothing behind.
void release(Gl_State* state) {
    // Each object is deleted only when its name is non-zero, so a state from an init that stopped
    // partway frees just what it got; the GL objects go before the context they belong to.
    if (state->vertex_array != 0) glDeleteVertexArrays(1, &state->vertex_array);
    if (state->index_buffer != 0) glDeleteBuffers(1, &state->index_buffer);
    if (state->primitive_storage != 0) glDeleteBuffers(1, &state->primitive_storage);
    if (state->program != 0) glDeleteProgram(state->program);
    if (state->gl_context != nullptr) SDL_GL_DeleteContext(state->gl_context);
    delete state;
}

bool create_buffers(Gl_State* state) {
    // The check begun here closes in allocation_succeeded below, so the vertex array and both
    // buffers are judged together as one allocation.
    gl_debug::begin_allocation_check();
    glCreateVertexArrays(1, &state->vertex_array);
    glBindVertexArray(state->vertex_array);
    glCreateBuffers(1, &state->index_buffer);
    // Immutable storage of fixed size; GL_DYNAMIC_STORAGE_BIT is what lets gl_end refill it each
    // frame with glNamedBufferSubData.
    glNamedBufferStorage(state->index_buffer, INDEX_BUFFER_SIZE, nullptr, GL_DYNAMIC_STORAGE_BIT);
    glCreateBuffers(1, &state->primitive_storage);
    glNamedBufferStorage(state->primitive_storage, PRIMITIVE_STORAGE_SIZE, nullptr, GL_DYNAMIC_STORAGE_BIT);
    return gl_debug::allocation_succeeded("the UI's index and primitive buffers");
}

Backend_Init_Result gl_init(const Backend_Options& options) {
    // Every failure below hands the partly built state to release, which deletes it, and returns
    // an empty result.
    auto* state = new Gl_State;
    state->window = options.window;
    state->gl_context = SDL_GL_CreateContext(options.window);
    if (state->gl_context == nullptr) {
        runtime::log_error("Could not initialize OpenGL: {}", SDL_GetError());
        release(state);
        return {};
    }
    // libepoxy resolves every entry point on first use; what must hold is the version.
    if (epoxy_gl_version() < 45) {
        // epoxy_gl_version gives major * 10 + minor, so a 4.3 context (43) ends here, while 4.5
        // (45) goes on to the direct state access calls below.
        runtime::log_error("Could not load OpenGL");
        release(state);
        return {};
    }
    if (!create_buffers(state)) {
        release(state);
        return {};
    }
    state->program = create_ui_program();
    if (state->program == 0) {
        release(state);
        return {};
    }
    // The program must be in use for glUniform1i to set its samplers; sampler i reads unit i, the
    // unit gl_end binds frame slot i to, and elements the shader dropped have location -1 and are
    // skipped.
    glUseProgram(state->program);
    for (int i = 0; i < int(TEXTURE_POOL_SIZE); ++i) {
        GLint location = glGetUniformLocation(state->program, fmt::format("u_samplers[{}]", i).c_str());
        if (location >= 0) glUniform1i(location, i);
    }
    state->u_proj_location = glGetUniformLocation(state->program, "u_proj");
    // Alignment 1 lets pixel rows of any width be read and written tightly packed, with no padding
    // of each row to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return {state, true};
}

void gl_fini(void* ctx) {
    Gl_State* state = state_of(ctx);
    // The frame's texture links are released while the state still exists, before release deletes
    // it.
    release_frame_links(state);
    release(state);
}

// SDL applies the swap interval to the current context; asked again only when the
// request changes, and a refusal is logged once.
void apply_vsync(Gl_State* state, bool vsync) {
    // The first frame always asks, since swap_interval starts at -1. After a refusal the new value
    // is still kept, so SDL is not asked again until vsync flips.
    int32_t interval = vsync ? 1 : 0;
    if (interval == state->swap_interval) return;
    state->swap_interval = interval;
    if (SDL_GL_SetSwapInterval(interval) == 0 || state->swap_interval_refusal_logged) return;
    state->swap_interval_refusal_logged = true;
    runtime::log_warn("Could not set the swap interval to {}: {}", interval, SDL_GetError());
}

bool gl_begin(void* ctx, const float clear_color[4], const uint32_t dimensions[2], bool vsync) {
    Gl_State* state = state_of(ctx);
    // Kept for gl_end, which sets its viewport and projection from them.
    state->dimensions[0] = dimensions[0];
    state->dimensions[1] = dimensions[1];
    apply_vsync(state, vsync);
    glEnable(GL_BLEND);
    glViewport(0, 0, GLsizei(dimensions[0]), GLsizei(dimensions[1]));
    glClearColor(clear_color[0], clear_color[1], clear_color[2], clear_color[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool gl_end(void* ctx, Draw_List* list) {
    Gl_State* state = state_of(ctx);
    const spanprof::Gpu_Block block("Render UI");
    auto width = float(state->dimensions[0]);
    auto height = float(state->dimensions[1]);
    glViewport(0, 0, GLsizei(state->dimensions[0]), GLsizei(state->dimensions[1]));
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // The GPU buffers are smaller than the CPU vertex buffer: what does not fit is neither
    // uploaded nor drawn.
    int64_t index_count = std::clamp<int64_t>(
        list->vertex_len, 0, std::min<int64_t>(int64_t(list->sorted_vertex_buffer.size()), INDEX_BUFFER_SIZE / 4));
    // Indices are 4 bytes, so at most INDEX_BUFFER_SIZE / 4 = 1,048,576 fit: a vertex_len of
    // 1,200,000 draws 1,048,576. Both counts are also capped by the CPU buffers' sizes and raised
    // to 0 when negative.
    int64_t primitive_bytes = std::clamp<int64_t>(
        list->primitive_size, 0, std::min<int64_t>(int64_t(list->primitive_buffer.size()), PRIMITIVE_STORAGE_SIZE));
    glNamedBufferSubData(state->index_buffer, 0, index_count * 4, list->sorted_vertex_buffer.data());
    glNamedBufferSubData(state->primitive_storage, 0, primitive_bytes, list->primitive_buffer.data());

    // Pixels, origin top-left and y down, to clip space.
    const float projection[16] = {
        2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1,
    };
    // Column-major and not transposed, the matrix gives x' = 2x / width - 1 and y' = 1 - 2y /
    // height: pixel (0, 0) lands at (-1, 1) and (width, height) at (1, -1).
    glUseProgram(state->program);
    glUniformMatrix4fv(state->u_proj_location, 1, GL_FALSE, projection);
    glBindVertexArray(state->vertex_array);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->index_buffer);
    // Binding point 0 is where the program reads the primitive records each index names.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, state->primitive_storage);
    // Slot k goes to unit k, matching the sampler uniforms gl_init set.
    for (int64_t k = 0; k < state->frame_texture_count; ++k)
        glBindTextureUnit(GLuint(k), state->frame_textures[size_t(k)]->name);
    // One draw for the whole frame; GL_UNSIGNED_INT matches the 4-byte indices uploaded above.
    glDrawElements(GL_TRIANGLES, GLsizei(index_count), GL_UNSIGNED_INT, nullptr);
    ++state->draw_calls;
    SDL_GL_SwapWindow(state->window);

    // Links are released once the frame is drawn, so each frame links its own textures.
    release_frame_links(state);
    return true;
}

}  // namespace

// The frame entries are defined here; the texture entries come from texture_pool.h.
const tessel_renderer::Backend gl_backend = {
    .name = "gl",
    .init = gl_init,
    .fini = gl_fini,
    .begin = gl_begin,
    .end = gl_end,
    .texture_create = texture_create,
    .texture_destroy = texture_destroy,
    .texture_update = texture_update,
    .texture_reference = texture_reference,
    .texture_handle = texture_handle,
    .texture_link = texture_link,
};

}  // namespace tessel_renderer_gl
