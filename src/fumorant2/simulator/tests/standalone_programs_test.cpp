// Programs that no pass of the simulator dispatches (the generic jump-flooding step, the
// animation mip) and the diagnostic programs of the debug views, each on a tiny volume.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>
#include <vector>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

using P = Program_Type;
using F = Internal_Texture_Format;
using U3 = std::array<uint32_t, 3>;
using Rgba = std::array<float, 4>;

// Owns every chain and buffer that its helpers create and frees them all in TearDown, so each test
// only builds its programs and fills its inputs.
class StandalonePrograms : public Simulator_Gl_Test {
protected:
    void TearDown() override {
        for (Texture_Swap_Chain& c : chains) delete_texture_chain(c);
        for (uint32_t b : buffers) glDeleteBuffers(1, &b);
        release_programs(ctx);
    }
    // A single-texture chain, always named Render, with clamped addressing; only its format and
    // size vary.
    Texture_Swap_Chain& make(F internal, U3 size) {
        chains.push_back(*make_texture_chain({Texture_Name::Render, 1, internal, false, Texture_Addressing_Mode::Clamp,
                                              size, false}));
        return chains.back();
    }
    template <typename T>
    Texture_Swap_Chain& make_filled(F internal, U3 size, const std::vector<T>& texels) {
        Texture_Swap_Chain& c = make(internal, size);
        EXPECT_TRUE(texture_chain_update_data(c, 0, size[0], size[1], size[2], std::as_bytes(std::span(texels))));
        return c;
    }
    // Zeroed after creation, so shaders that count or accumulate into it start from zero.
    uint32_t buffer(uint64_t bytes) {
        buffers.push_back(*create_ssbo(bytes));
        clear_ssbo_whole(buffers.back());
        return buffers.back();
    }
    static std::vector<uint32_t> read_u32(uint32_t handle, size_t count) {
        std::vector<uint32_t> values(count);
        EXPECT_TRUE(get_ssbo_data(handle, 0, std::as_writable_bytes(std::span(values))));
        return values;
    }
    template <typename T>
    static std::vector<T> read_texels(const Texture_Swap_Chain& c, GLenum format, GLenum type, size_t per_texel) {
        std::vector<T> values(size_t(c.size[0]) * std::max(c.size[1], 1u) * std::max(c.size[2], 1u) * per_texel);
        glFinish();
        glGetTextureImage(GLuint(c.current_handle), 0, format, type, GLsizei(values.size() * sizeof(T)), values.data());
        return values;
    }

    Context ctx;
    std::deque<Texture_Swap_Chain> chains;  // references to its elements stay valid
    std::vector<uint32_t> buffers;
};

// Packs x, y and z into ten bits each, plus 1 so that a seed at the origin is not 0, which marks
// an empty voxel. For example, {3, 4, 5} gives 3 + 4096 + 5242880 + 1 = 5246980.
uint32_t seed_code(U3 p) { return 1 + (p[0] | p[1] << 10 | p[2] << 20); }

