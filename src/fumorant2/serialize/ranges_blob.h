#pragma once
// The per-parameter ranges of randomization and modulation bounds as a blob in the tagged
// binary format: an array of objects {"name": parameter name, "ranges": array of one
// 2 x f64 per component}.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "binser/binser.h"
#include "graph/node.h"

namespace serialize {

using Parameter_Ranges = std::array<graph::Min_Max_Float, 4>;

// One object of the blob.
void write_parameter_ranges(binser::Writer& writer, graph::Node* node, int64_t index, const Parameter_Ranges& ranges);

// The whole blob of a map, its parameters in index order.
std::vector<uint8_t> ranges_blob(graph::Node* node, const std::unordered_map<int64_t, Parameter_Ranges>& map);

// One object whose Object value (of that level) has just been read. The id is -1 when the
// name is unknown; ranges beyond the fourth are skipped, missing ones stay zero. Nothing
// when the object is malformed (a name that is not a string, ranges that are not 2 x f64).
struct Read_Ranges {
    int64_t id = -1;
    Parameter_Ranges ranges{};
};
std::optional<Read_Ranges> read_parameter_ranges(binser::Reader& reader, int64_t level, graph::Node* node);

// Fills the map from a blob; a malformed blob stops the reading with a log line and keeps
// what was read before it.
void read_ranges_blob(std::span<const uint8_t> blob, graph::Node* node,
                      std::unordered_map<int64_t, Parameter_Ranges>& map);

}  // namespace serialize
