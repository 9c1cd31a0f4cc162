#pragma once
// FGA: a plain-text regular 3D grid of vectors inside a bounding box. Read only when a
// request names "FGA" (the test never accepts a file); there is no writer.
//
//   2, 1, 1          cell counts x, y, z
//   -50, -50, 0      bounds_min
//   50, 50, 100      bounds_max
//   1, 0, 0          one line per cell, x fastest, at most x*y*z of them
//   0, 0.5, 0

#include <cstdint>
#include <span>

#include "assetry/assetry.h"

namespace assetry {

// More cells than this (2 GiB of vectors) are refused.
inline constexpr int64_t FGA_MAX_CELLS = int64_t(1) << 27;

struct FGA {
    int64_t size[3] = {};  // cell counts, each at least 1 in a record read from a file
    float bounds_min[3] = {};
    float bounds_max[3] = {};
    // Four floats per cell (x, y, z, w); w is 1 for every vector read, cells without a
    // line are (0, 0, 0, 0). Owned by the record.
    std::span<float> vectors;
};

bool fga_test(Context* ctx, vfsys::Stream stream);  // always false
bool fga_read(Context* ctx, vfsys::Stream stream, uint64_t options, void** record);
// Parses FGA text into a new record; on failure *record is nullptr and `error` says
// what and on which line.
bool fga_parse(std::string_view text, FGA** record, std::string* error);
void fga_free(FGA* record);
void fga_free_untyped(Context* ctx, void* record);

}  // namespace assetry