// Codes name seeds by position; the nearest candidate wins while strictly closer than 17
// voxels, the first in scan order on a tie.
TEST_F(StandalonePrograms, GenericJumpFloodingStepFindsTheNearestSeed) {
    ASSERT_TRUE(build_only(ctx, {P::JFA}));
    constexpr uint32_t n = 20;
    struct Case {
        const char* what;
        std::vector<U3> seeds;
        int32_t step;
        U3 voxel;
        uint32_t want;
    } cases[] = {
        {"a neighbour one step away", {{3, 4, 5}}, 1, {4, 5, 5}, seed_code({3, 4, 5})},
        {"two steps away is not reached", {{3, 4, 5}}, 1, {5, 4, 5}, 0},
        {"a wide diagonal step", {{0, 0, 0}}, 8, {8, 8, 8}, seed_code({0, 0, 0})},
        {"the nearer of two", {{2, 9, 9}, {9, 9, 9}}, 3, {6, 9, 9}, seed_code({9, 9, 9})},
        {"a tie keeps the first in scan order", {{3, 9, 9}, {9, 9, 9}}, 3, {6, 9, 9}, seed_code({3, 9, 9})},
        {"seventeen voxels is too far", {{0, 0, 0}}, 17, {17, 0, 0}, 0},
        {"just inside the bound", {{0, 0, 0}}, 12, {12, 12, 0}, seed_code({0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> field(n * n * n, 0);
        // Texels are laid out x fastest, then y, then z; result lookups use the same index.
        for (const U3& s : c.seeds) field[(s[2] * n + s[1]) * n + s[0]] = seed_code(s);
        Texture_Swap_Chain& in = make_filled(F::R32UI, {n, n, n}, field);
        Texture_Swap_Chain& out = make(F::R32UI, {n, n, n});
        texture_chain_bind_texture(in, 0, 0);
        texture_chain_bind_image(out, 0, 0);
        set_uniform_i32x3(ctx, P::JFA, "size", {int32_t(n), int32_t(n), int32_t(n)});
        set_uniform_i32(ctx, P::JFA, "step_size", c.step);
        execute_compute(ctx, P::JFA, {n, n, n}, true);
        const auto result = read_texels<uint32_t>(out, GL_RED_INTEGER, GL_UNSIGNED_INT, 1);
        EXPECT_EQ(result[(c.voxel[2] * n + c.voxel[1]) * n + c.voxel[0]], c.want);
    }
}

// RGB is 1, 2, 3 on input and 0 on output, and alpha encodes x + 10y + 100z. Each output alpha is
// the input alpha one voxel back in x, and x 0 keeps its own: voxel (2, 1, 0) gets 11 and voxel
// (0, 1, 0) gets 10.
TEST_F(StandalonePrograms, AnimationMipTakesTheWeightOneStepBack) {
    ASSERT_TRUE(build_only(ctx, {P::Animation_Mip}));
    constexpr U3 size = {4, 2, 2};
    std::vector<Rgba> texels;
    for (uint32_t z = 0; z < size[2]; ++z)
        for (uint32_t y = 0; y < size[1]; ++y)
            for (uint32_t x = 0; x < size[0]; ++x) texels.push_back({1, 2, 3, float(x + 10 * y + 100 * z)});
    Texture_Swap_Chain& in = make_filled(F::RGBA32F, size, texels);
    Texture_Swap_Chain& out = make(F::RGBA32F, size);
    texture_chain_bind_texture(in, 0, 0);
    texture_chain_bind_image(out, 0, 0);
    execute_compute(ctx, P::Animation_Mip, size, true);
    const auto result = read_texels<float>(out, GL_RGBA, GL_FLOAT, 4);
    size_t i = 0;
    for (uint32_t z = 0; z < size[2]; ++z)
        for (uint32_t y = 0; y < size[1]; ++y)
            for (uint32_t x = 0; x < size[0]; ++x, ++i) {
                const float w = float((x == 0 ? 0 : x - 1) + 10 * y + 100 * z);
                EXPECT_EQ((Rgba{result[4 * i], result[4 * i + 1], result[4 * i + 2], result[4 * i + 3]}),
                          (Rgba{0, 0, 0, w}))
                    << x << " " << y << " " << z;
            }
}

// Four channels of 8^3 voxels: a constant, negatives (bin 0), values past the last bin
// (not counted), and a ramp over eight bins.
TEST_F(StandalonePrograms, HistogramsCountEachChannel) {
    ASSERT_TRUE(build_only(ctx, {P::Histograms}));
    constexpr uint32_t n = 8;
    std::vector<Rgba> texels;
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) texels.push_back({0.55f, -3, 100, float(x) + 0.5f});
    Texture_Swap_Chain& volume = make_filled(F::RGBA32F, {n, n, n}, texels);
    // 400 counters, 100 bins for each of four channels; channel c starts at 100c.
    const uint32_t counts = buffer(400 * 4);
    texture_chain_bind_texture(volume, 0, 0);
    bind_ssbo_raw(0, counts);
    set_uniform_i32x3(ctx, P::Histograms, "size", {int32_t(n), int32_t(n), int32_t(n)});
    set_uniform_f32x4(ctx, P::Histograms, "bin_size", {0.1f, 1, 1, 1});
    execute_compute(ctx, P::Histograms, {n, n, n}, true);
    const auto got = read_u32(counts, 400);
    std::vector<uint32_t> want(400, 0);
    // Traced bins: 0.55 / 0.1 falls in bin 5, -3 goes to bin 0 of channel 1, 100 is past bin 99 of
    // channel 2, and x + 0.5 puts each x column of 64 voxels in bin x of channel 3.
    want[5] = 512;
    want[100] = 512;
    for (int b = 0; b < 8; ++b) want[300 + b] = 64;
    EXPECT_EQ(got, want);
}

TEST_F(StandalonePrograms, HistogramChartDrawsBarsAndDimsOutOfBounds) {
    ASSERT_TRUE(build_only(ctx, {P::Histogram_Draw}));
    std::vector<uint32_t> counts(400, 0);
    counts[100] = 64;  // channel 1, bin 0
    counts[150] = 8;   // channel 1, bin 50
    const uint32_t handle = buffer(400 * 4);
    glNamedBufferSubData(handle, 0, 400 * 4, counts.data());
    Texture_Swap_Chain& chart = make(F::RGBA8, {512, 128, 0});
    texture_chain_bind_image(chart, 0, 0);
    bind_ssbo_raw(0, handle);
    const P p = P::Histogram_Draw;
    set_uniform_i32(ctx, p, "bin_offset", 100);
    // bin_offset 100 selects channel 1. Each pixel column covers 100/512 of a bin, so column 256
    // is bin 50, and each row holds 4 counts, so bin 0's 64 counts fill rows 0 to 15 and bin 50's
    // 8 counts fill rows 0 and 1.
    set_uniform_f32x2(ctx, p, "pixel_to_hist", {100.0f / 512, 4});  // 512 counts over the height
    set_uniform_f32x2(ctx, p, "bounds", {0, 40});
    set_uniform_bool(ctx, p, "log_y", false);
    execute_compute(ctx, p, {512, 128, 1}, true);
    const auto texels = read_texels<uint8_t>(chart, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    // Only the red byte is checked; row 0 is the first row of the readback.
    const auto grey = [&](uint32_t x, uint32_t y) { return texels[(size_t(y) * 512 + x) * 4]; };
    struct Case {
        uint32_t x, y;
        uint8_t want;
    } cases[] = {
        {0, 0, 255},    // inside the bar of bin 0 (64 counts, 16 rows)
        {0, 15, 255},   // its top row
        {0, 16, 0},     // above it
        {100, 0, 0},    // an empty bin in range
        {256, 1, 148},  // bin 50 out of range: light grey bar
        {256, 2, 46},   // above it: dark grey
    };
    for (const Case& c : cases) EXPECT_NEAR(grey(c.x, c.y), c.want, 1) << c.x << " " << c.y;
}

// Each sum takes two words, low then high, read as one signed 64-bit value; low 5 and high 1 give
// 4294967301.
int64_t fixed_sum(const std::vector<uint32_t>& stats, int k) {
    return int64_t(uint64_t(stats[size_t(2 * k)]) | uint64_t(stats[size_t(2 * k + 1)]) << 32);
}

// Bit-casts the word back to a float, first flipping the low 31 bits when the top bit is clear,
// and negates the result.
float decoded(uint32_t u) { return -std::bit_cast<float>(u >= 0x80000000u ? u : u ^ 0x7FFFFFFFu); }

// 32^3 voxels in eight groups: uniform smoke 0.5, temperature 2000, fuel -0.25 and a uniform
// velocity towards -x over a collision mask that lets everything through.
TEST_F(StandalonePrograms, VolumeStatisticsReduceTheWholeGrid) {
    ASSERT_TRUE(build_only(ctx, {P::Debug_Stats}));
    constexpr uint32_t n = 32;
    constexpr int64_t voxels = n * n * n;
    Texture_Swap_Chain& advection =
        make_filled(F::RGBA32F, {n, n, n}, std::vector<Rgba>(voxels, Rgba{0.5f, 2000, -0.25f, 0}));
    Texture_Swap_Chain& velocity = make_filled(F::RGBA32F, {n, n, n}, std::vector<Rgba>(voxels, Rgba{-1, 0, 0, 0}));
    Texture_Swap_Chain& collision = make_filled(F::R8UI, {n, n, n}, std::vector<uint8_t>(voxels, 1));
    const uint32_t stats = buffer(333 * 4);
    bind_ssbo_raw(0, stats);
    texture_chain_bind_texture(advection, 0, 0);
    texture_chain_bind_texture(velocity, 1, 0);
    texture_chain_bind_texture(collision, 2, 0);
    // Half the grid size on each axis.
    execute_compute(ctx, P::Debug_Stats, {n / 2, n / 2, n / 2}, true);
    const auto got = read_u32(stats, 333);

    // Sums are in fixed point with 2^24 per unit: smoke 0.5 over 32768 voxels gives 16384 · 2^24.
    constexpr int64_t one = int64_t(1) << 24;
    EXPECT_EQ(fixed_sum(got, 0), voxels * one / 2);  // smoke
    EXPECT_EQ(fixed_sum(got, 1), voxels * one * 2);  // temperature / 1000
    EXPECT_EQ(fixed_sum(got, 2), -voxels * one / 4);  // fuel
    EXPECT_EQ(fixed_sum(got, 4), -voxels * one);     // velocity x
    EXPECT_EQ(fixed_sum(got, 10), voxels * one);     // speed
    for (int k : {3, 5, 6, 7, 8, 9, 11, 12}) EXPECT_EQ(fixed_sum(got, k), 0) << k;  // flames, vy, vz, curl, div, vort
    EXPECT_EQ(fixed_sum(got, 13), voxels * one / 4);  // smoke squared
    EXPECT_EQ(decoded(got[40]), 0.5f);                // smoke maximum
    EXPECT_EQ(decoded(got[42]), 0);                   // fuel: maxima start at 0
    EXPECT_EQ(decoded(got[44]), 1);                   // speed
    EXPECT_EQ(decoded(got[50]), 31);                  // max x of the non-empty voxels
    EXPECT_EQ(decoded(got[47]), 0);                   // minus min x
    // The logarithmic histograms start at word 53, with 40 bins per quantity, so quantity k starts
    // at 53 + 40k. Smoke 0.5 has log2 -1 and lands in bin 23.
    EXPECT_EQ(got[53 + 23], voxels);                  // smoke 0.5 in bin log2(0.5) + 24
    EXPECT_EQ(got[53 + 2 * 40], voxels);              // fuel below 2^-24 in bin 0
    EXPECT_EQ(got[53 + 4 * 40 + 24], voxels);         // speed 1 in bin 24
}

}  // namespace
}  // namespace fumorant_simulator
