/*
 * Compares the GPU multigrid pressure-projection kernels with CPU references on a 32^3 level.
 * Level_Reference reproduces corner and vertex relaxation, their multi-colour SOR sweeps and the
 * residual on n^3 corners, using a cell collision mask where 255 is open. Multigrid_Test's SetUp
 * uploads a mask with a closed block, marks every tile with 1 in Workgroup_Mask_16, and writes
 * random pressure and divergence. It then reads them back so the references start from the values
 * actually stored. Each test runs one projection call and checks what it writes against the
 * reference, a closed-form value or a second GPU path.
 */
#include "fumorant2/simulator/multigrid.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <bit>
#include <cmath>

#include "step_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using Grid = std::vector<float>;

// CPU references of the solver kernels on one level of n^3 corners, with the collision
// mask of its cells (255 open).
struct Level_Reference {
    int n;
    std::vector<uint8_t> mask;
    // When false, every in-range cell counts as open, as the reference for tiles marked 0 in the
    // tile mask.
    bool collisions = true;

    // x varies fastest, so the index is x + n·(y + n·z), the same layout the mask upload and
    // texture readbacks use.
    size_t at(int x, int y, int z) const { return size_t((z * n + y) * n + x); }
    bool inside(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < n && y < n && z < n; }
    float open(int x, int y, int z) const {
        // Cells outside the grid count as closed, so boundary corners have fewer than eight open
        // cells around them.
        if (!inside(x, y, z)) return 0;
        return !collisions || mask[at(x, y, z)] == 255 ? 1.0f : 0.0f;
    }
    // Corner values outside the grid read as zero.
    float value(const Grid& g, int x, int y, int z) const { return inside(x, y, z) ? g[at(x, y, z)] : 0.0f; }
    // Every reference kernel holds corners with any index at 0 fixed at zero.
    static bool lower_face(int x, int y, int z) { return x <= 0 || y <= 0 || z <= 0; }

    // Weight and open-weighted sum of the eight diagonal neighbours.
    std::pair<float, float> corner_sum(const Grid& x, int i, int j, int k) const {
        float w = 0, s = 0;
        for (int d = 0; d < 8; ++d) {
            // Bits 0, 1 and 2 of d choose -1 or +1 along x, y and z. The cell between the corner
            // and that diagonal neighbour starts at index + min(offset, 0). For example, d = 5
            // gives (+1, -1, +1) and tests cell (i, j - 1, k).
            const int dx = (d & 1) * 2 - 1, dy = ((d >> 1) & 1) * 2 - 1, dz = (d >> 2) * 2 - 1;
            const float o = open(i + std::min(dx, 0), j + std::min(dy, 0), k + std::min(dz, 0));
            w += o;
            s += o * value(x, i + dx, j + dy, k + dz);
        }
        return {w, s};
    }

    std::pair<float, float> vertex_sum(const Grid& x, int i, int j, int k, bool clip) const {
        auto near = [&](int ox, int oy, int oz) {
            if (clip && ((ox > 0 && i >= n - 1) || (oy > 0 && j >= n - 1) || (oz > 0 && k >= n - 1))) return 0.0f;
            return value(x, i + ox, j + oy, k + oz);
        };
        float w = 0, s = 0;
        for (int d = 0; d < 8; ++d) {
            const int dx = (d & 1) * 2 - 1, dy = ((d >> 1) & 1) * 2 - 1, dz = (d >> 2) * 2 - 1;
            const float o = open(i + std::min(dx, 0), j + std::min(dy, 0), k + std::min(dz, 0));
            // Per open cell, the stencil weights sum to 3 + 1 + 1 + 1 - 1 - 1 - 1 = 3, which is
            // why the vertex kernels divide by 3 w.
            const float term = 3 * near(dx, dy, dz) + near(dx, dy, 0) + near(dx, 0, dz) + near(0, dy, dz) -
                               near(dx, 0, 0) - near(0, dy, 0) - near(0, 0, dz);
            w += o;
            s += o * term;
        }
        return {w, s};
    }

