// Volumes built from a capture, written by our VDB writer and read by OpenVDB itself
// (Debian's python3-openvdb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "assetry/vdb.h"
#include "fumorant2/export/vdb_tree_build.h"
#include "testsupport/temp_dir.h"
#include "vdb_capture_fixture.h"
#include "vdb_peer.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace fumorant2 {
namespace {

using namespace vdb_testing;
using nlohmann::json;

// Writes a volume to a real file through a "sys" mount that can read and write. It closes the
// stream whenever one was opened, even after a failed write, and reports false if either the write
// or the close fails.
bool write_volume(const std::string& path, assetry::Volume* volume) {
    vfsys::Context fs;
    fs.sys_mount =
        vfsys::mount(&fs, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE}, &vfsys::sys_operations, {});
    vfsys::Stream s = vfsys::stream_open_file(&fs, path, {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE},
                                              vfsys::Cache_Policy{4096, 256});
    bool ok = s && assetry::volume_write(nullptr, s, volume, 0);
    ok = s && vfsys::stream_close(s) && ok;
    vfsys::unmount(&fs, fs.sys_mount);
    return ok;
}

TEST(VdbTreePeer, OpenVdbReadsTheGridsWeBuilt) {
    nodes::Node_Export_VDB node;
    // single_velocity_grid keeps its default, so the file holds density, flames, v_x, v_y and v_z,
    // in that order.
    node.export_density = node.export_flames = node.export_velocity = true;
    node.density_name = "density";
    node.flames_name = "flames";
    node.velocity_name = "v";
    node.density_grid_class = fumorant_simulator::VDB_Grid_Class::Fog_Volume;
    node.velocity_grid_class = fumorant_simulator::VDB_Grid_Class::Staggered;
    node.coordinate_system = fumorant_simulator::CoordinateSystem::Y_Up_Right_Handed;
    // With threshold 0.01, the planted density of 0.5 is stored as 0.49.
    node.threshold = 0.01;

    testsupport::Temp_Dir dir;
    // The empty capture checks that OpenVDB also reads grids that have no leaves at all.
    for (bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "sphere" : "empty");
        // A 20 x 16 x 12 ellipsoid of density and velocity in a 32^3 simulation.
        Capture_Builder b({32, 32, 32}, {32, 32, 32});
        for (int64_t z = 0; z < 32 && planted; ++z)
            for (int64_t y = 0; y < 32; ++y)
                for (int64_t x = 0; x < 32; ++x) {
                    // An ellipsoid centred at 15.5 on each axis, with radii of 10, 8 and 6 voxels.
                    // The probed voxel (15, 12, 16) lies inside it.
                    double dx = (x - 15.5) / 10, dy = (y - 15.5) / 8, dz = (z - 15.5) / 6;
                    if (dx * dx + dy * dy + dz * dz > 1) continue;
                    b.put(x, y, z, 0, 0.5f);
                    b.put_velocity(x, y, z, 1, 2, 3);
                }
        Vdb_Capture capture = b.get();
        for (int a = 0; a < 3; ++a) {
            // Voxel size 0.5 on the diagonal, for both transforms; w is set to 1 below.
            capture.scalar_transform[a][a] = 0.5;
            capture.velocity_transform[a][a] = 0.5;
        }
        capture.scalar_transform[3][3] = capture.velocity_transform[3][3] = 1;
        Vdb_Tree_Result r = vdb_tree_build(node, capture, nullptr);
        ASSERT_EQ(r.error, Vdb_Tree_Error::None);
        std::string path = dir.file(planted ? "sphere.vdb" : "empty.vdb");
        ASSERT_TRUE(write_volume(path, r.volume.get()));

        // Simulation voxel (15, 12, 16) lies at grid index (15, 16, 32 - 1 - 12).
        const int64_t ijk[3] = {15, 16, 19};
        json peer = peer_summary(path, dir.file("peer.json"), ijk);
        ASSERT_EQ(peer.size(), r.volume->grids.size()) << peer.dump();
        for (size_t i = 0; i < peer.size(); ++i) {
            const assetry::Grid* g = r.volume->grids[i];
            SCOPED_TRACE(g->name);
            // Compares grids by position, so the peer must list them in file order.
            EXPECT_EQ(peer[i]["name"], g->name);
            EXPECT_EQ(peer[i]["class"], assetry::grid_class_name(g->grid_class));
            EXPECT_EQ(peer[i]["active"].get<uint64_t>(), g->active_voxel_count);
            EXPECT_EQ(peer[i]["voxel_size"], json::array({0.5, 0.5, 0.5}));
        }
        // The probed voxel is active only in the planted capture.
        EXPECT_EQ(peer[0]["value_active"], planted);
        if (!planted) continue;
        EXPECT_GT(r.volume->grids[0]->active_voxel_count, 0u);
        EXPECT_EQ(peer[1]["active"], 0);  // no flames
        // Stored as a half, 0.5 - 0.01 is not exactly 0.49, hence the tolerance.
        EXPECT_NEAR(peer[0]["value"].get<double>(), 0.49, 1e-3);
        // Velocity (1, 2, 3) becomes (1, 3, -2).
        EXPECT_EQ(peer[2]["value"], 1.0);
        EXPECT_EQ(peer[3]["value"], 3.0);
        EXPECT_EQ(peer[4]["value"], -2.0);
    }
}

}  // namespace
}  // namespace fumorant2
