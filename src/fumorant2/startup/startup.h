#pragma once
// The start-up initialiser: gives the package-level tables and variables that must hold a
// value before the program's main procedure runs their start values, in one fixed order.
// The process entry calls it once, on the main thread, before anything reads a table.
//
// The order, as builders join it: the add-node categories; the process providers; the
// parameter tables of the light nodes; the node type lists and the simulator's program
// table; the overlay shapes; the number converters and the expression language's first
// built-in table; the plain package variables; the standard handles; the generic node
// descriptions and the simulation node types with their maps. Node type lists come before
// any pin description or builder that copies one. Tables that are constant data (the
// number converters, the process providers) need no step here.

#include <array>
#include <cstdint>

namespace fumorant2 {

// Orbit sensitivity of the viewport camera, in degrees, and its pan sensitivity.
extern double orbit_sensitivity_degrees;
extern double pan_sensitivity;
// The rectangle (x, y, width, height, UI pixels) into which the viewport image was last
// drawn, and the UI id of the panel that drew it.
extern std::array<int32_t, 4> viewport_rect;
extern uint64_t viewport_rect_id;

// A second call is a programming error: it is logged and changes nothing (it would undo
// what the configuration loader has set since).
void init_package_globals();

}  // namespace fumorant2
