/*
 * Creates, attaches and deletes the GL framebuffer and texture objects behind the renderer's
 * off-screen targets. Each create function hands out a unique_ptr to a plain struct that holds the
 * GL name. Only the matching destroy function deletes that name: letting the pointer go out of
 * scope frees the struct but leaves the GL object alive. Attaching goes through
 * framebuffer_bind_texture, which picks each attachment's texture target from the texture's sample
 * count.
 */
#include "fumorant2/renderer/gl_objects.h"

#include <epoxy/gl.h>

#include "runtime/log.h"

namespace renderer {

namespace {

// The attach call must name the target the texture was created with, so a Texture with samples 4
// is attached through GL_TEXTURE_2D_MULTISAMPLE.
GLenum texture_target(const Texture& texture) {
    return texture.samples == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE;
}

}  // namespace

std::unique_ptr<Framebuffer> framebuffer_create() {
    auto framebuffer = std::make_unique<Framebuffer>();
    // The draw-buffer list is framebuffer state. It is set once here, while the new framebuffer is
    // bound, and holds for every later attachment.
    glGenFramebuffers(1, &framebuffer->handle);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->handle);
    const GLenum draw_buffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &draw_buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

void framebuffer_bind_texture(Framebuffer& framebuffer, const Texture& color, const Texture* depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.handle);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture_target(color), color.handle, 0);
    // Attaching name 0 detaches whatever depth texture an earlier call left, whichever texture
    // target is passed with it.
    if (depth != nullptr)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_target(*depth), depth->handle, 0);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_target(color), 0, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) runtime::log_error("Failed to bind framebuffer: {:#x}", status);
}

void framebuffer_unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void framebuffer_destroy(std::unique_ptr<Framebuffer> framebuffer) {
    if (framebuffer != nullptr) glDeleteFramebuffers(1, &framebuffer->handle);
}

std::unique_ptr<Texture> texture_create(int32_t width, int32_t height, uint32_t internal_format, bool linear) {
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->internal_format = internal_format;
    texture->created = true;
    texture->samples = 1;
    glGenTextures(1, &texture->handle);
    glBindTexture(GL_TEXTURE_2D, texture->handle);
    if (linear) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The client format only has to match the kind of texture: depth textures take
    // GL_DEPTH_COMPONENT, and every colour format is described as RGBA bytes. No data pointer is
    // given, so nothing is read from it.
    const GLenum format = internal_format == GL_DEPTH_COMPONENT ? GL_DEPTH_COMPONENT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal_format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // Nothing reads undefined texels, whatever the first pass draws.
    glClearTexImage(texture->handle, 0, format, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

void texture_destroy(std::unique_ptr<Texture> texture) {
    if (texture != nullptr) glDeleteTextures(1, &texture->handle);
}

}  // namespace renderer
