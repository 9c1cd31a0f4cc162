/*
 * Checks the framebuffer and texture helpers against the GL's own state: which texture each
 * attachment point names, whether the framebuffer is complete, and what a fresh texture holds.
 * Each test creates its own objects, queries them while the framebuffer is still bound, and
 * destroys them itself. Log captures check that a complete framebuffer logs nothing and that an
 * incomplete one logs an error.
 */
#include "fumorant2/renderer/gl_objects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/renderer/tests/renderer_fixture.h"
#include "testsupport/log_capture.h"

namespace renderer {
namespace {

using Gl_Objects = Renderer_Gl_Test;

GLint attached_name(GLenum attachment) {
    // Starts at -1 so that a query that writes nothing cannot pass for an empty attachment point,
    // which reads 0.
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

TEST_F(Gl_Objects, ColourTexturesAttachThroughTheTargetTheirSamplesName) {
    auto framebuffer = framebuffer_create();
    Texture multisample{.width = 8, .height = 8, .created = true, .internal_format = GL_RGBA8, .samples = 4};
    // Built directly with immutable multisample storage, because texture_create only makes
    // single-sample textures. Its samples value of 4 is what routes it through
    // GL_TEXTURE_2D_MULTISAMPLE.
    glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &multisample.handle);
    glTextureStorage2DMultisample(multisample.handle, 4, GL_RGBA8, 8, 8, GL_TRUE);
    auto plain = texture_create(8, 8, GL_RGBA8, false);
    for (const Texture* color : {&multisample, plain.get()}) {
        testsupport::Log_Capture log;
        framebuffer_bind_texture(*framebuffer, *color, nullptr);
        EXPECT_EQ(attached_name(GL_COLOR_ATTACHMENT0), GLint(color->handle)) << "samples " << color->samples;
        EXPECT_TRUE(log.lines.empty()) << log.all();
    }
    framebuffer_unbind();
    glDeleteTextures(1, &multisample.handle);
    texture_destroy(std::move(plain));
    framebuffer_destroy(std::move(framebuffer));
}

TEST_F(Gl_Objects, BindingWithoutDepthDetachesTheEarlierDepth) {
    auto framebuffer = framebuffer_create();
    auto color = texture_create(8, 8, GL_RGBA8, true);
    auto depth = texture_create(8, 8, GL_DEPTH_COMPONENT, true);
    framebuffer_bind_texture(*framebuffer, *color, depth.get());
    EXPECT_EQ(attached_name(GL_DEPTH_ATTACHMENT), GLint(depth->handle));
    // This bind passes no depth texture. The one from the first bind must be gone, and the colour
    // attachment alone must still make a complete framebuffer.
    framebuffer_bind_texture(*framebuffer, *color, nullptr);
    EXPECT_EQ(attached_name(GL_DEPTH_ATTACHMENT), 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    framebuffer_unbind();
    texture_destroy(std::move(depth));
    texture_destroy(std::move(color));
    framebuffer_destroy(std::move(framebuffer));
}

TEST_F(Gl_Objects, AnIncompleteFramebufferIsLogged) {
    auto framebuffer = framebuffer_create();
    // A zero handle leaves the colour attachment empty, so the framebuffer has no attachments at
    // all and the status check fails.
    const Texture missing{};  // no GL texture: nothing is attached
    testsupport::Log_Capture log;
    framebuffer_bind_texture(*framebuffer, missing, nullptr);
    EXPECT_TRUE(log.contains("Failed to bind framebuffer: ")) << log.all();
    framebuffer_unbind();
    framebuffer_destroy(std::move(framebuffer));
}

TEST_F(Gl_Objects, TexturesStartCleared) {
    auto color = texture_create(4, 4, GL_RGBA8, false);
    auto depth = texture_create(4, 4, GL_DEPTH_COMPONENT, true);
    const std::vector<Rgba8> pixels = read_rgba8(*color);
    EXPECT_TRUE(std::ranges::all_of(pixels, [](Rgba8 p) { return p == Rgba8{0, 0, 0, 0}; }));
    GLint depth_bits = 0;
    // A depth size above zero shows that the unsized GL_DEPTH_COMPONENT format made a depth
    // texture.
    glGetTextureLevelParameteriv(depth->handle, 0, GL_TEXTURE_DEPTH_SIZE, &depth_bits);
    EXPECT_GT(depth_bits, 0);
    EXPECT_EQ(color->samples, 1);
    EXPECT_TRUE(color->created);
    texture_destroy(std::move(depth));
    texture_destroy(std::move(color));
}

}  // namespace
}  // namespace renderer
