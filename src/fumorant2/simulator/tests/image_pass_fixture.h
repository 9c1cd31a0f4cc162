#pragma once
// GL tests of the 2D image passes (bloom, post-processing, stylisation, capture filters):
// every chain of the texture table, the image passes' programs built, and small RGBA
// float images put into and read back from any handle of a chain.

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "gl_fixture.h"

namespace fumorant_simulator {

using Rgba = std::array<float, 4>;

class Image_Pass_Test : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        using P = Program_Type;
        for (int t = int(P::Raytrace_Postprocess); t <= int(P::Expand_Borders2); ++t) {
            const P type = P(t);
            if (type == P::Compose_Shadow_RGB || type == P::Assemble_Normal || type == P::Assemble_SixPoints) continue;
            ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
        }
        ctx.programs[size_t(P::Copy)] = program_from_row(default_programs[size_t(P::Copy)]);
        ASSERT_TRUE(compile_programs(ctx, false));
        ASSERT_TRUE(make_table_chains(ctx));
    }
    void TearDown() override {
        delete_table_chains(ctx);
        release_programs(ctx);
    }

    // Render, Render_Final, Render_Extra and the bloom levels for a render size of w x h.
    void set_render_size(int32_t w, int32_t h) {
        ctx.sim_ctx.render_size = {w, h};
        ASSERT_TRUE(resize_image_textures(ctx, w, h));
        ASSERT_TRUE(resize_render_final_texture(ctx, w, h));
        ASSERT_TRUE(resize_bloom_textures(ctx, w, h));
    }

    void put(Texture_Name name, int64_t offset, const std::vector<Rgba>& texels) {
        const auto size = size_of(ctx, name);
        ASSERT_EQ(texels.size(), size_t(size[0]) * size[1]);
        glTextureSubImage2D(GLuint(chain_handle(chain(ctx, name), offset)), 0, 0, 0, GLsizei(size[0]),
                            GLsizei(size[1]), GL_RGBA, GL_FLOAT, texels.data());
    }
    void fill(Texture_Name name, int64_t offset, Rgba value) {
        const auto size = size_of(ctx, name);
        put(name, offset, std::vector<Rgba>(size_t(size[0]) * size[1], value));
    }
    std::vector<Rgba> get(Texture_Name name, int64_t offset) {
        const auto size = size_of(ctx, name);
        std::vector<Rgba> texels(size_t(size[0]) * size[1]);
        glFinish();
        glGetTextureImage(GLuint(chain_handle(chain(ctx, name), offset)), 0, GL_RGBA, GL_FLOAT,
                          GLsizei(texels.size() * sizeof(Rgba)), texels.data());
        return texels;
    }

    Context ctx;
};

}  // namespace fumorant_simulator
