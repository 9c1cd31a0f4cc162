#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Copies particle records between pools. A particle is 96 bytes; the copy moves its
// words without reading them, so it does not depend on the record's fields.
struct Particle_Words {
    uvec4 words[6];
};

layout(std430, binding = 0) readonly buffer Part_From { Particle_Words part_from[]; };
layout(std430, binding = 1) writeonly buffer Part_To { Particle_Words part_to[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(part_from.length()) || i >= uint(part_to.length())) return;
    part_to[i] = part_from[i];
}
