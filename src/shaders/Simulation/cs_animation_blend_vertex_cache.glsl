#version 460 core
layout(local_size_x = 256) in;

// Moves each vertex of the current vertex-cache frame towards the next frame by the
// subframe; only positions blend.

#include "shaders/Simulation/Includes/model_vertex.glinc"

layout(std430, binding = 0) buffer Current { Model_Vertex current[]; };
layout(std430, binding = 1) readonly buffer Next { Model_Vertex next[]; };
uniform uint n_verts;
uniform float subframe;

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= n_verts) return;
    current[i].position = mix(current[i].position, next[i].position, subframe);
}
