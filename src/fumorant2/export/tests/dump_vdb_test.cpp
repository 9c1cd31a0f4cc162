// One VDB frame of a 32^3 simulation on the GPU: the mask passes, the read-back, the
// grid transforms and the file write, read back by OpenVDB.

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/half.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/export/vdb_transforms.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/texture_access.h"
#include "testsupport/command.h"
#include "vdb_capture_fixture.h"
#include "vdb_peer.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using export_test::Export_Fixture;
using nlohmann::json;
using vdb_testing::find_grid;
using vdb_testing::voxel_at;

// A multiple of 8, so each axis has exactly 4 mask blocks.
constexpr uint32_t N = 32;

using Voxel = std::array<float, 4>;

// A running VDB export over real 32^3 simulation textures and the mask programs.
struct Vdb_Scene {
    Export_Fixture f;
    assetry::Context assets;

    // The asset context is built on the fixture's pool and files and installed on the host. Only
    // the three mask programs are built. Voxel size 0.125 is what the peer's voxel_size is checked
    // against. Temperature, fuel, flames and velocity start off, and each test turns on what it
    // needs.
    Vdb_Scene() {
        EXPECT_TRUE(assetry::init(&assets, &f.pool, &f.files));
        f.ctx.host.assets = &assets;
        make_grids({N, N, N});
        EXPECT_TRUE(fs::build_only(*f.sim, {fs::Program_Type::VDB_Mask, fs::Program_Type::VDB_Mask_Velocity,
                                            fs::Program_Type::VDB_Mask_Dilate}));
        fs::Simulation_Context& sc = f.sim->sim_ctx;
        sc.voxel_size = 0.125f;
        sc.num_voxels = {N, N, N};
        sc.zero_position_in_units = {2, 0, 2};
        f.vdb->density_name = "density";
        f.vdb->temperature_name = "temperature";
        f.vdb->velocity_name = "vel";
        f.vdb->export_temperature = f.vdb->export_fuel = f.vdb->export_flames = f.vdb->export_velocity = false;
    }
    // The export is cancelled first, while the grids and programs it uses still exist.
    ~Vdb_Scene() {
        export_cancel(&f.ctx);
        assetry::fini(&assets);
        delete_grids();
        fs::release_programs(*f.sim);
    }

    // Each chain holds two RGBA16F textures, which plant addresses by offset.
    void make_grids(std::array<uint32_t, 3> size) {
        for (fs::Texture_Name name : {fs::Texture_Name::Advection, fs::Texture_Name::Velocity})
            fs::chain(*f.sim, name) = *fs::make_texture_chain(
                {name, 2, fs::Internal_Texture_Format::RGBA16F, false, fs::Texture_Addressing_Mode::Clamp, size});
    }
    void delete_grids() {
        for (fs::Texture_Name name : {fs::Texture_Name::Advection, fs::Texture_Name::Velocity})
            fs::delete_texture_chain(fs::chain(*f.sim, name));
    }
    // A hard reset that applies a new resolution makes the grids anew.
    void resize_grids(std::array<uint32_t, 3> size) {
        delete_grids();
        make_grids(size);
    }

    // Texture (current + 1) of the scalar chain is the one a capture reads.
    void plant(fs::Texture_Name name, int64_t offset, const std::vector<std::pair<std::array<int, 3>, Voxel>>& voxels) {
        // Texels go x fastest, then y, then z; for (10, 5, 20) the first channel is at ((20 * 32 +
        // 5) * 32 + 10) * 4 = 82600. The whole N^3 texture is overwritten, so unplanted voxels
        // become 0; after a resize to 2N depth, only the first N layers are written.
        std::vector<float> texels(size_t(N * N * N * 4), 0.0f);
        for (const auto& [p, v] : voxels)
            for (int c = 0; c < 4; ++c) texels[size_t(((p[2] * N + p[1]) * N + p[0]) * 4 + c)] = v[size_t(c)];
        glTextureSubImage3D(GLuint(fs::chain_handle(fs::chain(*f.sim, name), offset)), 0, 0, 0, 0, N, N, N, GL_RGBA,
                            GL_FLOAT, texels.data());
    }
    void plant_scalars(const std::vector<std::pair<std::array<int, 3>, Voxel>>& voxels) {
        plant(fs::Texture_Name::Advection, 1, voxels);
    }

