#pragma once
// An imported scene turned into the records of an asset and its model. Files are outside
// data: a mesh whose index list names a vertex it does not have, whose attribute lists are
// shorter than its positions, or whose skin names a bone the skeleton lacks is refused, so
// no index that reaches the GPU or a CPU list can fall outside it.

#include <string>
#include <vector>

#include "assetry/scene_records.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant_simulator {

// The scene's takes and cameras, copied into the asset.
void convert_scene_records(const assetry::FBX_Scene& scene, Asset& asset);

// The first fault of the model's meshes, naming the mesh; empty for a sound model.
std::string model_fault(const assetry::FBX_Model& source);

// The meshes, bounds and skeleton of a sound model (see model_fault) into `model`, giving
// the vertex block: each mesh's vertices in order, a vertex-animated mesh's three times.
std::vector<Model_Vertex> convert_model(const assetry::FBX_Model& source, Model& model);

}  // namespace fumorant_simulator
