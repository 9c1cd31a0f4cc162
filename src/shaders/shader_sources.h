#pragma once
// The GLSL texts built into the program: every file under src/shaders, named by its path
// from the source tree's src folder ("shaders/Common/math.glinc"), bytes as written.

#include <span>
#include <string_view>

namespace shaders {

struct Shader_Source {
    std::string_view name;
    std::string_view bytes;
};

// Sorted by name; names are unique.
std::span<const Shader_Source> shader_source_table();

}  // namespace shaders