    bool start() {
        f.start({f.vdb}, false);
        return f.ctx.state.running;
    }
    std::string path(int64_t frame) { return get_export_node_filename(f.ctx.host, f.vdb, frame, 0); }
};

// A 20 x 16 x 12 ellipsoid of density 0.5 and velocity (1, 2, 3).
void plant_sphere(Vdb_Scene& s) {
    std::vector<std::pair<std::array<int, 3>, Voxel>> density, velocity;
    for (int z = 0; z < int(N); ++z)
        for (int y = 0; y < int(N); ++y)
            for (int x = 0; x < int(N); ++x) {
                // Centred at 15.5 with semi-axes of 10, 8 and 6 voxels, hence 20 x 16 x 12.
                const double dx = (x - 15.5) / 10, dy = (y - 15.5) / 8, dz = (z - 15.5) / 6;
                if (dx * dx + dy * dy + dz * dz > 1) continue;
                density.push_back({{x, y, z}, {0.5f, 0.25f, 0, 0}});
                velocity.push_back({{x, y, z}, {1, 2, 3, 0}});
            }
    s.plant_scalars(density);
    s.plant(fs::Texture_Name::Velocity, 0, velocity);
}

using Dump_Vdb = fs::Simulator_Gl_Test;

TEST_F(Dump_Vdb, OpenVdbReadsTheGridsOfTheFrame) {
    struct Case {
        bool scalars, single_velocity_grid, planted;
        std::vector<std::string> names;
    } cases[] = {
        {true, true, true, {"density", "temperature", "vel"}},
        {true, false, true, {"density", "temperature", "vel_x", "vel_y", "vel_z"}},
        {true, false, false, {"density", "temperature", "vel_x", "vel_y", "vel_z"}},  // still a valid file
        {false, true, true, {"vel"}},  // velocity alone: no scalar data is read back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scalars << c.single_velocity_grid << c.planted);
        Vdb_Scene s;
        // Density and temperature follow the same flag; velocity is always on here.
        s.f.vdb->export_density = s.f.vdb->export_temperature = c.scalars;
        s.f.vdb->export_velocity = true;
        s.f.vdb->single_velocity_grid = c.single_velocity_grid;
        s.f.vdb->density_grid_class = fs::VDB_Grid_Class::Fog_Volume;
        s.f.vdb->temperature_grid_class = fs::VDB_Grid_Class::Level_Set;
        s.f.vdb->velocity_grid_class = fs::VDB_Grid_Class::Staggered;
        s.f.vdb->threshold = 0.01;
        ASSERT_TRUE(s.start());
        // With velocity alone, the scalar read-back span is empty.
        EXPECT_EQ(s.f.ctx.state.vdb_data.empty(), !c.scalars);
        if (c.planted) plant_sphere(s);
        ASSERT_TRUE(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb));
        EXPECT_EQ(s.f.vdb->num_exported_frames, 1);

        struct Ours {
            std::string name, grid_class;
            uint64_t active;
        };
        std::vector<Ours> ours;
        // Our grids, recorded before the write is collected, are compared one by one with what
        // OpenVDB reads from the file: same order, name, class and active count.
        ASSERT_NE(s.f.ctx.state.vdb_volume, nullptr);
        for (const assetry::Grid* g : s.f.ctx.state.vdb_volume->grids)
            ours.push_back({g->name, std::string(assetry::grid_class_name(g->grid_class)), g->active_voxel_count});
        ASSERT_TRUE(vdb_write_collect(&s.f.ctx.state));

        const int64_t ijk[3] = {15, 15, 15};
        // The peer reports each grid of the written file, with its value at (15, 15, 15), a voxel
        // inside the ellipsoid.
        const json peer = vdb_testing::peer_summary(s.path(0), s.f.dir.file("peer.json"), ijk);
        ASSERT_EQ(peer.size(), c.names.size()) << peer.dump();
        for (size_t i = 0; i < peer.size(); ++i) {
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(peer[i]["name"], c.names[i]);
            EXPECT_EQ(peer[i]["name"], ours[i].name);
            EXPECT_EQ(peer[i]["class"], ours[i].grid_class);
            EXPECT_EQ(peer[i]["active"].get<uint64_t>(), ours[i].active);
            EXPECT_EQ(peer[i]["voxel_size"], json::array({0.125, 0.125, 0.125}));
            // Unplanted textures give grids with no active voxels, yet all names are still
            // written.
            EXPECT_EQ(ours[i].active > 0, c.planted);
        }
        // OpenVDB's own tool lists the grids too.
        const testsupport::Command_Result listing = testsupport::run_command("vdb_print -l '" + s.path(0) + "' 2>&1");
        EXPECT_EQ(listing.status, 0) << listing.output;
        for (const std::string& name : c.names) EXPECT_NE(listing.output.find(name), std::string::npos) << name;
        if (!c.planted) continue;
        // Velocity blocks cover the ellipsoid's blocks and their neighbours whole.
        EXPECT_EQ(ours.back().active % 512, 0u);
        if (!c.scalars) continue;
        // A planted 0.5 with threshold 0.01 is stored as 0.49, as in the case table of the next
        // test.
        EXPECT_NEAR(peer[0]["value"].get<double>(), 0.49, 1e-3);
        // The velocity mask is dilated to neighbouring blocks, so it activates more voxels than
        // the density has.
        EXPECT_GT(ours.back().active, ours[0].active);
    }
}

