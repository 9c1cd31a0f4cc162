// The block-mask programs of the VDB export, on a 32^3 scalar volume.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/dispatch.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

constexpr int N = 32;      // voxels per axis
constexpr int B = N / 8;   // blocks per axis

// Fixture that builds the three mask programs and creates the textures they share: the N^3 RGBA16F
// source volume, the B^3 R8UI scalar block mask, and a two-texture B^3 R8UI velocity mask whose
// offset 1 holds the undilated marks and offset 0 the dilated ones.
class VdbMaskPrograms : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Returning here when the base setup skipped or failed keeps the program build and texture
        // creation from running without a usable GL context.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::VDB_Mask, Program_Type::VDB_Mask_Velocity,
                                     Program_Type::VDB_Mask_Dilate}));
        source = make(Internal_Texture_Format::RGBA16F, N, 1);
        mask = make(Internal_Texture_Format::R8UI, B, 1);
        velocity_mask = make(Internal_Texture_Format::R8UI, B, 2);
    }
    void TearDown() override {
        for (Texture_Swap_Chain* c : {&source, &mask, &velocity_mask}) delete_texture_chain(*c);
        release_programs(ctx);
    }

    // Makes a clamped cube of n texels per side with length textures in the chain; the result of
    // make_texture_chain is dereferenced without a check.
    static Texture_Swap_Chain make(Internal_Texture_Format internal, uint32_t n, int32_t length) {
        return *make_texture_chain({Texture_Name::External, length, internal, false, Texture_Addressing_Mode::Clamp,
                                    {n, n, n}, false});
    }

    // Density, temperature, fuel and flames of chosen voxels; the rest are 0.
    void plant(const std::vector<std::pair<std::array<int, 3>, std::array<float, 4>>>& voxels) {
        // Texels are zero-filled and indexed x-fastest. For example, voxel (1,2,3) channel 0 lands
        // at ((3*32+2)*32+1)*4 = 12548.
        std::vector<float> texels(size_t(N * N * N * 4), 0.0f);
        for (const auto& [p, v] : voxels)
            for (int c = 0; c < 4; ++c) texels[size_t(((p[2] * N + p[1]) * N + p[0]) * 4 + c)] = v[c];
        // The whole volume is uploaded as floats into the chain's current texture, and GL converts
        // it to the RGBA16F storage.
        glTextureSubImage3D(GLuint(source.current_handle), 0, 0, 0, 0, N, N, N, GL_RGBA, GL_FLOAT, texels.data());
    }

    static std::vector<uint8_t> read(const Texture_Swap_Chain& chain, int64_t offset, int n) {
        // Makes the compute shaders' image stores visible to the texture readback that follows.
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        // Starts at 0xEE rather than 0, so a readback that wrote nothing cannot pass as an
        // all-zero mask.
        std::vector<uint8_t> out(size_t(n * n * n), 0xEE);
        glGetTextureImage(GLuint(chain_handle(chain, offset)), 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                          GLsizei(out.size()), out.data());
        return out;
    }

    // Binds the source on texture unit 0 and the scalar mask on image unit 0, then dispatches one
    // invocation range of N^3 voxels.
    void run_scalar_mask(std::array<float, 4> threshold) {
        texture_chain_bind_texture(source, 0, 0);
        texture_chain_bind_image(mask, 0, 0);
        set_uniform_i32x3(ctx, Program_Type::VDB_Mask, "size", {N, N, N});
        set_uniform_f32x4(ctx, Program_Type::VDB_Mask, "threshold", threshold);
        execute_compute(ctx, Program_Type::VDB_Mask, {N, N, N}, true);
    }

    // Runs two passes. The first reads the scalar mask and writes velocity_mask offset 1. Dilation
    // then reads offset 1 as a texture and writes offset 0, so the two passes never read and write
    // the same texture.
    void run_velocity_mask(int blocks, int upscale) {
        texture_chain_bind_texture(mask, 0, 0);
        texture_chain_bind_image(velocity_mask, 0, 1);
        set_uniform_i32x3(ctx, Program_Type::VDB_Mask_Velocity, "size", {blocks, blocks, blocks});
        set_uniform_i32(ctx, Program_Type::VDB_Mask_Velocity, "upscale", upscale);
        execute_compute(ctx, Program_Type::VDB_Mask_Velocity, {uint32_t(blocks), uint32_t(blocks), uint32_t(blocks)},
                        true);
        texture_chain_bind_texture(velocity_mask, 0, 1);
        texture_chain_bind_image(velocity_mask, 0, 0);
        set_uniform_i32x3(ctx, Program_Type::VDB_Mask_Dilate, "size", {blocks, blocks, blocks});
        execute_compute(ctx, Program_Type::VDB_Mask_Dilate, {uint32_t(blocks), uint32_t(blocks), uint32_t(blocks)},
                        true);
    }

    // Linear x-fastest index into an n^3 grid. Reads are always B^3, so callers pass B as n even
    // when fewer blocks are in use.
    static size_t at(int x, int y, int z, int n) { return size_t((z * n + y) * n + x); }

    Context ctx;
    Texture_Swap_Chain source, mask, velocity_mask;
};

