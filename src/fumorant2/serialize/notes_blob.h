#pragma once
// The notes of a graph as a blob in the tagged binary format: an array of objects
// {"text", "pos" 2 x f64, "size" 2 x f64}.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graph/node.h"

namespace serialize {

// Positions are written minus the origin.
std::vector<uint8_t> notes_blob(std::span<const graph::Note* const> notes, std::array<double, 2> origin);

// New notes from a blob, in stored order; keys a note object does not know are skipped. A
// malformed blob stops the reading with a log line and keeps the notes read before it.
std::vector<graph::Note*> load_notes(std::span<const uint8_t> blob);

}  // namespace serialize
