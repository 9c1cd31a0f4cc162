#pragma once
// The overlay's GPU programs, one slot each in a fixed order. Their sources are built-in
// texts whose "#include" lines the simulator's preprocessor expands.

#include <cstddef>
#include <memory>
#include <string>

#include "fumorant2/shader/render_program.h"

namespace fumorant_simulator {
struct Shader_Library;
}

namespace overlay {

struct Context;

enum class Overlay_Program : size_t {
    Move,
    Rotate,
    Scale,
    Manipdot,
    Point_Light,
    Dir_Light,
    Ambient_Light,
    Spot_Light,
    Point_Force,
    Line_Force,
    Torus_Force,
    Vector_Force,
    Vector_Force_Arrow,
    Vector_Force_2d,
    Vector_Force_3d,
    Bbox,
    Shape
};
inline constexpr size_t OVERLAY_PROGRAM_COUNT = 17;

// The expanded text of a built-in source; empty when it or an include is missing.
std::string expanded_overlay_source(const char* name);
std::string expanded_overlay_source(const fumorant_simulator::Shader_Library& library, const char* name);

// Builds every program whose sources exist; the others stay empty until their drawing
// comes. What could not be built, or empty.
std::string create_overlay_programs(Context& overlay);
void destroy_overlay_programs(Context& overlay);

// The programs hot-reloaded before each pass.
void update_overlay_programs(Context& overlay);

// Under the shader override, the programs whose sources have includes (and so no file of
// their own to watch) are expanded again from `library` as start-up expands them, and
// rebuilt when their text changed.
void reload_expanded_programs(Context& overlay, const fumorant_simulator::Shader_Library& library);

}  // namespace overlay
