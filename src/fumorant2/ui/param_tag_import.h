#pragma once
// The inspector's special rows of the Import node: the file and its import status, the
// animation and its playback position, the bone and mesh pins, the four masks, and the
// placement helpers.

#include <span>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

// The rows by node type and tag, for the dispatch table.
std::span<const Node_Tag_Row> import_tag_rows();

}  // namespace fumorant2
