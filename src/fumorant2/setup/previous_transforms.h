#pragma once
// Moving objects get their velocity from where they were one (and two) frames before.
// Called once per rendered frame, right after the setup, so the next setup sees this
// frame's transforms as the previous ones.

#include "graph/node.h"

namespace fumorant2 {

// Shifts the transform history of every node in the root graph (subgraphs keep theirs).
void store_previous_transforms(graph::Context& root);

}  // namespace fumorant2
