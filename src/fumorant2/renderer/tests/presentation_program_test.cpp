// The presentation program drawn into a small target and read back: the viewport image
// with the overlay composited over it, and the volume viewer's slice colours.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fumorant2/renderer/renderer_state.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"
#include "fumorant2/simulator/attributeless_draw.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace renderer {
namespace {

using Presentation = Renderer_Gl_Test;
using shader::Render_Program;

// A 4 x 4 RGBA32F texture with immutable storage, every texel set to `color`. Float storage keeps
// the image values exact, unlike the RGBA8 targets.
GLuint float_texture_2d(std::array<float, 4> color) {
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA32F, 4, 4);
    glClearTexImage(texture, 0, GL_RGBA, GL_FLOAT, color.data());
    return texture;
}

// Draws the program over the whole of `target`.
void draw_into(Renderer_State& state, const Texture& target) {
    framebuffer_bind_texture(*state.framebuffer, target, nullptr);
    glViewport(0, 0, target.width, target.height);
    // Blending may still be on, with one and one, from overlay_accum. It is switched off so the
    // program's output replaces the target's texels instead of being added to them.
    glDisable(GL_BLEND);
    fumorant_simulator::draw_triangles_without_attributes(0, 3, 1);
    framebuffer_unbind();
}

// Rounds to the nearest byte: 0.75 gives 191.25, stored as 191, and 0.25 gives 63.75, stored as
// 64.
uint8_t to_byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TEST_F(Presentation, TheOverlayGoesOverTheImageInLinearLight) {
    auto state = renderer_state_create(4, 4);
    Render_Program& program = *state->present_program;
    struct Case {
        std::array<float, 4> image;
        std::array<float, 4> overlay;
        bool render_overlay;
        bool straight_alpha;
    };
    // The cases are an overlay on and off over an opaque image, then a half-transparent image with
    // and without straight_alpha under an empty overlay.
    const Case cases[] = {
        {{0.5f, 0.25f, 1, 1}, {0.2f, 0, 0, 0.5f}, true, false},
        {{0.5f, 0.25f, 1, 1}, {0.2f, 0, 0, 0.5f}, false, false},
        {{0.5f, 0.25f, 1, 0.5f}, {0, 0, 0, 0}, true, true},
        {{0.5f, 0.25f, 1, 0.5f}, {0, 0, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        const GLuint image = float_texture_2d(c.image);
        // The overlay texture is RGBA8, so these values reach the program quantized to bytes.
        fill(*state->overlay_texture, c.overlay);
        glUseProgram(program.handle);
        glBindTextureUnit(0, image);
        glBindTextureUnit(1, state->overlay_texture->handle);
        shader::set_uniform_bool(program, "render_viewport", true);
        shader::set_uniform_bool(program, "render_overlay", c.render_overlay);
        shader::set_uniform_bool(program, "straight_alpha", c.straight_alpha);
        shader::set_uniform_f32x2(program, "pixel_ratio", {1, 1});
        draw_into(*state, *state->viewport_texture);
        // Index 5 is x 1 on row 1 of the 4 x 4 target. Every texel of both inputs is the same, so
        // any pixel would give the same result.
        const Rgba8 pixel = read_rgba8(*state->viewport_texture)[5];

        // The expectation works in linear light. The image is raised to 2.2, multiplied by its own
        // alpha when straight_alpha is set, scaled by one minus the overlay coverage, has the
        // overlay colour added, and is raised to 1 / 2.2. First case, red: 0.5^2.2 is about 0.218;
        // times 0.5 is 0.109; plus 0.2 is 0.309; back to about 0.586, which is byte 149. Third
        // case, red: 0.218 x 0.5 gives about 0.365, byte 93, against 128 when straight_alpha is
        // off.
        const float coverage = c.render_overlay ? c.overlay[3] : 0.0f;
        for (int i = 0; i < 3; ++i) {
            float s = std::pow(c.image[size_t(i)], 2.2f);
            if (c.straight_alpha) s *= c.image[3];
            const float o = c.render_overlay ? c.overlay[size_t(i)] : 0.0f;
            EXPECT_NEAR(pixel[size_t(i)], to_byte(std::pow(s * (1 - coverage) + o, 1 / 2.2f)), 1)
                << "component " << i << " overlay " << c.render_overlay << " straight " << c.straight_alpha;
        }
        // Alpha is expected to be opaque in every case, even when the image's alpha is 0.5.
        EXPECT_EQ(pixel[3], 255);
        glDeleteTextures(1, &image);
    }
    renderer_state_destroy(std::move(state));
}

TEST_F(Presentation, TheVolumeViewerMarksNanInfinityAndClippedValues) {
    auto state = renderer_state_create(2, 2);
    Render_Program& program = *state->present_program;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Layer 0 of a 2 x 2 x 2 volume, x fastest.
    const float voxels[2 * 2 * 2 * 4] = {0, nan, 0, 1,  inf, 0, 0, 1,  0.5f, 0.25f, 0.75f, 1,  2, 0, 0, 1};
    GLuint volume = 0;
    glCreateTextures(GL_TEXTURE_3D, 1, &volume);
    glTextureStorage3D(volume, 1, GL_RGBA32F, 2, 2, 2);
    // Only layer 0 is uploaded. Texel 0 carries NaN in green, texel 1 infinity in red, texel 2 an
    // ordinary colour, and texel 3 a red of 2, above max_range 1.
    glTextureSubImage3D(volume, 0, 0, 0, 0, 2, 2, 1, GL_RGBA, GL_FLOAT, voxels);
    // Nearest filtering keeps each sample to one voxel, so NaN and infinity are not blended into
    // their neighbours.
    glTextureParameteri(volume, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(volume, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    struct Case {
        std::array<int32_t, 3> swizzles;
        std::array<Rgba8, 4> expected;
    };
    const Rgba8 nan_color{255, 0, 255, 255}, inf_color{0, 255, 255, 255}, clipped_color{255, 255, 0, 255};
    // The 2 x 2 target matches the slice, so each output pixel shows one voxel. The third pixel is
    // texel 2 in bytes: 0.5, 0.25 and 0.75 give 128, 64 and 191. Swizzles {2, 1, 0} reverse these
    // to 191, 64, 128, while the marker colours stay the same in both cases.
    const Case cases[] = {
        {{0, 1, 2}, {nan_color, inf_color, Rgba8{128, 64, 191, 255}, clipped_color}},
        {{2, 1, 0}, {nan_color, inf_color, Rgba8{191, 64, 128, 255}, clipped_color}},
    };
    for (const Case& c : cases) {
        glUseProgram(program.handle);
        glBindTextureUnit(2, volume);
        shader::set_uniform_bool(program, "render_viewport", false);
        shader::set_uniform_f32x1(program, "slice", 0.25f);
        shader::set_uniform_i32x1(program, "slice_direction", 2);
        shader::set_uniform_f32x1(program, "min_range", 0);
        shader::set_uniform_f32x1(program, "max_range", 1);
        shader::set_uniform_f32x1(program, "scale", 1);
        shader::set_uniform_i32x3(program, "swizzles", c.swizzles);
        shader::set_uniform_bool(program, "as_uint", false);
        shader::set_uniform_bool(program, "show_nan", true);
        shader::set_uniform_bool(program, "show_inf", true);
        shader::set_uniform_bool(program, "show_clipped", true);
        shader::set_uniform_bool(program, "log_colors", false);
        shader::set_uniform_f32x3(program, "nan_color", {1, 0, 1});
        shader::set_uniform_f32x3(program, "inf_color", {0, 1, 1});
        shader::set_uniform_f32x3(program, "clipped_color", {1, 1, 0});
        draw_into(*state, *state->viewport_texture);
        const std::vector<Rgba8> pixels = read_rgba8(*state->viewport_texture);
        for (size_t i = 0; i < 4; ++i)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(pixels[i][k], c.expected[i][k], 1) << "pixel " << i << " component " << k;
    }
    glDeleteTextures(1, &volume);
    renderer_state_destroy(std::move(state));
}

TEST(ViewportPrograms, PassTheReferenceCompiler) {
    testsupport::Temp_Dir dir;
    // Each built-in shader is written to a file whose extension, .vert or .frag, tells
    // glslangValidator which stage to compile it as. A non-zero exit status fails that stage and
    // prints the compiler's output, which 2>&1 folds into the captured text.
    const struct {
        const char* name;
        const char* file;
    } stages[] = {
        {"shaders/Viewport/placeholder_vs.glsl", "placeholder.vert"},
        {"shaders/Viewport/placeholder_fs.glsl", "placeholder.frag"},
        {"shaders/Viewport/overlay_accum_fs.glsl", "overlay_accum.frag"},
    };
    for (const auto& stage : stages) {
        const std::string_view text = builtin_shader_text(stage.name);
        // Empty text means the name is not in the built-in table. ASSERT stops the test there
        // rather than compiling an empty file.
        ASSERT_FALSE(text.empty()) << stage.name;
        const std::string path = dir.file(stage.file);
        ASSERT_TRUE(testsupport::write_file(path, std::string(text)));
        const testsupport::Command_Result r = testsupport::run_command("glslangValidator " + path + " 2>&1");
        EXPECT_EQ(r.status, 0) << stage.name << "\n" << r.output;
    }
}

}  // namespace
}  // namespace renderer
