// The small utility programs, run on tiny textures and read back.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// Each test builds only the programs it runs and creates one-texture, clamped, non-array chains of
// the exact sizes it reads back.
class UtilityPrograms : public Simulator_Gl_Test {
protected:
    // Only the programs are released here; each test deletes its own chains.
    void TearDown() override { release_programs(ctx); }

    static Texture_Swap_Chain make(Texture_Name name, Internal_Texture_Format internal, std::array<uint32_t, 3> size) {
        return *make_texture_chain({name, 1, internal, false, Texture_Addressing_Mode::Clamp, size, false});
    }

    Context ctx;
};

// The 1×1×1 mask byte 0x81 sets bits 0 and 7. Only the octant with x, y and z below 8 and the
// octant with all three at 8 or above must receive 5. The other six octants must keep the cleared
// value 0.
TEST_F(UtilityPrograms, MaskedInitialisationFillsTheMarkedOctants) {
    ASSERT_TRUE(build_only(ctx, {Program_Type::Init_UInt_Masked8}));
    Texture_Swap_Chain mask = make(Texture_Name::Voxelization_16x16x16_Clear_Mask, Internal_Texture_Format::R8UI, {1, 1, 1});
    Texture_Swap_Chain target = make(Texture_Name::Voxelization_Mask_R, Internal_Texture_Format::R32UI, {16, 16, 16});
    uint8_t bits = 0x81;
    ASSERT_TRUE(texture_chain_update_data(mask, 0, 1, 1, 1, std::as_bytes(std::span(&bits, 1))));
    texture_chain_clear(target, 0);

    texture_chain_bind_texture(mask, 0, 0);
    texture_chain_bind_image(target, 0, 0);
    set_uniform_u32x4(ctx, Program_Type::Init_UInt_Masked8, "init_value", {5, 0, 0, 0});
    execute_compute(ctx, Program_Type::Init_UInt_Masked8, {8, 8, 8}, false);
    // Makes the image stores visible before glGetTextureImage reads the target.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);

    std::vector<uint32_t> values(16 * 16 * 16, 99);
    glGetTextureImage(GLuint(target.current_handle), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, GLsizei(values.size() * 4),
                      values.data());
    int wrong = 0;
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool low = x < 8 && y < 8 && z < 8;
                bool high = x >= 8 && y >= 8 && z >= 8;
                wrong += values[size_t((z * 16 + y) * 16 + x)] != ((low || high) ? 5u : 0u);
            }
    EXPECT_EQ(wrong, 0);
    delete_texture_chain(mask);
    delete_texture_chain(target);
}

// Straight alpha scales the colour by alpha over the background: red at alpha 0.5 over black gives
// 0.5. Without straight alpha the colour stays 1. The output alpha is 1 in every case. With alpha
// 0 in the last case, only the background remains, raised to the power 1/2.2 (0.2 gives about
// 0.481).
TEST_F(UtilityPrograms, ExportPreviewComposesOverTheBackground) {
    ASSERT_TRUE(build_only(ctx, {Program_Type::Export_Preview}));
    Texture_Swap_Chain input = make(Texture_Name::Render, Internal_Texture_Format::RGBA32F, {1, 1, 0});
    Texture_Swap_Chain output = make(Texture_Name::Render_Final, Internal_Texture_Format::RGBA32F, {1, 1, 0});
    struct Case {
        std::array<float, 4> pixel;
        std::array<int32_t, 4> channels;
        std::array<float, 3> background;
        bool straight;
        bool gamma;
        std::array<float, 4> expected;
    } cases[] = {
        {{1, 0, 0, 0.5f}, {0, 1, 2, 3}, {0, 0, 0}, true, false, {0.5f, 0, 0, 1}},
        {{1, 0, 0, 0.5f}, {0, 1, 2, 3}, {0, 0, 0}, false, false, {1, 0, 0, 1}},
        // The red channel as grey over an opaque alpha: the background does not show.
        {{0.25f, 0.5f, 0.75f, 0.1f}, {0, 0, 0, -1}, {1, 1, 1}, true, false, {0.25f, 0.25f, 0.25f, 1}},
        // With gamma the composite is compressed again, background included.
        {{0.5f, 0, 0, 0}, {0, 1, -1, 3}, {0.2f, 0.4f, 0.6f}, true, true,
         {std::pow(0.2f, 1 / 2.2f), std::pow(0.4f, 1 / 2.2f), std::pow(0.6f, 1 / 2.2f), 1}},
    };
    for (const Case& c : cases) {
        // The same input and output chains are reused, so each case overwrites the pixel before it
        // runs.
        ASSERT_TRUE(texture_chain_update_data(input, 0, 1, 1, 0, std::as_bytes(std::span(c.pixel))));
        texture_chain_bind_texture(input, 0, 0);
        texture_chain_bind_image(output, 0, 0);
        Program_Type p = Program_Type::Export_Preview;
        set_uniform_i32x2(ctx, p, "size", {1, 1});
        set_uniform_i32x4(ctx, p, "channels", c.channels);
        set_uniform_f32x3(ctx, p, "bg_color", c.background);
        set_uniform_bool(ctx, p, "is_gamma_compressed", c.gamma);
        set_uniform_bool(ctx, p, "straight_alpha", c.straight);
        execute_compute(ctx, p, {1, 1, 0}, false);
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        std::array<float, 4> got{};
        glGetTextureImage(GLuint(output.current_handle), 0, GL_RGBA, GL_FLOAT, 16, got.data());
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5) << i;
    }
    delete_texture_chain(input);
    delete_texture_chain(output);
}

