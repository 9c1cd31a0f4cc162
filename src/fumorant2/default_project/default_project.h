#pragma once
// The built-in default project that a new project opens when no template is configured.

#include <cstdint>
#include <span>
#include <string_view>

namespace fumorant2 {

std::span<const uint8_t> default_project_bytes();

// The embedded file's record.
struct Embedded_Project {
    std::string_view name;
    std::span<const uint8_t> bytes;
};

}  // namespace fumorant2
