#include "fumorant2/simulator/collision.h"

#include <gtest/gtest.h>

#include "fumorant2/simulator/projection.h"

#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "step_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

class Collision_Test : public Fluid_Step_Test {
protected:
    // One unsigned value into a box of a single-channel integer chain.
    void clear_box(N name, std::array<int, 3> lo, std::array<int, 3> hi, uint32_t value) {
        const auto& c = chain(name);
        const bool bytes = c.internal == Internal_Texture_Format::R8UI;
        const uint8_t byte = uint8_t(value);
        glClearTexSubImage(GLuint(c.current_handle), 0, lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1],
                           hi[2] - lo[2], GL_RED_INTEGER, bytes ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT,
                           bytes ? static_cast<const void*>(&byte) : &value);
    }

    // A sphere of radius 2.5 at (16, 16, 16), one voxel further along x than in the step
    // before, as the only collider, with the given flags; the fixture deletes its buffer.
    void add_moving_sphere(uint32_t flags) {
        auto& sim = ctx.sim_ctx;
        Distance_Op sphere;
        sphere.rot = sphere.previous_rot = {0, 0, 0, 1};
        sphere.pos = {16, 16, 16};
        sphere.previous_pos = {15, 16, 16};
        sphere.scale = sphere.previous_scale = 1;
        sphere.type = 0;
        sphere.params[0] = 2.5f;
        sphere.is_moving = 1;
        sim.uniforms_distance_ops_colliders = {sphere};
        if (sim.ssbo_distance_fields_collider == 0) {
            auto buffer = create_ssbo(sizeof(Distance_Op));
            ASSERT_TRUE(buffer.has_value());
            sim.ssbo_distance_fields_collider = *buffer;
        }
        sim.collision_uniforms.colliderCount = 1;
        sim.collision_uniforms.collider[0].num_shapes = 1;
        sim.collision_uniforms.collider[0].velocity_transfer_volume = 1;
        sim.collision_uniforms.collider[0].flags = flags;
    }

    std::vector<float> constant_velocity(float v) {
        const auto& s = chain(N::Velocity).size;
        return std::vector<float>(size_t(s[0]) * s[1] * s[2] * 4, v);
    }

    std::vector<float> swirling_velocity() {
        std::vector<float> v = constant_velocity(0);
        uint32_t seed = 7;
        for (float& c : v) {
            seed = seed * 1664525u + 1013904223u;
            c = float(seed >> 8) / float(1u << 24) * 4 - 2;
        }
        return v;
    }

    // The blocked faces and the colliders of a comparison between the shortcuts and the
    // plain passes: the collider flags, 0 for no collider; the solver levels whose masks
    // the shortcuts know to be open everywhere.
    struct Shortcut_Scene {
        const char* name;
        bool floor, minus_x, plus_y;
        uint32_t collider_flags;
        uint32_t open_levels;
    };
    static constexpr Shortcut_Scene shortcut_scenes[] = {
        {"nothing blocked", false, false, false, 0, 0b11111},
        {"floor and minus x", true, true, false, 0, 0},
        {"a shown collider that lets the fluid through, plus y", false, false, true, 1, 0},
        {"a collider on the fluid, floor", true, false, false, 16, 0},
        {"a collider on the fluid, nothing blocked", false, false, false, 16, 0b11110},
    };

    void set_scene(const Shortcut_Scene& scene) {
        auto& sim = ctx.sim_ctx;
        sim.blocking_floor = scene.floor;
        sim.blocking_minus_x = scene.minus_x;
        sim.blocking_plus_y = scene.plus_y;
        if (scene.collider_flags != 0)
            add_moving_sphere(scene.collider_flags);
        else
            sim.collision_uniforms.colliderCount = 0;
    }

    // Every texel of the named chains' current textures, as bytes.
    std::vector<std::vector<uint8_t>> snapshot(std::initializer_list<N> names) {
        std::vector<std::vector<uint8_t>> out;
        for (N name : names) {
            const auto& c = chain(name);
            std::vector<uint8_t> bytes(size_t(c.size[0]) * c.size[1] * c.size[2] * 16);
            glFinish();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            const bool integer = c.internal == Internal_Texture_Format::R8UI || c.internal == Internal_Texture_Format::R32UI;
            glGetTextureImage(GLuint(c.current_handle), 0, integer ? GL_RGBA_INTEGER : GL_RGBA,
                              integer ? GL_UNSIGNED_INT : GL_FLOAT, GLsizei(bytes.size()), bytes.data());
            out.push_back(std::move(bytes));
        }
        return out;
    }

    static void expect_same_texels(const std::vector<std::vector<uint8_t>>& fast,
                                   const std::vector<std::vector<uint8_t>>& plain, std::initializer_list<N> names,
                                   const char* scene) {
        ASSERT_EQ(fast.size(), plain.size());
        size_t k = 0;
        for (N name : names) {
            const auto& f = fast[k];
            const auto& p = plain[k++];
            size_t differing = 0;
            for (size_t i = 0; i < p.size(); ++i) differing += f[i] != p[i];
            EXPECT_EQ(differing, 0u) << scene << ": " << binser::enum_name(name);
        }
    }
};

