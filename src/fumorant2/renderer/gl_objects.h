#pragma once
// The viewport renderer's off-screen targets: framebuffers with 2D textures attached.
// Creating a texture or binding a framebuffer changes the current GL bindings; callers
// that depend on bindings set them again. Main thread, with the GL context current.

#include <cstdint>
#include <memory>

namespace renderer {

struct Framebuffer {
    uint32_t handle = 0;
};

struct Texture {
    uint32_t handle = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool created = false;
    uint32_t internal_format = 0;
    int32_t samples = 1;  // 1: a plain 2D texture; anything else: multisample
};

// Draws into colour attachment 0 only.
std::unique_ptr<Framebuffer> framebuffer_create();
// Attaches the textures and leaves the framebuffer bound; without a depth texture the
// depth attachment is detached. An incomplete framebuffer is logged and left bound: the
// GL drops what is drawn into it.
void framebuffer_bind_texture(Framebuffer& framebuffer, const Texture& color, const Texture* depth);
void framebuffer_unbind();
void framebuffer_destroy(std::unique_ptr<Framebuffer> framebuffer);

// Level 0 only, cleared to zero. `linear` sets linear filtering; without it no sampling
// parameters are set, so the texture is for attachments and texel fetches. The unsized
// GL_DEPTH_COMPONENT format makes a depth texture. Stays bound to the 2D target.
std::unique_ptr<Texture> texture_create(int32_t width, int32_t height, uint32_t internal_format, bool linear);
void texture_destroy(std::unique_ptr<Texture> texture);

}  // namespace renderer