TEST_F(Dump_Vdb, MaskedValuesLandAtTheirGridIndex) {
    const int x = 10, y = 5, z = 20;
    struct Case {
        const char* what;
        fs::CoordinateSystem system;
        bool remap;
        float value;
        bool active;
        float stored;
        std::array<int64_t, 3> index;
    } cases[] = {
        {"above the threshold", fs::CoordinateSystem::Z_Up_Right_Handed, false, 0.5f, true, 0.49f, {x, y, z}},
        {"at the threshold", fs::CoordinateSystem::Z_Up_Right_Handed, false, 0.01f, false, 0, {x, y, z}},
        {"remapped", fs::CoordinateSystem::Z_Up_Right_Handed, true, 1.5f, true, 0.75f, {x, y, z}},
        {"y up right-handed", fs::CoordinateSystem::Y_Up_Right_Handed, false, 0.5f, true, 0.49f, {x, z, N - 1 - y}},
        {"y up left-handed", fs::CoordinateSystem::Y_Up_Left_Handed, false, 0.5f, true, 0.49f, {x, z, y}},
        {"z up left-handed", fs::CoordinateSystem::Z_Up_Left_Handed, false, 0.5f, true, 0.49f, {x, N - 1 - y, z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vdb_Scene s;
        s.f.vdb->coordinate_system = c.system;
        s.f.vdb->threshold = 0.01;
        s.f.vdb->remap_values = c.remap;
        s.f.vdb->density_range = {0, 2};
        // Velocity is never planted, so its active voxels come only from the scalar mask after
        // dilation.
        s.f.vdb->export_velocity = s.f.vdb->single_velocity_grid = true;
        ASSERT_TRUE(s.start());
        s.plant_scalars({{{x, y, z}, {c.value, 0, 0, 0}}});
        ASSERT_TRUE(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb));
        const assetry::Grid* density = find_grid(s.f.ctx.state.vdb_volume, "density");
        ASSERT_NE(density, nullptr);
        const vdb_testing::Voxel_Value v = voxel_at(density, c.index[0], c.index[1], c.index[2]);
        EXPECT_EQ(v.active, c.active);
        EXPECT_EQ(density->active_voxel_count, c.active ? 1u : 0u);
        if (c.active) {
            // Compares the raw half bits of the first channel.
            EXPECT_EQ(v.halves[0], assetry::float_to_half(c.stored));
        }
        // The voxel's block (1, 0, 2) and its neighbours inside the grid: 3 x 2 x 3 blocks.
        EXPECT_EQ(find_grid(s.f.ctx.state.vdb_volume, "vel")->active_voxel_count, c.active ? 18u * 512 : 0u);
    }
}

// The write of a frame is only collected by the next dump, so a failed first write shows up as the
// second dump returning false, with the pending write and volume cleared.
TEST_F(Dump_Vdb, EachFrameCollectsThePreviousWrite) {
    struct Case {
        const char* what;
        bool first_write_fails;
    } cases[] = {{"written", false}, {"refused", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vdb_Scene s;
        ASSERT_TRUE(s.start());
        // A folder in the place of the first file makes its write fail.
        if (c.first_write_fails) {
            ASSERT_EQ(::mkdir(s.path(0).c_str(), 0755), 0);
        }
        // True even when the write will fail, since that failure is not yet known.
        ASSERT_TRUE(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb));
        EXPECT_NE(s.f.ctx.state.vdb_write, nullptr);
        EXPECT_EQ(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb), !c.first_write_fails);
        if (c.first_write_fails) {
            EXPECT_EQ(s.f.ctx.state.vdb_write, nullptr);
            EXPECT_EQ(s.f.ctx.state.vdb_volume, nullptr);
            continue;
        }
        EXPECT_EQ(s.f.vdb->num_exported_frames, 2);
        EXPECT_TRUE(vdb_write_collect(&s.f.ctx.state));
        for (int64_t frame : {0, 1}) {
            // With only density on, each file holds a single grid.
            const int64_t ijk[3] = {0, 0, 0};
            EXPECT_EQ(vdb_testing::peer_summary(s.path(frame), s.f.dir.file("peer.json"), ijk).size(), 1u) << frame;
        }
    }
}