TEST_F(Collision_Test, NothingBlockedLeavesEverythingOpen) {
    write(N::Velocity, constant_velocity(3), 4);
    do_prepare_collision(ctx);
    for (uint32_t m : read<uint32_t>(N::Workgroup_Mask_8, 1)) ASSERT_EQ(m, 0u);
    for (uint32_t m : read<uint32_t>(N::Workgroup_Mask_16, 1)) ASSERT_EQ(m, 0u);
    for (N level : {N::Collision0, N::Collision1, N::Collision2, N::Collision3, N::Collision4})
        for (uint8_t m : read<uint8_t>(level, 1)) ASSERT_EQ(m, 255) << binser::enum_name(level);
    for (float v : read<float>(N::Velocity, 4)) ASSERT_EQ(v, 3.0f);
}

// The coarse masks' interiors, read by the solver and written by no pass, start open when
// made, when resized and on a hard reset.
TEST_F(Collision_Test, CoarseMasksStartOpen) {
    auto expect_open = [&](const char* when) {
        for (N level : {N::Collision1, N::Collision2, N::Collision3, N::Collision4})
            for (uint8_t m : read<uint8_t>(level, 1)) ASSERT_EQ(m, 255) << when << " " << binser::enum_name(level);
    };
    for (N level : {N::Collision1, N::Collision2, N::Collision3, N::Collision4}) {
        delete_texture_chain(ctx.textures[size_t(level)]);
        ctx.textures[size_t(level)] = *make_texture_chain(texture_table[size_t(level)]);
    }
    expect_open("made");
    for (N level : {N::Collision1, N::Collision2, N::Collision3, N::Collision4})
        clear_box(level, {0, 0, 0}, {1, 1, 1}, 0);
    set_grid(16);
    expect_open("resized");
    for (N level : {N::Collision1, N::Collision2, N::Collision3, N::Collision4})
        clear_box(level, {0, 0, 0}, {1, 1, 1}, 0);
    set_grid(16);
    expect_open("hard reset");
}

// A blocked floor closes the lower corners of the bottom layer on every level and stops
// the fluid there; the coarse levels' other faces and interiors stay open.
TEST_F(Collision_Test, BlockedFloorClosesTheBottomLayer) {
    ctx.sim_ctx.blocking_floor = true;
    write(N::Velocity, constant_velocity(3), 4);
    do_prepare_collision(ctx);
    const auto tiles = read<uint32_t>(N::Workgroup_Mask_8, 1);
    for (size_t i = 0; i < tiles.size(); ++i) ASSERT_EQ(tiles[i], i < 16 ? 1u : 0u) << i;  // 4 x 4 x 4 tiles
    const auto tiles16 = read<uint32_t>(N::Workgroup_Mask_16, 1);
    for (size_t i = 0; i < tiles16.size(); ++i) ASSERT_EQ(tiles16[i], i < 4 ? 0x0Fu : 0u) << i;
    for (N level : {N::Collision0, N::Collision1, N::Collision2, N::Collision3, N::Collision4}) {
        const auto size = chain(level).size;
        const auto mask = read<uint8_t>(level, 1);
        const size_t layer = size_t(size[0]) * size[1];
        for (size_t i = 0; i < mask.size(); ++i) ASSERT_EQ(mask[i], i < layer ? 240 : 255) << binser::enum_name(level) << " " << i;
    }
    const auto velocity = read<float>(N::Velocity, 4);
    for (size_t i = 0; i < velocity.size(); ++i) ASSERT_EQ(velocity[i], i < 32 * 32 * 4 ? 0.0f : 3.0f) << i;
}

