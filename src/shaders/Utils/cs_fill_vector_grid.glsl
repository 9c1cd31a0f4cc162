#version 460 core
layout(local_size_x = 64) in;

// Fills the arrow buffer with the field shown at each cell of the grid: the simulated
// velocity for the Simulation node (force type 2), the loaded vectors for a Vector Field
// (force type 0). Cells past the grid, and the other force types, hold no arrow.
#include "shaders/Utils/vector_grid.glinc"

layout(binding = 0) uniform sampler3D vector_field_sampler;
layout(binding = 9) uniform sampler3D velocity_sampler;

uniform int mode;  // 1: one plane across `axis`
uniform int axis;
uniform float offset;  // of the plane from the volume's centre, in world units
uniform float voxel_size;
uniform ivec3 volume_size;
uniform int force_type;
uniform ivec3 grid_size;

void main() {
    const int i = int(gl_GlobalInvocationID.x);
    if (i >= cells.length()) return;
    const ivec3 g = max(grid_size, ivec3(1));
    vec4 v = vec4(0.0);
    if (all(greaterThan(grid_size, ivec3(0))) && i < g.x * g.y * g.z) {
        const ivec3 c = ivec3(i % g.x, (i / g.x) % g.y, i / (g.x * g.y));
        vec3 uvw = (vec3(c) + 0.5) / vec3(g);
        if (mode == 1 && axis >= 0 && axis <= 2)
            uvw[axis] = clamp(0.5 + offset / (voxel_size * float(max(volume_size[axis], 1))), 0.0, 1.0);
        if (force_type == 2) v.xyz = texture(velocity_sampler, uvw).xyz;
        if (force_type == 0) v.xyz = texture(vector_field_sampler, uvw).xyz;
    }
    cells[i].vector = vec4(v.xyz, length(v.xyz));
    cells[i].reduced = 0.0;
}
