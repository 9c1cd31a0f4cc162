#pragma once
// The inspector's rows of the exporting nodes: the output path and "Export Now" of the
// Render, Export: VDB and Export: Particles nodes, and the Render node's capture mapping
// and flipbook grid.

#include <span>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

// The rows by node type and tag, for the dispatch table.
std::span<const Node_Tag_Row> export_tag_rows();

}  // namespace fumorant2
