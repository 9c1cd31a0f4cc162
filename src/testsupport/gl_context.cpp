/*
 * Creates a hidden 64-pixel SDL window with a double-buffered OpenGL 4.5 core context in a single
 * static Gl_Context. get() hands out that object and rebuilds it when SDL video has been shut
 * down. error_ keeps the reason the last attempt failed. Gl_Test uses get() to skip a test, or
 * under CI=true to fail it, when there is no context.
 */
#include "testsupport/gl_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <cstring>

namespace testsupport {

Gl_Context* make_gl_context() {
    static Gl_Context ctx;
    // Clearing the pointers first means a failed rebuild makes get() return null rather than the
    // lost context.
    ctx.window_ = ctx.context_ = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ctx.error_ = std::string("SDL_Init failed: ") + SDL_GetError();
        return &ctx;
    }
    // These attributes must be set before the window and the context are created for them to take
    // effect.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("fumorant tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        ctx.error_ = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        return &ctx;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (gl == nullptr) {
        ctx.error_ = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
        // When the context fails, the window is destroyed so it is not left behind.
        SDL_DestroyWindow(window);
        return &ctx;
    }
    ctx.window_ = window;
    ctx.context_ = gl;
    const GLubyte* r = glGetString(GL_RENDERER);
    // glGetString may return null; the renderer name is then empty.
    ctx.renderer_ = r ? reinterpret_cast<const char*>(r) : "";
    return &ctx;
}

namespace {
Gl_Context* made() {
    // The static initialiser runs once. Later rebuilds happen in get() and reuse the same object.
    static Gl_Context* ctx = make_gl_context();
    return ctx;
}
}  // namespace

Gl_Context* Gl_Context::get() {
    Gl_Context* ctx = made();
    // A test that runs the program's own shutdown quits SDL, which takes the window and
    // the context with it: the next test gets new ones.
    if (ctx->context_ != nullptr && SDL_WasInit(SDL_INIT_VIDEO) == 0) ctx = make_gl_context();
    return ctx->context_ ? ctx : nullptr;
}

const std::string& Gl_Context::failure() { return made()->error_; }

void Gl_Test::SetUp() {
    if (Gl_Context::get() != nullptr) return;
    const char* ci = getenv("CI");
    const std::string& why = Gl_Context::failure();
    // Only the exact value "true" turns a missing context into a failure.
    if (ci != nullptr && std::strcmp(ci, "true") == 0) {
        FAIL() << "no OpenGL 4.5 core context under CI: " << why;
    }
    GTEST_SKIP() << "no OpenGL 4.5 core context: " << why;
}

}  // namespace testsupport