// The start's hard reset may apply the project's resolution after the read-back was
// laid out: the first capture takes the grids as they are then. Once a volume was
// captured, other grids would overrun what later frames read into, and are refused.
TEST_F(Dump_Vdb, GridsAreFixedByTheFirstCapture) {
    Vdb_Scene s;
    s.f.vdb->export_velocity = true;
    s.f.vdb->threshold = 0.01;
    ASSERT_TRUE(s.start());
    // Both grids are made anew at N x N x 2N after the read-back was laid out for N^3.
    s.resize_grids({N, N, 2 * N});
    s.plant_scalars({{{1, 2, 20}, {0.5f, 0, 0, 0}}});  // within the first half
    ASSERT_TRUE(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb));
    EXPECT_EQ(s.f.ctx.state.vdb_scalar_size, (std::array<uint32_t, 3>{N, N, 2 * N}));
    // The read-back is laid out again for the new grids: 32 * 32 * 64 voxels and 4 x 4 x 8
    // velocity mask blocks.
    EXPECT_EQ(s.f.ctx.state.vdb_data.size(), size_t(N * N * 2 * N));
    EXPECT_EQ(s.f.ctx.state.vdb_velocity_mask_chain.size, (std::array<uint32_t, 3>{N / 8, N / 8, 2 * N / 8}));
    ASSERT_TRUE(vdb_write_collect(&s.f.ctx.state));
    const int64_t ijk[3] = {1, 2, 20};
    const json peer = vdb_testing::peer_summary(s.path(0), s.f.dir.file("peer.json"), ijk);
    ASSERT_FALSE(peer.empty());
    EXPECT_EQ(peer[0]["name"], "density");
    EXPECT_EQ(peer[0]["active"], 1);

    // Going back to N^3 after a captured volume is refused, and the frame is not counted.
    s.resize_grids({N, N, N});
    EXPECT_FALSE(dump_vdb(&s.f.ctx, s.f.sim.get(), s.f.vdb));
    EXPECT_EQ(s.f.ctx.state.vdb_write, nullptr);
    EXPECT_EQ(s.f.vdb->num_exported_frames, 1);
}

// Grid transforms: rows of the matrix the grid stores map grid index to world.
std::array<double, 4> row(const assetry::Grid_Transform& m, int r) { return {m[r][0], m[r][1], m[r][2], m[r][3]}; }