// Swap must exchange a's and b's texels only inside the given size of 2×4×4 and leave the rest
// alone. With x varying fastest in 4-wide rows, i % 4 < 2 selects x = 0 or 1.
TEST_F(UtilityPrograms, SwapStaysInsideItsSize) {
    ASSERT_TRUE(build_only(ctx, {Program_Type::Swap}));
    Texture_Swap_Chain a = make(Texture_Name::Velocity_Cache, Internal_Texture_Format::R32F, {4, 4, 4});
    Texture_Swap_Chain b = make(Texture_Name::Advection_Cache, Internal_Texture_Format::R32F, {4, 4, 4});
    std::vector<float> ones(64, 1.0f), twos(64, 2.0f);
    ASSERT_TRUE(texture_chain_update_data(a, 0, 4, 4, 4, std::as_bytes(std::span(ones))));
    ASSERT_TRUE(texture_chain_update_data(b, 0, 4, 4, 4, std::as_bytes(std::span(twos))));
    texture_chain_bind_texture(a, 0, 0);
    texture_chain_bind_texture(b, 1, 0);
    texture_chain_bind_image(a, 0, 0);
    texture_chain_bind_image(b, 1, 0);
    set_uniform_i32x3(ctx, Program_Type::Swap, "size", {2, 4, 4});
    execute_compute(ctx, Program_Type::Swap, {4, 4, 4}, false);
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    std::vector<float> got_a(64), got_b(64);
    glGetTextureImage(GLuint(a.current_handle), 0, GL_RED, GL_FLOAT, 256, got_a.data());
    glGetTextureImage(GLuint(b.current_handle), 0, GL_RED, GL_FLOAT, 256, got_b.data());
    for (size_t i = 0; i < 64; ++i) {
        bool inside = i % 4 < 2;
        EXPECT_EQ(got_a[i], inside ? 2.0f : 1.0f) << i;
        EXPECT_EQ(got_b[i], inside ? 1.0f : 2.0f) << i;
    }
    delete_texture_chain(a);
    delete_texture_chain(b);
}

// The 64-bit fixed-point sums of the reduction include, with negative totals and
// magnitudes of 256 and more.
TEST_F(UtilityPrograms, FixedPointSumsKeepTheirSign) {
    // The test shader includes the common reduction file, so the library gets the whole shader
    // table as well as the test source.
    std::vector<shaders::Shader_Source> sources(shaders::shader_source_table().begin(),
                                                shaders::shader_source_table().end());
    sources.push_back({"shaders/Test/cs_reduction_sum.glsl", R"(#version 460 core
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(std430, binding = 0) readonly buffer Values { float values[]; };
layout(std430, binding = 1) buffer Sums { uint global_reduction_uints[]; };
shared uint shared_reduction_uints[2];
#include "shaders/Common/reduction.glinc"
void main() {
    if (gl_LocalInvocationIndex == 0u) {
        shared_reduction_uints[0] = 0u;
        shared_reduction_uints[1] = 0u;
    }
    barrier();
    accumulate_local_to_shared_64(0u, values[gl_GlobalInvocationID.x]);
    barrier();
    if (gl_LocalInvocationIndex == 0u) accumulate_shared_to_global_64(0u);
}
)"});
    // The library is local, so the Init program built from it is only used inside this test body.
    Shader_Library library{sources, {}};
    ctx.shader_library = &library;
    Program& slot = ctx.programs[size_t(Program_Type::Init)];
    slot.kind = Program_Kind::Compute;
    slot.filename_compute = "shaders/Test/cs_reduction_sum.glsl";
    ASSERT_TRUE(compile_programs(ctx, false));

    struct Case {
        std::vector<float> values;  // 128: two work groups
        double start;
    } cases[] = {
        {std::vector<float>(128, -1.5f), 0.0},
        {std::vector<float>(128, -300.25f), 10.0},
        {std::vector<float>(128, 1000.5f), -5.0},
        {[] {
             std::vector<float> v(128);
             for (size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? 260.75f : -700.125f;
             return v;
         }(),
         0.0},
    };
    for (const Case& c : cases) {
        std::optional<uint32_t> values = create_ssbo(c.values.size() * 4);
        std::optional<uint32_t> sums = create_ssbo(8);
        ASSERT_TRUE(values && sums);
        ASSERT_TRUE(update_ssbo_offset(*values, std::span<const float>(c.values), 0));
        // The starting total is written in fixed point with a scale of 2^24. For example, 10.0
        // becomes 167,772,160 and -5.0 becomes -83,886,080.
        int64_t start = int64_t(std::llround(c.start * 16777216.0));
        ASSERT_TRUE(update_ssbo_offset(*sums, std::span<const int64_t>(&start, 1), 1));
        // 128 invocations at a local size of 64 make two work groups. Each group sums into shared
        // memory and then adds its total into the global 64-bit sum.
        execute_compute(ctx, Program_Type::Init, {128, 1, 1}, false);
        glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
        int64_t sum = 0;
        ASSERT_TRUE(get_ssbo_data(*sums, 0, std::as_writable_bytes(std::span(&sum, 1))));
        double expected = c.start;
        for (float v : c.values) expected += v;
        // The sum is decoded by dividing by 2^24. For example, 10 + 128 × (-300.25) = -38,422, and
        // the alternating case gives 64 × 260.75 − 64 × 700.125 = -28,120.
        EXPECT_NEAR(double(sum) / 16777216.0, expected, 1e-3) << expected;
        delete_ssbo(*values);
        delete_ssbo(*sums);
    }
}

}  // namespace
}  // namespace fumorant_simulator
