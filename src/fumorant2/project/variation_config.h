#pragma once
// The variation exporter's configuration as the exporter's own bytes, saved with every
// project and replaced by every load, until the exporter itself keeps it.

#include <cstdint>
#include <vector>

namespace fumorant2 {

extern std::vector<uint8_t> variation_export_config;

}  // namespace fumorant2
