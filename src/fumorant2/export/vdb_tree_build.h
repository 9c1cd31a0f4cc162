#pragma once
// The CPU half of a VDB capture: turns the GPU block masks and the read-back voxels of
// one frame into a sparse volume. Only blocks the masks mark become leaves; the leaves
// are filled on the job-system workers and inserted into their grids on the caller.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "assetry/volume.h"
#include "fumorant2/nodes/export_vdb.h"
#include "taskpool/taskpool.h"

namespace fumorant2 {

// Everything a capture hands over, in simulation order (x, y, z): the sizes are in
// voxels, the masks hold one byte per 8^3 block (x fastest) and the voxel buffers four
// 16-bit floats per voxel (density, temperature, fuel, flames for the scalar source;
// velocity x, y, z and one unused for the velocity source). The transforms map grid
// index to world and are stored as given.
struct Vdb_Capture {
    int32_t frame = 0;
    float time = 0;
    std::string_view version;
    int64_t scalar_size[3] = {};
    int64_t velocity_size[3] = {};
    int64_t upscaling = 0;  // 0 or 1: the scalar grid then has twice the velocity resolution
    assetry::Grid_Transform scalar_transform = {};
    assetry::Grid_Transform velocity_transform = {};
    std::span<const uint8_t> mask;
    std::span<const uint8_t> velocity_mask;
    std::span<const uint8_t> data;
    std::span<const uint8_t> velocity_data;
};

enum class Vdb_Tree_Error : uint8_t {
    None,
    Short_Buffer,    // a mask or voxel buffer smaller than the sizes ask for
    Bad_Grid_Class,  // a class outside Unknown..Staggered
    Grid_Refused,    // two exported grids share a name, or no memory for a grid
    Out_Of_Memory,   // a leaf could not be made or linked
};
std::string_view vdb_tree_error_text(Vdb_Tree_Error error);

struct Volume_Free {
    void operator()(assetry::Volume* volume) const { assetry::volume_free(volume); }
};
using Volume_Ptr = std::unique_ptr<assetry::Volume, Volume_Free>;

struct Vdb_Tree_Result {
    Volume_Ptr volume;  // set when error is None
    Vdb_Tree_Error error = Vdb_Tree_Error::None;
};

// Builds the node's grids and fills them from the capture. Fill jobs go to `pool` and
// the caller runs queued jobs while it waits; without a pool they run on the caller.
Vdb_Tree_Result vdb_tree_build(const nodes::Node_Export_VDB& node, const Vdb_Capture& capture,
                               taskpool::Context* pool);

}  // namespace fumorant2
