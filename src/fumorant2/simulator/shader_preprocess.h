#pragma once
// The simulator's own small GLSL preprocessor. It finds a source by name among the
// built-in texts, substitutes the program's integer constants, expands "#include" lines
// once per stage, and reads the compute work-group size out of the local-size layout
// line. Everything else (#define, #if, #version) is left to the driver.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "shaders/shader_sources.h"

namespace fumorant_simulator {

// Where sources come from. A file of the same name under `override_directory` replaces
// a built-in text; the table still decides which names exist. The override is a
// developer's tool, off unless the environment variable FUMORANT_SHADER_OVERRIDE is set.
struct Shader_Library {
    std::span<const shaders::Shader_Source> sources;
    std::string override_directory;  // empty: no override
};

// The built-in texts, with the working directory as override when the variable is set.
const Shader_Library& builtin_shader_library();

struct Local_Size {
    int32_t x = 1;
    int32_t y = 1;
    int32_t z = 1;
};

// Every include name expanded anywhere in one stage's include tree.
using Include_Set = std::unordered_set<std::string>;

struct Preprocessed {
    std::string text;
    bool ok = false;
};

// "COOL_COMPILE_TIME_CONSTANT<i>" is replaced by consts[i], in the file and in every
// include. Errors are logged ("Source %s not found", "Malformed include",
// "Malformed local_size"); an unparsable local-size number fails without a message.
Preprocessed shader_preprocess(const Shader_Library& library, std::string_view name,
                               std::span<const int64_t> consts, Include_Set& includes,
                               Local_Size& local_size);

}  // namespace fumorant_simulator