    template <typename F>
    void each(F f) const {
        // Visits corners with i fastest, matching the order at() lays them out.
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) f(i, j, k);
    }

    static float relax(float xi, float target, float weight, float omega, bool zero) {
        // Corners with no open cell (weight 0) and lower-face corners are forced to zero. The zero
        // weight would otherwise divide by zero in the target. Other corners move omega of the way
        // toward the target.
        return zero || weight == 0 ? 0.0f : xi + (target - xi) * omega;
    }

    Grid corner_jacobi(const Grid& x, const Grid& b) const {
        Grid out(x.size());
        each([&](int i, int j, int k) {
            auto [w, s] = corner_sum(x, i, j, k);
            // Jacobi reads only the old grid and damps by a fixed 8/9. The target (4 b + s) / w is
            // the value that makes the residual below zero.
            out[at(i, j, k)] = relax(x[at(i, j, k)], (4 * b[at(i, j, k)] + s) / w, w, 8.0f / 9, lower_face(i, j, k));
        });
        return out;
    }

    Grid corner_sor(const Grid& x, const Grid& b, float omega) const {
        Grid out = x;
        // Red-black by z layer: even k layers are updated from the old grid first. Odd k layers
        // are then updated from a copy that already holds the new even layers.
        for (int parity = 0; parity < 2; ++parity) {
            const Grid source = out;
            each([&](int i, int j, int k) {
                if ((k & 1) != parity) return;
                auto [w, s] = corner_sum(source, i, j, k);
                out[at(i, j, k)] =
                    relax(source[at(i, j, k)], (4 * b[at(i, j, k)] + s) / w, w, omega, lower_face(i, j, k));
            });
        }
        return out;
    }

    Grid residual(const Grid& x, const Grid& b) const {
        Grid out(x.size());
        each([&](int i, int j, int k) {
            auto [w, s] = corner_sum(x, i, j, k);
            // The residual is zero exactly where x equals the relaxation target, since b + (s - w
            // x) / 4 = 0 gives x = (4 b + s) / w.
            const float r = b[at(i, j, k)] + (s - w * x[at(i, j, k)]) / 4;
            out[at(i, j, k)] = w == 0 || lower_face(i, j, k) ? 0.0f : r;
        });
        return out;
    }

    Grid vertex_jacobi(const Grid& x, const Grid& b) const {
        Grid out(x.size());
        each([&](int i, int j, int k) {
            auto [w, s] = vertex_sum(x, i, j, k, false);
            // Vertex Jacobi damps by a fixed 0.5 toward (16 b + s) / (3 w).
            out[at(i, j, k)] = relax(x[at(i, j, k)], (16 * b[at(i, j, k)] + s) / (3 * w), w, 0.5f, lower_face(i, j, k));
        });
        return out;
    }

    Grid vertex_sor(const Grid& x, const Grid& b, float omega) const {
        // Eight colours by the parity of i, j and k, in this order. Each pass reads a snapshot
        // that holds every earlier colour's updates.
        static constexpr int offsets[8][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 1},
                                              {0, 1, 0}, {1, 0, 1}, {1, 1, 0}, {0, 0, 1}};
        Grid out = x;
        for (const auto& o : offsets) {
            const Grid source = out;
            each([&](int i, int j, int k) {
                if ((i & 1) != o[0] || (j & 1) != o[1] || (k & 1) != o[2]) return;
                auto [w, s] = vertex_sum(source, i, j, k, true);
                out[at(i, j, k)] =
                    relax(source[at(i, j, k)], (16 * b[at(i, j, k)] + s) / (3 * w), w, omega, lower_face(i, j, k));
            });
        }
        return out;
    }
};

Grid random_grid(size_t count, uint32_t seed) {
    Grid g(count);
    for (float& v : g) {
        // A linear congruential step. The top 24 bits of each state, divided by 2^24, map to [-1,
        // 1), so a given seed always yields the same grid.
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24) * 2 - 1;
    }
    return g;
}

class Multigrid_Test : public Fluid_Step_Test {
protected:
    static constexpr int n = 32;

    void SetUp() override {
        Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A closed block of cells, deep enough that some corners have no open cell.
        ref.n = n;
        // Cells 10 to 14 on each axis are closed. Corners 11 to 14 on each axis then have no open
        // cell, including corner 12,12,12, which the level-zero test expects to be exactly 0.
        ref.mask.assign(size_t(n) * n * n, 255);
        ref.each([&](int i, int j, int k) {
            if (i >= 10 && i < 15 && j >= 10 && j < 15 && k >= 10 && k < 15) ref.mask[ref.at(i, j, k)] = 0;
        });
        // The mask has one byte per texel, and unpack alignment 1 makes the upload read rows as
        // tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage3D(GLuint(chain(N::Collision0).current_handle), 0, 0, 0, 0, n, n, n, GL_RED_INTEGER,
                            GL_UNSIGNED_BYTE, ref.mask.data());
        const uint32_t one = 1;
        // A value of 1 in every tile selects the collision path; the residual test contrasts it
        // with 0.
        glClearTexImage(GLuint(chain(N::Workgroup_Mask_16).current_handle), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &one);
        // Different seeds keep pressure and divergence independent random fields in [-1, 1).
        write(N::Pressure, random_grid(size_t(n) * n * n, 3), 1);
        write(N::Divergence, random_grid(size_t(n) * n * n, 5), 1);
        x = read<float>(N::Pressure, 1);  // as stored, in half floats
        b = read<float>(N::Divergence, 1);
    }

    static void expect_near(const Grid& gpu, const Grid& cpu, const char* what) {
        ASSERT_EQ(gpu.size(), cpu.size());
        // The tolerance grows with values above 1 in magnitude, to absorb the reduced precision of
        // the stored results.
        for (size_t i = 0; i < gpu.size(); ++i)
            ASSERT_NEAR(gpu[i], cpu[i], 4e-3f * std::max(1.0f, std::abs(cpu[i]))) << what << " " << i;
    }

    Level_Reference ref;
    Grid x, b;
};

