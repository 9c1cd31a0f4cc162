#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Adds this projection iteration's pressure to the step's sum.

layout(binding = 0) uniform sampler3D accumulate_sampler;
layout(binding = 1) uniform sampler3D pressure_sampler;
layout(binding = 0) writeonly uniform image3D accumulate_image;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    imageStore(accumulate_image, i, texelFetch(accumulate_sampler, i, 0) + texelFetch(pressure_sampler, i, 0));
}
