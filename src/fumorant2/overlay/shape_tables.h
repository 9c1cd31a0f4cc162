#pragma once
// The fixed vertex tables the gizmo meshes are built from: the cube [-1, 1]³ as triangles,
// and the square at z = -1 in both windings. Every coordinate is ±1, so
// their single-precision copies are exact.

#include <array>

namespace overlay {

using Table_Vertex = std::array<double, 4>;

// Twelve triangles, counter-clockwise seen from outside; faces z = -1, y = +1, x = +1,
// y = -1, x = -1, z = +1.
inline constexpr std::array<Table_Vertex, 36> cube_triangles = {{
    {-1, 1, -1, 1}, {1, -1, -1, 1}, {-1, -1, -1, 1}, {-1, 1, -1, 1}, {1, 1, -1, 1}, {1, -1, -1, 1},
    {1, 1, 1, 1},   {-1, 1, -1, 1}, {-1, 1, 1, 1},   {1, 1, -1, 1},  {-1, 1, -1, 1}, {1, 1, 1, 1},
    {1, -1, 1, 1},  {1, 1, -1, 1},  {1, 1, 1, 1},    {1, -1, -1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1},
    {-1, -1, 1, 1}, {1, -1, -1, 1}, {1, -1, 1, 1},   {-1, -1, -1, 1}, {1, -1, -1, 1}, {-1, -1, 1, 1},
    {-1, 1, 1, 1},  {-1, -1, -1, 1}, {-1, -1, 1, 1}, {-1, 1, -1, 1}, {-1, -1, -1, 1}, {-1, 1, 1, 1},
    {1, -1, 1, 1},  {-1, 1, 1, 1},  {-1, -1, 1, 1},  {1, 1, 1, 1},   {-1, 1, 1, 1},  {1, -1, 1, 1},
}};

// The square at z = -1, front to -z: the cube's first two triangles.
inline constexpr std::array<Table_Vertex, 6> plane_triangles = {{
    {-1, 1, -1, 1}, {1, -1, -1, 1}, {-1, -1, -1, 1}, {-1, 1, -1, 1}, {1, 1, -1, 1}, {1, -1, -1, 1},
}};

// The same square, front to +z.
inline constexpr std::array<Table_Vertex, 6> plane_flipped_triangles = {{
    {-1, -1, -1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}, {1, -1, -1, 1}, {1, 1, -1, 1}, {-1, 1, -1, 1},
}};

}  // namespace overlay
