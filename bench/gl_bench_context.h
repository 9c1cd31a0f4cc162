#pragma once
// The benchmarks' OpenGL 4.5 core context on a hidden SDL window, made once per process;
// under Xvfb that is Mesa's llvmpipe. False when it cannot be made.

#include <SDL2/SDL.h>

inline bool make_gl_bench_context() {
    static bool made = [] {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window != nullptr && SDL_GL_CreateContext(window) != nullptr;
    }();
    return made;
}
