#pragma once
// Keeps an Import node's camera, bone and mesh pins in step with the file it has just
// read: one camera pin per camera, renamed in place so links survive; bone and mesh pins
// follow their names and go when no bone or mesh of that name is left.

#include "fumorant2/nodes/import.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant2 {

// `model` is the asset's uploaded model or nullptr.
void sync_import_pins(nodes::Node_Import* node, const fumorant_simulator::Asset& asset,
                      const fumorant_simulator::Model* model);

}  // namespace fumorant2