TEST_F(Multigrid_Test, LevelZeroKernelsMatchTheReference) {
    struct Case {
        Program_Type program;
        float omega;
    } cases[] = {
        {Program_Type::Iterate_Corner_Collision, 0.8f},
        {Program_Type::Iterate_Corner_Collision_SOR, 1.5f},
        {Program_Type::Iterate_Vertex_Collision, 0.5f},
        {Program_Type::Iterate_Vertex_Collision_SOR, 1.2f},
    };
    // Every case restarts from the same stored x, so each kernel runs exactly one iteration from
    // identical input.
    for (const Case& c : cases) {
        write(N::Pressure, x, 1);
        do_projection_iterate(ctx, c.program, 0, 1, c.omega);
        const Grid gpu = read<float>(N::Pressure, 1);
        const Grid cpu = c.program == Program_Type::Iterate_Corner_Collision       ? ref.corner_jacobi(x, b)
                         : c.program == Program_Type::Iterate_Corner_Collision_SOR ? ref.corner_sor(x, b, c.omega)
                         : c.program == Program_Type::Iterate_Vertex_Collision     ? ref.vertex_jacobi(x, b)
                                                                                   : ref.vertex_sor(x, b, c.omega);
        expect_near(gpu, cpu, binser::enum_name(c.program).data());
        // Corner 12,12,12 has only closed cells around it, so its weight is 0 and it must be
        // written as exactly 0.
        EXPECT_EQ(gpu[ref.at(12, 12, 12)], 0.0f) << "closed corner, " << binser::enum_name(c.program);
    }
}

TEST_F(Multigrid_Test, ResidualMatchesTheReferenceInBothTileKinds) {
    // With the tile mask at 0 the reference treats every in-range cell as open. Corners inside the
    // closed block then get nonzero residuals instead of zero.
    for (bool collisions : {true, false}) {
        const uint32_t flag = collisions ? 1 : 0;
        glClearTexImage(GLuint(chain(N::Workgroup_Mask_16).current_handle), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &flag);
        ref.collisions = collisions;
        do_projection_residual(ctx, 0);
        expect_near(read<float>(N::Pressure, 1, 1), ref.residual(x, b), collisions ? "collisions" : "open");
    }
}

// Full weighting of a constant residual away from the boundary gives 4 r, and the
// coarse solution starts at one relaxation step from zero, 4 r / 9.
TEST_F(Multigrid_Test, RestrictionOfAConstantResidual) {
    write(N::Pressure, Grid(size_t(n) * n * n, 0.5f), 1, 1);
    do_projection_restrict(ctx, 0);
    const Grid coarse_b = read<float>(N::B1, 1);
    const Grid coarse_x = read<float>(N::X1, 1);
    // The coarse level has half the corners per side and uses the same x-fastest layout.
    const int m = n / 2;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                const size_t c = size_t((k * m + j) * m + i);
                const bool lower = i == 0 || j == 0 || k == 0;
                ASSERT_NEAR(coarse_b[c], lower ? 0.0f : 2.0f, 1e-3) << i << " " << j << " " << k;
                ASSERT_NEAR(coarse_x[c], lower ? 0.0f : 2.0f / 9, 1e-3) << i << " " << j << " " << k;
            }
}

