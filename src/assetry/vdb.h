#pragma once
// The "VDB" format of the registry: OpenVDB files (file format version 224) to and from
// the volume model.
//
// The writer produces uncompressed files with half- or full-float 5-4-3 trees, a fixed
// set of per-grid metadata and an affine or scale-and-translate transform. The reader
// accepts those plus Blosc-compressed values, active-mask compression with the two
// simplest inactive-value modes, four transform kinds and tiles below the top level
// (expanded into leaves). Each grid's index space moves by a multiple of 4096 per axis
// into the domain [0, 8192), and its transform the opposite way, so voxels keep their
// world places. It reads sequentially and treats the file as untrusted: nodes further
// apart than the domain, overlapping masks and tiles that would expand past a byte
// budget are rejected with a logged error.

#include <cstdint>

#include "assetry/assetry.h"
#include "assetry/volume.h"

namespace assetry {

constexpr uint64_t VDB_MAGIC = 0x56444220;
constexpr uint32_t VDB_FILE_VERSION = 224;

// Bytes that the active tiles of one file, all grids together, may expand into: tiles
// are a few bytes each in the file but 512 or 2,097,152 voxels in memory.
constexpr uint64_t VDB_TILE_BYTE_BUDGET = uint64_t{1} << 30;

// Registry entries.
bool vdb_test(Context* ctx, vfsys::Stream stream);
bool volume_read(Context* ctx, vfsys::Stream stream, uint64_t flags, void** out);
bool volume_write(Context* ctx, vfsys::Stream stream, void* volume, uint64_t flags);
// Flag bit 0: hands the caller's volume to the request (clearing `owned`, so the
// format's free leaves it to the caller). Without it there is no clone.
void* volume_clone(Context* ctx, void* volume, uint64_t flags);

}  // namespace assetry
