// Round trips through OpenVDB itself (Debian's python3-openvdb): it must read what we
// write, and we must read what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "vdb_fixture.h"

namespace assetry {
namespace {

using namespace vdb_testing;
using nlohmann::json;

// Runs the peer script; the command line and its output go to the test log on failure.
bool run_peer(const std::string& args, const std::string& log_path) {
    // FUMO_TEST_DATA_DIR is a string-literal macro joined at compile time. The script's stdout and
    // stderr both go to log_path so they can be shown on failure.
    std::string command = "/usr/bin/python3 " FUMO_TEST_DATA_DIR "/vdb_peer.py " + args + " > " + log_path + " 2>&1";
    int status = std::system(command.c_str());
    // A nonzero status records a non-fatal failure and returns false, leaving the caller to decide
    // whether to go on.
    if (status != 0) ADD_FAILURE() << command << "\n" << testsupport::read_file(log_path);
    return status == 0;
}

json load_json(const std::string& path) {
    std::ifstream in(path);
    // With exceptions off, a missing or broken file yields a discarded value instead of throwing,
    // so the callers' is_array checks report it.
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// 21 bits per axis, negative coordinates included.
uint64_t key(int64_t x, int64_t y, int64_t z) {
    // Each coordinate keeps its low 21 bits in two's complement, so -1 maps to 0x1FFFFF and
    // negative coordinates get keys within range.
    constexpr uint64_t bits = (uint64_t{1} << 21) - 1;
    return (static_cast<uint64_t>(x) & bits) << 42 | (static_cast<uint64_t>(y) & bits) << 21 |
           (static_cast<uint64_t>(z) & bits);
}

struct Value3 {
    float v[3];
};

// OpenVDB's active values (single voxels and tiles) expanded to voxels.
std::unordered_map<uint64_t, Value3> peer_voxels(const json& boxes, bool vec3) {
    std::unordered_map<uint64_t, Value3> out;
    for (const json& box : boxes) {
        Value3 value{};
        // Each box is [min corner, max corner, value], where the value is a number for scalar
        // grids and a three-element array for vectors.
        for (int c = 0; c < (vec3 ? 3 : 1); ++c) value.v[c] = vec3 ? box[2][c].get<float>() : box[2].get<float>();
        // Bounds are inclusive, so a tile from 0 to 127 yields 128^3 entries. Where boxes overlap,
        // a later box overwrites an earlier one.
        for (int64_t x = box[0][0]; x <= box[1][0].get<int64_t>(); ++x)
            for (int64_t y = box[0][1]; y <= box[1][1].get<int64_t>(); ++y)
                for (int64_t z = box[0][2]; z <= box[1][2].get<int64_t>(); ++z) out[key(x, y, z)] = value;
    }
    return out;
}

// Compares the two voxel lists as sets keyed by position: counts first, then each of ours must
// exist at the peer with bit-identical components.
void expect_same_values(const Grid* grid, const json& boxes, std::vector<Voxel> ours) {
    const bool vec3 = grid_type_is_vec3(grid->type);
    std::unordered_map<uint64_t, Value3> peer = peer_voxels(boxes, vec3);
    ASSERT_EQ(ours.size(), peer.size()) << grid->name;
    int mismatches = 0;
    for (const Voxel& v : ours) {
        auto it = peer.find(key(v.x, v.y, v.z));
        // memcmp compares float bits, so 0.0 and -0.0 differ.
        bool same = it != peer.end() && std::memcmp(it->second.v, v.v, (vec3 ? 3 : 1) * sizeof(float)) == 0;
        // Only the first five mismatches are reported, keeping the log short when many voxels
        // differ.
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << grid->name << ": voxel (" << v.x << ", " << v.y << ", " << v.z << ") " << v.v[0]
                          << (it == peer.end() ? " missing in OpenVDB" : " differs");
        }
    }
}

void expect_same_values(const Grid* grid, const json& boxes) { expect_same_values(grid, boxes, active_voxels(grid)); }

TEST(VdbOpenvdb, OpenvdbReadsOurGridsValuesTransformsAndMetadata) {
    Vdb_Files files;
    Owned_Volume volume(sample_volume());
    ASSERT_TRUE(files.write(files.path("ours.vdb"), volume.v));
    ASSERT_TRUE(run_peer("dump " + files.path("ours.vdb") + " " + files.path("ours.json"), files.path("peer.log")));
    json grids = load_json(files.path("ours.json"));
    ASSERT_TRUE(grids.is_array());
    // The dump lists grids in file order, which must match the volume's grid order.
    ASSERT_EQ(grids.size(), volume->grids.size());

    for (size_t g = 0; g < grids.size(); ++g) {
        const Grid* grid = volume->grids[g];
        const json& peer = grids[g];
        SCOPED_TRACE(grid->name);
        EXPECT_EQ(peer["name"], grid->name);
        EXPECT_EQ(peer["type"], grid_type_is_vec3(grid->type) ? "vec3s" : "float");
        EXPECT_EQ(peer["half"], grid_type_is_half(grid->type));
        EXPECT_EQ(peer["active"], grid->active_voxel_count);
        expect_same_values(grid, peer["voxels"]);

        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(peer["transform"]["translation"][r].get<double>(), grid->transform[3][r], 1e-12);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(peer["transform"]["rows"][r][c].get<double>(), grid->transform[r][c], 1e-12) << r << c;
        }

        const json& meta = peer["metadata"];
        std::string class_name(grid_class_name(grid->grid_class));
        EXPECT_EQ(meta["class"], class_name);
        // Our class name may be empty; the peer reports such a grid's class as "unknown" while its
        // metadata keeps the empty string.
        EXPECT_EQ(peer["class"], class_name.empty() ? "unknown" : class_name);
        EXPECT_EQ(meta["creator"], "Fumorant");
        EXPECT_EQ(meta["file_compression"], "none");
        EXPECT_EQ(meta["is_saved_as_half_float"], grid_type_is_half(grid->type));
        EXPECT_EQ(meta["name"], grid->name);
        EXPECT_EQ(meta["original_texture_resolution"], json::array({64, 32, 16}));
        EXPECT_EQ(meta["timestep"], 12);
        EXPECT_EQ(meta["simulation_time"], 0.25);
        EXPECT_EQ(meta["fumorant_version"], "2.5.7");
        EXPECT_EQ(meta["file_voxel_count"], grid->active_voxel_count);
        // A box needs min < max on all three axes. The flat velocity grid (all z = 3) and the
        // empty grid fail this, so their files must carry no file_bbox metadata.
        bool has_box = grid->bbox_min[0] < grid->bbox_max[0] && grid->bbox_min[1] < grid->bbox_max[1] &&
                       grid->bbox_min[2] < grid->bbox_max[2];
        ASSERT_EQ(meta.contains("file_bbox_min"), has_box);
        if (has_box) {
            EXPECT_EQ(meta["file_bbox_min"], json::array({grid->bbox_min[0], grid->bbox_min[1], grid->bbox_min[2]}));
            EXPECT_EQ(meta["file_bbox_max"], json::array({grid->bbox_max[0], grid->bbox_max[1], grid->bbox_max[2]}));
        }
    }
}

// Runs a peer command that writes a file of one grid and OpenVDB's dump of it, then
// reads the file. The volume, nullptr when anything failed, holds that one grid.
Volume* read_peer_file(Vdb_Files& files, const std::string& command, json* peer) {
    // Files are named after the command, e.g. "fog" gives fog.vdb and fog.json.
    const std::string vdb = files.path(command + ".vdb"), dump = files.path(command + ".json");
    if (!run_peer(command + " " + vdb + " " + dump, files.path("peer.log"))) return nullptr;
    json grids = load_json(dump);
    if (!grids.is_array() || grids.size() != 1) {
        ADD_FAILURE() << "OpenVDB's dump: " << grids;
        return nullptr;
    }
    *peer = grids[0];
    // Captures our reader's log lines so they can be attached to a failure.
    Log_Capture log;
    Volume* volume = files.read(vdb);
    if (!volume || volume->grids.size() != 1) ADD_FAILURE() << "our read:\n" << log.all();
    // A volume with the wrong number of grids is freed and nullptr returned, so callers need only
    // one null check.
    if (volume && volume->grids.size() != 1) volume_free(std::exchange(volume, nullptr));
    return volume;
}

TEST(VdbOpenvdb, WeReadOpenvdbsBloscHalfFloatFogVolume) {
    Vdb_Files files;
    json peer;
    Owned_Volume volume(read_peer_file(files, "fog", &peer));
    ASSERT_NE(volume.v, nullptr);
    const Grid* grid = volume->grids[0];
    EXPECT_EQ(grid->name, "density");
    EXPECT_EQ(grid->type, Grid_Value_Type::FLOAT_HALF);
    EXPECT_EQ(grid->grid_class, GRID_CLASS_FOG_VOLUME);
    EXPECT_TRUE(grid->compression & GRID_COMPRESSION_BLOSC);
    EXPECT_EQ(grid->transform[1][1], 0.25);
    // The peer's active count includes its tiles, and it must equal ours.
    EXPECT_EQ(grid->active_voxel_count, peer["active"].get<uint64_t>());
    EXPECT_GT(grid->active_voxel_count, 128u * 128u * 128u);  // the tile is in
    expect_same_values(grid, peer["voxels"]);
}

// Our voxels at the places in OpenVDB's index space that their world positions take
// there; the peer's transform is a scale on the diagonal and a translation.
std::vector<Voxel> in_peer_index_space(const Grid* grid, const json& transform) {
    std::vector<Voxel> voxels = active_voxels(grid);
    for (Voxel& v : voxels) {
        const double index[3] = {double(v.x), double(v.y), double(v.z)};
        int64_t* peer[3] = {&v.x, &v.y, &v.z};
        for (int c = 0; c < 3; ++c) {
            // The world position is the translation plus the index times the linear rows, i.e. a
            // row vector times the matrix; the peer's diagonal scale and translation then map it
            // back. Example: with our scale 0.5 and translation -1, index 4 gives world 1, which a
            // peer scale of 0.25 and translation 0 puts at 4.
            double world = grid->transform[3][c];
            for (int a = 0; a < 3; ++a) world += index[a] * grid->transform[a][c];
            const double there =
                (world - transform["translation"][c].get<double>()) / transform["rows"][c][c].get<double>();
            *peer[c] = std::llround(there);
            // The result must be an integer position to within 1e-9; rounding then makes the keys
            // comparable with the peer's.
            EXPECT_NEAR(there, double(*peer[c]), 1e-9);
        }
    }
    return voxels;
}

TEST(VdbOpenvdb, WeReadOpenvdbsVoxelsAroundTheOriginInTheirWorldPlaces) {
    Vdb_Files files;
    json peer;
    Owned_Volume volume(read_peer_file(files, "centred", &peer));
    ASSERT_NE(volume.v, nullptr);
    const Grid* grid = volume->grids[0];
    EXPECT_EQ(grid->grid_class, GRID_CLASS_FOG_VOLUME);
    EXPECT_EQ(peer["class"], "fog volume");
    EXPECT_EQ(grid->active_voxel_count, peer["active"].get<uint64_t>());
    // The peer's voxels sit around the origin, yet ours must lie in [0, GRID_DOMAIN) on each axis.
    // So the reader must shift them into non-negative index space, and the comparison goes through
    // world positions.
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(grid->bbox_min[a], 0) << a;
        EXPECT_LT(grid->bbox_max[a], GRID_DOMAIN) << a;
    }
    expect_same_values(grid, peer["voxels"], in_peer_index_space(grid, peer["transform"]));
}

}  // namespace
}  // namespace assetry
