#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// x = scale * b per texel.

layout(binding = 1) uniform sampler3D b_sampler;
layout(binding = 0) writeonly uniform image3D x_image;
uniform float scale;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    imageStore(x_image, i, vec4(scale * texelFetch(b_sampler, i, 0).x));
}
