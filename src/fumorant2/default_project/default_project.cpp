/*
 * Gives the first embedded project record's bytes as the default project.
 */
#include "fumorant2/default_project/default_project.h"

namespace fumorant2 {

extern const Embedded_Project embedded_default_project[];

std::span<const uint8_t> default_project_bytes() { return embedded_default_project[0].bytes; }

}  // namespace fumorant2