// Prolongation copies the coarse correction at even fine corners, interpolates at odd
// ones, counts zero beyond open upper faces and leaves the lower faces alone.
TEST_F(Multigrid_Test, ProlongationAddsTheInterpolatedCorrection) {
    const int m = n / 2;
    // The coarse correction is read back after writing, so the expectation uses the values the
    // kernel actually sees.
    const Grid coarse = random_grid(size_t(m) * m * m, 9);
    write(N::X1, coarse, 1);
    const Grid stored = read<float>(N::X1, 1);
    do_projection_prolongate(ctx, 1);
    const Grid fine = read<float>(N::Pressure, 1);
    auto coarse_at = [&](int i, int j, int k) {
        return i < m && j < m && k < m ? stored[size_t((k * m + j) * m + i)] : 0.0f;
    };
    ref.each([&](int i, int j, int k) {
        float e = 0;
        // Lower-face fine corners get no correction. Otherwise the eight lookups average the
        // coarse corners around (i/2, j/2, k/2): along an even axis they all hit one index, along
        // an odd axis they split between i/2 and i/2 + 1. For example, fine (5, 4, 4) averages
        // coarse (2,2,2) and (3,2,2) equally, and coarse corners past the edge count as zero.
        if (i > 0 && j > 0 && k > 0)
            for (int c = 0; c < 8; ++c)
                e += coarse_at(i / 2 + (c & 1) * (i % 2), j / 2 + ((c >> 1) & 1) * (j % 2), k / 2 + (c >> 2) * (k % 2));
        // The expected fine value is the pressure written in SetUp plus the averaged correction.
        ASSERT_NEAR(fine[ref.at(i, j, k)], x[ref.at(i, j, k)] + e / 8, 4e-3) << i << " " << j << " " << k;
    });
}

// A level that one work group covers runs all its corner iterations in one dispatch; the
// result and the iterate before it, in the chain's textures after its rotations, equal
// those of a dispatch per iteration or phase, bit for bit.
TEST_F(Multigrid_Test, SingleTileSolveMatchesThePhaseDispatches) {
    using P = Program_Type;
    struct Case {
        P program;
        float omega;
        int32_t level;
        int64_t iterations;
        bool blocked_floor;  // coarse levels stage their cells' openness only along blocked faces
    } cases[] = {
        {P::Iterate_Corner_Collision_SOR, 1.7f, 1, 24, true}, {P::Iterate_Corner_Collision_SOR, 1.7f, 2, 1, false},
        {P::Iterate_Corner_Collision_SOR, 1.2f, 2, 5, true},  {P::Iterate_Corner_Collision_SOR, 1.2f, 1, 2, false},
        {P::Iterate_Corner_Collision, 0.8f, 1, 3, true},      {P::Iterate_Corner_Collision, 0.8f, 2, 2, false},
        {P::Iterate_Corner_Collision, 0.8f, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Each setting of blocked_floor is paired with several levels, iteration counts and
        // omegas.
        ctx.sim_ctx.blocking_floor = c.blocked_floor;
        const Multigrid_Level l = multigrid_level(c.level);
        const int m = int(chain(l.x).size[0]);
        // The mask has a closed 3×3×4 block and a bottom layer at 240. The reference counts 240 as
        // closed because it is not 255.
        Level_Reference level{m, std::vector<uint8_t>(size_t(m) * m * m, 255)};
        level.each([&](int i, int j, int k) {
            if (i >= 2 && i < 5 && j >= 3 && j < 6 && k >= 1 && k < 5) level.mask[level.at(i, j, k)] = 0;
            if (k == 0) level.mask[level.at(i, j, k)] = 240;
        });
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage3D(GLuint(chain(l.collision).current_handle), 0, 0, 0, 0, m, m, m, GL_RED_INTEGER,
                            GL_UNSIGNED_BYTE, level.mask.data());
        const size_t count = size_t(m) * m * m;
        struct Result {
            Grid current, other;
            int64_t rotations;
        };
        // Both runs write the same random inputs into both textures of the x chain and into b. The
        // only difference between them is skip_idle_work.
        auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            write(l.x, random_grid(count, 11), 1, 0);
            write(l.x, random_grid(count, 13), 1, 1);
            write(l.b, random_grid(count, 17), 1);
            const int64_t before = chain(l.x).current_index;
            do_projection_iterate(ctx, c.program, c.level, c.iterations, c.omega);
            // Rotations are the change in current_index mod 2, with + 2 keeping a backwards step
            // non-negative: from 1 to 0 gives (0 - 1 + 2) % 2 = 1.
            return Result{read<float>(l.x, 1, 0), read<float>(l.x, 1, 1), (chain(l.x).current_index - before + 2) % 2};
        };
        const Result plain = run(false);
        const Result fast = run(true);
        const std::string what = fmt::format("{} level {} x{}", binser::enum_name(c.program), c.level, c.iterations);
        EXPECT_EQ(fast.rotations, plain.rotations) << what;
        auto differing = [](const Grid& a, const Grid& b) {
            size_t n = 0;
            // Comparing bit patterns demands exact equality, so 0 and -0 count as different.
            for (size_t i = 0; i < a.size(); ++i) n += std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]);
            return n;
        };
        EXPECT_EQ(differing(fast.current, plain.current), 0u) << what << ": result";
        EXPECT_EQ(differing(fast.other, plain.other), 0u) << what << ": iterate before";
    }
}

}  // namespace
}  // namespace fumorant_simulator