TEST_F(VdbMaskPrograms, ScalarMaskMarksEachChannelAboveItsThresholdByMagnitude) {
    texture_chain_clear_set_u8(mask, 0, 0xFF);  // every block is written, also the empty ones
    plant({
        {{1, 2, 3}, {0.5f, 0, 0, 0}},        // block (0,0,0): density
        {{9, 0, 0}, {0, 0.15f, 0, 0}},       // block (1,0,0): temperature at or below 0.2
        {{15, 7, 7}, {0, -0.5f, 0, 0}},      // block (1,0,0): a negative temperature counts
        {{8, 16, 24}, {0, 0, 0.31f, 0}},     // block (1,2,3): fuel
        {{31, 31, 31}, {0.05f, 0, 0, 1.0f}}, // block (3,3,3): flames, density below its threshold
    });
    // Each texel is a bit set in which bit c of a block marks some voxel whose channel c magnitude
    // exceeds threshold c. Blocks are voxel/8: (9,0,0)'s 0.15 stays below 0.2, while (15,7,7)'s
    // -0.5 sets bit 2 of block (1,0,0). Fuel 0.31 in (1,2,3) gives 4, and flames at (31,31,31)
    // give 8 although its density does not pass.
    run_scalar_mask({0.1f, 0.2f, 0.3f, 0.4f});
    std::vector<uint8_t> m = read(mask, 0, B);
    // Every other block must read 0, which shows the program overwrote the 0xFF clear rather than
    // skipping empty blocks.
    std::vector<uint8_t> expected(size_t(B * B * B), 0);
    expected[at(0, 0, 0, B)] = 1;
    expected[at(1, 0, 0, B)] = 2;
    expected[at(1, 2, 3, B)] = 4;
    expected[at(3, 3, 3, B)] = 8;
    EXPECT_EQ(m, expected);
}

TEST_F(VdbMaskPrograms, VelocityMaskTakesDensityOrFlamesBlocksDilatedAndForgetsEarlierFrames) {
    plant({
        {{1, 1, 1}, {1, 0, 0, 0}},      // density in scalar block (0,0,0)
        {{8, 16, 24}, {0, 1, 1, 0}},    // temperature and fuel only: no velocity
        {{31, 31, 31}, {0, 0, 0, 1}},   // flames in scalar block (3,3,3)
    });
    // With zero thresholds any nonzero channel marks, so the scalar mask holds 1 at (0,0,0), 6 at
    // (1,2,3) and 8 at (3,3,3). Only the density and flames bits reach the velocity mask, which
    // leaves out (1,2,3).
    run_scalar_mask({0, 0, 0, 0});

    // With upscale 2, scalar block b maps to velocity block b/2, so (3,3,3) becomes (1,1,1).
    struct Case {
        int blocks, upscale;
        std::vector<std::array<int, 3>> marked;  // before dilation
    } cases[] = {
        {B, 1, {{0, 0, 0}, {3, 3, 3}}},
        // Each velocity block covers 2^3 scalar blocks; at 2 blocks a side, dilation marks all.
        {B / 2, 2, {{0, 0, 0}, {1, 1, 1}}},
    };
    for (const Case& c : cases) {
        // Labels failures with the upscale of the case.
        SCOPED_TRACE(c.upscale);
        // Stale marks of an earlier frame in both textures.
        texture_chain_clear_set_u8(velocity_mask, 0, 1);
        texture_chain_clear_set_u8(velocity_mask, 1, 1);
        run_velocity_mask(c.blocks, c.upscale);

        // Both reads are B^3 textures. In the two-block case only the first c.blocks per axis are
        // checked, at stride B.
        std::vector<uint8_t> before = read(velocity_mask, 1, B);
        std::vector<uint8_t> after = read(velocity_mask, 0, B);
        for (int z = 0; z < c.blocks; ++z)
            for (int y = 0; y < c.blocks; ++y)
                for (int x = 0; x < c.blocks; ++x) {
                    // marked means an exact hit. near means within one block on every axis of a
                    // marked block, the 3x3x3 neighbourhood dilation should give. At four blocks,
                    // (1,1,1) is near (0,0,0), but (2,0,0) is near neither mark.
                    bool marked = false, near = false;
                    for (const auto& p : c.marked) {
                        marked |= p[0] == x && p[1] == y && p[2] == z;
                        near |= std::abs(p[0] - x) <= 1 && std::abs(p[1] - y) <= 1 && std::abs(p[2] - z) <= 1;
                    }
                    // Unmarked blocks must read 0, so the stale 1 from the clears must be
                    // overwritten in both textures.
                    EXPECT_EQ(before[at(x, y, z, B)], marked ? 1 : 0) << x << y << z;
                    EXPECT_EQ(after[at(x, y, z, B)], near ? 1 : 0) << x << y << z;
                }
    }
}

}  // namespace
}  // namespace fumorant_simulator
