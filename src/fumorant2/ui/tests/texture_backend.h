#pragma once

// A renderer back end for widget tests that own textures: it counts and orders the texture
// calls, hands out frame slots, and, with `real_gl`, makes real GL textures (RGBA8) whose
// names the widgets bind as images. Everything else is the "null" back end's.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/context.h"
#include "tessel/renderer/backend.h"

namespace fumorant2::testing {

struct Test_Texture {
    int32_t width = 0, height = 0;
    tessel_renderer::Texture_Filter filter{};
    std::string label;
    uint32_t gl_name = 0;
    std::vector<uint8_t> pixels;  // the last upload
    bool destroyed = false;
};

struct Texture_Backend_State {
    bool real_gl = false;
    std::vector<std::unique_ptr<Test_Texture>> textures;  // in creation order
    std::vector<std::string> calls;                        // "create", "update", "reference", "destroy"
    int count(std::string_view call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    int live() const {
        int n = 0;
        for (const auto& t : textures) n += !t->destroyed;
        return n;
    }
    // The slot a texture of ours is referenced with (100 and up, by creation order).
    tessel_renderer::Texture_Id slot_of(const Test_Texture* texture) const {
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i].get() == texture) return tessel_renderer::Texture_Id(100 + i);
        return tessel_renderer::TEXTURE_NONE;
    }
};

inline Texture_Backend_State* backend_state(void* ctx) { return static_cast<Texture_Backend_State*>(ctx); }
inline Test_Texture* ours(Texture_Backend_State* s, tessel_renderer::Texture* texture) {
    for (const auto& t : s->textures)
        if (reinterpret_cast<tessel_renderer::Texture*>(t.get()) == texture) return t.get();
    return nullptr;  // the harness's font pages, made by the null back end
}

inline const tessel_renderer::Backend texture_backend = [] {
    using namespace tessel_renderer;
    Backend b = null_backend;
    b.name = "test-textures";
    b.texture_create = [](void* ctx, const Image& image, Texture_Filter filter, Texture_Wrap, std::string_view label,
                          const std::source_location&) -> Texture_Result {
        Texture_Backend_State* s = backend_state(ctx);
        auto t = std::make_unique<Test_Texture>(
            Test_Texture{image.width, image.height, filter, std::string(label), 0, image.data, false});
        if (s->real_gl) {
            glCreateTextures(GL_TEXTURE_2D, 1, &t->gl_name);
            glTextureStorage2D(t->gl_name, 1, GL_RGBA8, image.width, image.height);
        }
        s->calls.emplace_back("create");
        s->textures.push_back(std::move(t));
        return {reinterpret_cast<Texture*>(s->textures.back().get()), true};
    };
    b.texture_destroy = [](void* ctx, Texture* texture) {
        Texture_Backend_State* s = backend_state(ctx);
        if (Test_Texture* t = ours(s, texture)) {
            s->calls.emplace_back("destroy");
            if (t->gl_name != 0) glDeleteTextures(1, &t->gl_name);
            t->gl_name = 0;
            t->destroyed = true;
        }
    };
    b.texture_update = [](void* ctx, Texture* texture, const Image& image) {
        Texture_Backend_State* s = backend_state(ctx);
        if (Test_Texture* t = ours(s, texture)) {
            s->calls.emplace_back("update");
            t->pixels = image.data;
        }
    };
    b.texture_reference = [](void* ctx, Texture* texture) -> Texture_Id_Result {
        Texture_Backend_State* s = backend_state(ctx);
        Test_Texture* t = ours(s, texture);
        if (t == nullptr) return {TEXTURE_NONE, true};
        s->calls.emplace_back("reference");
        return {s->slot_of(t), true};
    };
    b.texture_handle = [](void* ctx, Texture* texture) -> uint64_t {
        Test_Texture* t = ours(backend_state(ctx), texture);
        return t != nullptr ? t->gl_name : 0;
    };
    return b;
}();

// Puts the back end under the context's renderer until the end of the scope; the textures
// the widgets still hold are released by the context's finalizers, which need it, so the
// scope must outlive the context's teardown or release them first.
struct Texture_Backend_Scope {
    tessel::Context* ctx;
    Texture_Backend_State state;
    const tessel_renderer::Backend* saved_backend;
    void* saved_ctx;
    explicit Texture_Backend_Scope(tessel::Context* c, bool real_gl = false)
        : ctx(c), saved_backend(c->renderer.backend), saved_ctx(c->renderer.ctx) {
        state.real_gl = real_gl;
        ctx->renderer.backend = &texture_backend;
        ctx->renderer.ctx = &state;
    }
    ~Texture_Backend_Scope() {
        ctx->renderer.backend = saved_backend;
        ctx->renderer.ctx = saved_ctx;
        for (const auto& t : state.textures)
            if (t->gl_name != 0) glDeleteTextures(1, &t->gl_name);
    }
};

}  // namespace fumorant2::testing
