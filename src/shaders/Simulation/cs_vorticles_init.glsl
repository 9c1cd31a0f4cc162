#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Empties every slot with an age of 1, so that all of them respawn at the next update.
#include "shaders/Common/vorticles.glinc"

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(vorticles.length())) return;
    vorticles[i] = Vorticle(vec3(0.0), 0.0, vec3(0.0), 0.0, -1.0, 1.0, 0.0, 0.0);
}
