#pragma once
// The lifecycle of an Import node's asset and of the model it may hold in one of the four
// slots: the read is queued, taken up without waiting once it has finished, converted and
// uploaded into the model buffer, and everything is released again in one call.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fumorant2/simulator/model_records.h"

namespace fumorant_simulator {

// Read flags of a file with a model slot, and of one that only gives takes and cameras.
inline constexpr uint64_t model_read_flags = 0x627;
inline constexpr uint64_t asset_only_read_flags = 0x600;
// A model of this many triangles or more is refused: the voxelizer's triangle codes hold
// 24 bits.
inline constexpr int64_t max_model_triangles = int64_t(1) << 24;

// A fresh asset at entry `index` of `sim.assets` (which must be empty; past the end
// appends), holding the first free model slot if any, with its read queued; "OBJ" names
// the format when the path ends in ".obj" in any case.
Asset* asset_create(Simulation_Context& sim, std::string_view path, size_t index);

// The first empty entry of `sim.assets`, or its size.
size_t free_asset_index(const Simulation_Context& sim);

// Frees the asset's model (its region returns to the arena and the transformed vertices are
// laid out again), disposes a pending read and empties its entry in `sim.assets`, which it
// gives. nullptr does nothing and gives the size of the list.
size_t asset_release(Simulation_Context& sim, Asset* asset);

// Places a converted model's vertex block in the model buffer and the model among the
// transformed vertices; false, with the model not uploaded, when it has too many
// triangles (logged with `path`) or a buffer cannot be had.
bool upload_model(Simulation_Context& sim, Model& model, const std::vector<Model_Vertex>& block,
                  std::string_view path);

enum class Read_State { Pending, Converted, Failed };

// Takes up the asset's read once it has finished: a completed read is converted and its
// model uploaded; the resource is disposed either way. Failed when the read did not
// complete, the file is refused (logged with `path`) or the model could not be uploaded;
// then no model data remain and nothing of it is on the GPU.
Read_State asset_take_read(Simulation_Context& sim, Asset& asset, std::string_view path);

}  // namespace fumorant_simulator
