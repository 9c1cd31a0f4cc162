/*
 * Tests texture swap chains. Pure functions choose the GL target and the byte size from a size and
 * an array flag. GL-backed tests then rotate and swap handles, resize with and without GL work,
 * read contents after a resize, force allocation failures, and upload single lines. Every chain
 * comes from make_texture_chain and is released with delete_texture_chain, which may be called
 * more than once on the same chain.
 */
#include "fumorant2/simulator/texture_chain.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_fixture.h"
#include "gl_hook.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

// Zero height and depth give a 1D texture whether or not the array flag is set. A zero depth with
// a nonzero height gives 2D, or a 1D array when flagged. A nonzero depth gives 3D, or a 2D array
// when flagged.
TEST(TextureChain, TargetFromSizeAndArrayFlag) {
    struct Case {
        std::array<uint32_t, 3> size;
        bool array;
        Texture_Target target;
    } cases[] = {
        {{256, 64, 0}, true, Texture_Target::Texture_1D_Array},
        {{256, 1, 0}, false, Texture_Target::Texture_2D},
        {{1, 0, 0}, false, Texture_Target::Texture_1D},
        {{256, 0, 0}, true, Texture_Target::Texture_1D},
        {{8, 8, 8}, false, Texture_Target::Texture_3D},
        {{8, 8, 8}, true, Texture_Target::Texture_2D_Array},
    };
    for (const Case& c : cases) EXPECT_EQ(chain_target(c.size, c.array), c.target);
    // The byte count is texels × texel bytes × chain length. Here 128³ = 2,097,152 texels × 8
    // bytes for RGBA16F × 2 = 33,554,432. In the next case, 256 × 64 × 4 bytes = 65,536, with the
    // zero depth counted as 1. An all-zero size still yields one texel.
    EXPECT_EQ(chain_data_size({128, 128, 128}, Internal_Texture_Format::RGBA16F, 2), 33'554'432);
    EXPECT_EQ(chain_data_size({256, 64, 0}, Internal_Texture_Format::R32F, 1), 65'536);
    EXPECT_EQ(chain_data_size({0, 0, 0}, Internal_Texture_Format::R8UI, 1), 1);
}

class TextureChainGl : public Simulator_Gl_Test {
protected:
    // Builds a clamped, non-array chain. On failure it records a non-fatal EXPECT failure and
    // returns an empty chain, so the calling test keeps running.
    static Texture_Swap_Chain make(Texture_Name name, int32_t length, Internal_Texture_Format internal,
                                   std::array<uint32_t, 3> size) {
        std::optional<Texture_Swap_Chain> chain =
            make_texture_chain({name, length, internal, false, Texture_Addressing_Mode::Clamp, size, false});
        EXPECT_TRUE(chain);
        return chain.value_or(Texture_Swap_Chain{});
    }
};

// A two-texture chain starts at handle_storage[0]. chain_handle with offset 1 gives the other
// texture. Each rotation moves the current texture one slot forward, and two rotations bring
// current_index back to 0.
TEST_F(TextureChainGl, RotateAndSwapKeepTheCurrentHandleInStep) {
    Texture_Swap_Chain chain = make(Texture_Name::Velocity, 2, Internal_Texture_Format::RGBA16F, {8, 8, 8});
    Handle first = chain.handle_storage[0];
    Handle second = chain.handle_storage[1];
    EXPECT_EQ(chain.current_handle, first);
    EXPECT_EQ(chain_handle(chain, 1), second);
    rotate_texture_chain(chain);
    EXPECT_EQ(chain.current_handle, second);
    EXPECT_EQ(chain_handle(chain, 1), first);
    rotate_texture_chain(chain);
    EXPECT_EQ(chain.current_index, 0);

    // After a third rotation the current slot is 1. Swapping the chain with itself at offset 1
    // exchanges the two stored handles, and current_handle follows the slot at current_index.
    rotate_texture_chain(chain);
    swap_texture_chain_handles(chain, chain, 1);
    EXPECT_EQ(chain.handle_storage[0], second);
    EXPECT_EQ(chain.current_handle, first);  // index 1 now holds the first texture

    // A chain of length one has nothing to rotate to, so its current handle stays the same.
    Texture_Swap_Chain single = make(Texture_Name::Debug, 1, Internal_Texture_Format::R8, {4, 4, 0});
    Handle only = single.current_handle;
    rotate_texture_chain(single);
    EXPECT_EQ(single.current_handle, only);

    // Deleting a chain zeroes its current handle and size. A second delete of the same chain is
    // allowed.
    delete_texture_chain(chain);
    EXPECT_EQ(chain.current_handle, 0u);
    EXPECT_EQ(chain.size, (std::array<uint32_t, 3>{}));
    delete_texture_chain(chain);
    delete_texture_chain(single);
}

// Resizing to the current size returns Unchanged with no texture allocation, bind, clear or log
// line. A real resize returns Changed and calls glTexImage3D once for each of the chain's two
// textures.
TEST_F(TextureChainGl, SameSizeCostsNoGlCall) {
    Texture_Swap_Chain chain = make(Texture_Name::Pressure, 2, Internal_Texture_Format::R16F, {8, 8, 8});
    {
        testsupport::Log_Capture log;
        Gl_Hook<&epoxy_glTexImage3D> tex_image;
        Gl_Hook<&epoxy_glBindTexture> bind;
        Gl_Hook<&epoxy_glClearTexImage> clear;
        EXPECT_EQ(texture_chain_change_size(chain, 8, 8, 8), Size_Change::Unchanged);
        EXPECT_EQ(tex_image.count() + bind.count() + clear.count(), 0);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(texture_chain_change_size(chain, 16, 8, 4), Size_Change::Changed);
        EXPECT_EQ(tex_image.count(), 2);
    }
    // 16 × 8 × 4 texels × 2 bytes for R16F × 2 textures = 1,024 bytes.
    EXPECT_EQ(chain.data_size, 16 * 8 * 4 * 2 * 2);
    delete_texture_chain(chain);
}

// After a resize, the R8UI collision chain reads 255 in every one of its 4 × 4 × 2 = 32 texels,
// even though it was given other content before. Both textures of the velocity chain read 0. The
// read buffers start at 0 and 1.0, so the expected values can only come from the textures.
TEST_F(TextureChainGl, ResizedCollisionChainsReadEntirelyOpen) {
    Texture_Swap_Chain collision = make(Texture_Name::Collision2, 1, Internal_Texture_Format::R8UI, {8, 8, 8});
    Texture_Swap_Chain velocity = make(Texture_Name::Velocity, 2, Internal_Texture_Format::R32F, {8, 8, 8});
    texture_chain_clear_set_u8(collision, 0, 7);
    ASSERT_EQ(texture_chain_change_size(collision, 4, 4, 2), Size_Change::Changed);
    ASSERT_EQ(texture_chain_change_size(velocity, 4, 4, 2), Size_Change::Changed);

    std::vector<uint8_t> bytes(32, 0);
    glGetTextureImage(GLuint(collision.current_handle), 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, GLsizei(bytes.size()),
                      bytes.data());
    EXPECT_EQ(bytes, std::vector<uint8_t>(32, 255));
    for (int64_t offset : {0, 1}) {
        std::vector<float> values(32, 1.0f);
        glGetTextureImage(GLuint(chain_handle(velocity, offset)), 0, GL_RED, GL_FLOAT, GLsizei(values.size() * 4),
                          values.data());
        EXPECT_EQ(values, std::vector<float>(32, 0.0f));
    }
    delete_texture_chain(collision);
    delete_texture_chain(velocity);
}

// A width one past GL_MAX_3D_TEXTURE_SIZE makes creation return nothing and logs a message naming
// the chain. Resizing an existing chain to that width returns Failed and keeps the old size and
// data_size (8³ × 8 bytes = 4,096), with a differently worded log line.
TEST_F(TextureChainGl, TooLargeReportsFailure) {
    GLint max_3d = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max_3d);
    uint32_t too_large = uint32_t(max_3d) + 1;
    testsupport::Log_Capture log;
    EXPECT_FALSE(make_texture_chain({Texture_Name::Shadow, 1, Internal_Texture_Format::RGBA16F, true,
                                     Texture_Addressing_Mode::Clamp, {too_large, 8, 8}, false}));
    EXPECT_TRUE(log.contains("Could not allocate texture chain Shadow")) << log.all();

    Texture_Swap_Chain chain = make(Texture_Name::Shadow, 1, Internal_Texture_Format::RGBA16F, {8, 8, 8});
    EXPECT_EQ(texture_chain_change_size(chain, too_large, 8, 8), Size_Change::Failed);
    EXPECT_EQ(chain.size, (std::array<uint32_t, 3>{8, 8, 8}));
    EXPECT_EQ(chain.data_size, 8 * 8 * 8 * 8);
    EXPECT_TRUE(log.contains("Could not allocate texture Shadow")) << log.all();
    delete_texture_chain(chain);
}