// Voxel 0.5 and zero at (1, 2, 3); the diagonal is the voxel size in the node's units: 0.5 m, 50
// cm or 500 mm. Upscaling 1 halves only the scalar voxel. A flipped axis moves the origin to -(20
// * 0.5 - 2) = -8, which is -8000 in millimetres.
TEST(VdbTransforms, UnitsAxesAndUpscalingPlaceTheGrids) {
    struct Case {
        const char* what;
        fs::CoordinateSystem system;
        fs::Length_Units units;
        int64_t upscaling;
        double velocity_voxel, scalar_voxel;
        std::array<double, 3> offset;
    } cases[] = {
        // voxel 0.5, 20 voxels high, zero at (1, 2, 3)
        {"metres", fs::CoordinateSystem::Z_Up_Right_Handed, fs::Length_Units::Meters, 0, 0.5, 0.5, {-1, -2, -3}},
        {"centimetres", fs::CoordinateSystem::Z_Up_Right_Handed, fs::Length_Units::Centimeters, 0, 50, 50,
         {-100, -200, -300}},
        {"upscaled", fs::CoordinateSystem::Z_Up_Right_Handed, fs::Length_Units::Meters, 1, 0.5, 0.25, {-1, -2, -3}},
        {"y up left", fs::CoordinateSystem::Y_Up_Left_Handed, fs::Length_Units::Meters, 0, 0.5, 0.5, {-1, -3, -2}},
        {"y up right", fs::CoordinateSystem::Y_Up_Right_Handed, fs::Length_Units::Meters, 0, 0.5, 0.5, {-1, -3, -8}},
        {"z up left, mm", fs::CoordinateSystem::Z_Up_Left_Handed, fs::Length_Units::Millimeters, 0, 500, 500,
         {-1000, -8000, -3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vdb_Grid_Transforms t = vdb_grid_transforms({.coordinate_system = c.system,
                                                           .length_units = c.units,
                                                           .upscaling = c.upscaling,
                                                           .voxel_size = 0.5f,
                                                           .num_voxels = {16, 20, 24},
                                                           .zero_position_in_units = {1, 2, 3},
                                                           .import_inverse = std::nullopt});
        for (int a = 0; a < 3; ++a) {
            std::array<double, 4> scalar{}, velocity{};
            scalar[size_t(a)] = c.scalar_voxel;
            velocity[size_t(a)] = c.velocity_voxel;
            // Only the diagonal is set, also for the swapped axes.
            EXPECT_EQ(row(t.scalar, a), scalar) << a;
            EXPECT_EQ(row(t.velocity, a), velocity) << a;
        }
        const std::array<double, 4> origin = {c.offset[0], c.offset[1], c.offset[2], 1};
        // Row 3 carries the translation and a 1; scalar and velocity grids share it, even when
        // upscaled.
        EXPECT_EQ(row(t.scalar, 3), origin);
        EXPECT_EQ(row(t.velocity, 3), origin);
    }
}

TEST(VdbTransforms, ALinkedImportExpressesTheGridsInItsSpace) {
    Export_Fixture f;
    auto* import = f.graph.add<nodes::Node_Import>();
    graph::Input_Pin* transform = graph::find_input_pin_by_label(f.vdb, "Transform");
    ASSERT_NE(transform, nullptr);
    Vdb_Placement placement{.coordinate_system = fs::CoordinateSystem::Y_Up_Right_Handed,
                            .length_units = fs::Length_Units::Centimeters,
                            .upscaling = 0,
                            .voxel_size = 0.5f,
                            .num_voxels = {16, 20, 24},
                            .zero_position_in_units = {1, 2, 3},
                            .import_inverse = std::nullopt};
    const Vdb_Grid_Transforms unlinked = vdb_grid_transforms(placement);

    // An import at 100 %, not moved: nothing changes.
    EXPECT_FALSE(linked_import_inverse(f.vdb).has_value());
    // Output 0 of the import feeds the VDB node's "Transform" pin.
    test_nodes::link(import, 0, transform);
    placement.import_inverse = linked_import_inverse(f.vdb);
    ASSERT_TRUE(placement.import_inverse.has_value());
    const Vdb_Grid_Transforms identity = vdb_grid_transforms(placement);
    // All 16 entries are compared with a tolerance.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(identity.velocity[r][col], unlinked.velocity[r][col], 1e-9);

    // Moved by (1, 2, 3) metres in simulation space: the grids move back by as much,
    // in the node's axes (y up, right-handed: (x, z, -y)) and units.
    import->curr_xform.position = {1, 2, 3};
    placement.import_inverse = linked_import_inverse(f.vdb);
    const Vdb_Grid_Transforms moved = vdb_grid_transforms(placement);
    // (1, 2, 3) becomes (1, 3, -2) in these axes, is negated and scaled to centimetres: (-100,
    // -300, 200).
    const double shift[3] = {-100, -300, 200};
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(moved.velocity[3][a], unlinked.velocity[3][a] + shift[a], 1e-3) << a;
}

}  // namespace
}  // namespace fumorant2