// A moving sphere of radius 2.5 at (16, 16, 16): corner points closer than half a voxel
// to its surface close; exactly half a voxel stays free. The voxels it touches take its
// displacement per step as velocity.
// The floor and the minus-x face share the voxels of an edge; the ceiling between them in
// the pass order is open. Each face pass is followed by a barrier, so on every level the
// edge holds both closings, as the CPU reference has it.
TEST_F(Collision_Test, FacesThatShareAnEdgeAreOrdered) {
    ctx.sim_ctx.blocking_floor = true;
    ctx.sim_ctx.blocking_minus_x = true;
    write(N::Velocity, constant_velocity(3), 4);
    trace.clear();
    do_prepare_collision(ctx);
    for (N level : {N::Collision0, N::Collision1, N::Collision2, N::Collision3, N::Collision4}) {
        const auto size = chain(level).size;
        const auto mask = read<uint8_t>(level, 1);
        int wrong = 0;
        for (uint32_t z = 0; z < size[2]; ++z)
            for (uint32_t y = 0; y < size[1]; ++y)
                for (uint32_t x = 0; x < size[0]; ++x) {
                    const uint8_t want = uint8_t((z == 0 ? 240 : 255) & (x == 0 ? 170 : 255));
                    wrong += mask[(size_t(z) * size[1] + y) * size[0] + x] != want;
                }
        EXPECT_EQ(wrong, 0) << binser::enum_name(level);
    }
    Trace faces;
    for (const std::string& block : trace)
        if (block.starts_with("Boundary ")) faces.push_back(block);
    Trace want;
    for (int level = 0; level < 5; ++level)
        for (const char* block : {"Boundary Floor", "Boundary Barrier", "Boundary Minus X", "Boundary Barrier"})
            want.push_back(block);
    EXPECT_EQ(faces, want);
}

TEST_F(Collision_Test, MovingSphereClosesCornersAndSetsItsVelocity) {
    auto& sim = ctx.sim_ctx;
    add_moving_sphere(16);  // acts on the fluid
    write(N::Velocity, constant_velocity(3), 4);
    do_prepare_collision(ctx);
    const auto mask = read<uint8_t>(N::Collision0, 1);
    const auto velocity = read<float>(N::Velocity, 4);
    delete_ssbo(sim.ssbo_distance_fields_collider);
    auto at = [](int x, int y, int z) { return size_t((z * 32 + y) * 32 + x); };
    struct Case {
        std::array<int, 3> voxel;
        uint8_t mask;
    } cases[] = {
        {{16, 16, 18}, 240},  // upper corners at distance 3 and beyond: free
        {{16, 16, 13}, 15},   // lower corners at distance 3: free
        {{15, 15, 15}, 0},    // deep inside
        {{16, 16, 20}, 255},  // clear of the sphere
        {{2, 2, 2}, 255},     // a tile far away
    };
    for (const Case& c : cases) {
        const size_t i = at(c.voxel[0], c.voxel[1], c.voxel[2]);
        EXPECT_EQ(mask[i], c.mask) << c.voxel[0] << " " << c.voxel[1] << " " << c.voxel[2];
        const float expected_x = c.mask == 255 ? 3.0f : 0.6f;  // 1 voxel per step at 60 steps, over 100
        EXPECT_NEAR(velocity[i * 4], expected_x, 1e-3) << c.voxel[2];
        EXPECT_NEAR(velocity[i * 4 + 1], c.mask == 255 ? 3.0f : 0.0f, 1e-3) << c.voxel[2];
    }
}