// On a 1D-array chain of 4 texels by 3 lines, the first upload puts four floats into the second
// line. The second call asks for two lines of four floats but supplies only one, so it is refused
// and writes nothing. The readback shows zeros in the first and third lines.
TEST_F(TextureChainGl, UploadsOneLineAndRefusesShortData) {
    Texture_Swap_Chain curves = *make_texture_chain({Texture_Name::Curve_Array_Texture, 1,
                                                     Internal_Texture_Format::R32F, true,
                                                     Texture_Addressing_Mode::Clamp, {4, 3, 0}, true});
    ASSERT_EQ(curves.target, Texture_Target::Texture_1D_Array);
    texture_chain_clear(curves, 0);
    std::vector<float> line = {1, 2, 3, 4};
    EXPECT_TRUE(texture_chain_update_data(curves, 1, 4, 1, 0, std::as_bytes(std::span(line))));
    testsupport::Log_Capture log;
    EXPECT_FALSE(texture_chain_update_data(curves, 0, 4, 2, 0, std::as_bytes(std::span(line))));
    std::vector<float> all(12, -1);
    glGetTextureImage(GLuint(curves.current_handle), 0, GL_RED, GL_FLOAT, 48, all.data());
    EXPECT_EQ(all, (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0}));
    delete_texture_chain(curves);
}

}  // namespace
}  // namespace fumorant_simulator