// Voxels in a collider take the mean of their open neighbours (fudge 1) or their sum over
// 27 (fudge 0); with no open neighbour they become 0; open voxels and tiles without
// colliders are copied.
TEST_F(Collision_Test, ExtrapolationRefillsClosedVoxels) {
    std::vector<float> voxels(size_t(32) * 32 * 32 * 4);
    for (size_t i = 0; i < voxels.size(); i += 4) voxels[i] = float((i / 4) % 32);  // x
    struct Case {
        float fudge;
        bool tile;
        std::array<int, 3> voxel;
        float expected;
    } cases[] = {
        {1, true, {10, 10, 10}, 11},           {0, true, {10, 10, 10}, 99.0f / 27},
        {1, true, {8, 10, 10}, 0},             {0, true, {8, 10, 10}, 0},
        {1, true, {12, 10, 10}, 12},           {1, false, {10, 10, 10}, 10},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.collision_fudge = c.fudge;
        write(N::Advection, voxels, 4);
        clear_box(N::Collision0, {0, 0, 0}, {32, 32, 32}, 255);
        clear_box(N::Collision0, {0, 0, 0}, {11, 32, 32}, 0);  // closed up to x = 10
        clear_box(N::Workgroup_Mask_8, {0, 0, 0}, {4, 4, 4}, c.tile ? 1 : 0);
        extrapolate_collider_voxels(ctx, N::Advection, 1);
        const auto out = read<float>(N::Advection, 4, 1);
        const size_t i = size_t((c.voxel[2] * 32 + c.voxel[1]) * 32 + c.voxel[0]) * 4;
        EXPECT_NEAR(out[i], c.expected, 0.01f) << c.fudge << " " << c.voxel[0] << " " << c.tile;
    }
}

// The shortcuts (a mask cleared open where no collider acts on the fluid, the coarse
// masks opened by one clear, the refill of voxels in colliders copied where every voxel is
// open) leave every collision field and the refilled voxel data bit for bit as the plain
// passes do, over a mask and a spare voxel texture that still hold another step's values.
TEST_F(Collision_Test, ShortcutsMatchThePlainPasses) {
    const std::initializer_list<N> fields = {N::Collision0, N::Collision1,       N::Collision2,
                                             N::Collision3, N::Collision4,       N::Velocity,
                                             N::Workgroup_Mask_8, N::Workgroup_Mask_16, N::Advection};
    for (const Shortcut_Scene& scene : shortcut_scenes) {
        set_scene(scene);
        auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            write(N::Velocity, swirling_velocity(), 4);
            write(N::Advection, swirling_velocity(), 4);
            write(N::Advection, constant_velocity(5), 4, 1);
            clear_box(N::Collision0, {0, 0, 0}, {32, 32, 32}, 7);
            do_prepare_collision(ctx);
            extrapolate_collider_voxels(ctx, N::Advection, 1);
            rotate_texture_chain(ctx.textures[size_t(N::Advection)]);
            return snapshot(fields);
        };
        const auto plain = run(false);
        EXPECT_EQ(ctx.open_collision_levels, 0u) << scene.name;
        const auto fast = run(true);
        EXPECT_EQ(ctx.open_collision_levels, scene.open_levels) << scene.name;
        expect_same_texels(fast, plain, fields, scene.name);
    }
}

// A whole projection with the solver's shortcuts (the coarsest level's iterations in one
// dispatch, the vertex correction without openness in tiles far from colliders, programs
// that read no openness on levels open everywhere) ends in the same pressure and
// velocity, bit for bit, as with the plain passes.
TEST_F(Collision_Test, ProjectionShortcutsMatchThePlainPasses) {
    const std::initializer_list<N> fields = {N::Velocity, N::Pressure, N::Pressure_Accumulate, N::X1, N::X2};
    for (const Shortcut_Scene& scene : shortcut_scenes) {
        set_scene(scene);
        auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            for (int64_t offset : {0, 1}) {
                write(N::Velocity, swirling_velocity(), 4, offset);
                for (N x : {N::Pressure, N::Pressure_Accumulate, N::Divergence, N::X1, N::B1, N::X2, N::B2}) {
                    const auto& size = chain(x).size;
                    write(x, std::vector<float>(size_t(size[0]) * size[1] * size[2], 0.0f), 1, offset);
                }
            }
            do_projection(ctx);
            return snapshot(fields);
        };
        const auto plain = run(false);
        const auto fast = run(true);
        expect_same_texels(fast, plain, fields, scene.name);
    }
}

}  // namespace
}  // namespace fumorant_simulator
