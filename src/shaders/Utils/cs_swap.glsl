#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Exchanges the contents of two volumes inside "size" where their chains cannot trade
// handles.
layout(binding = 0) uniform sampler3D a_sampler;
layout(binding = 1) uniform sampler3D b_sampler;
layout(binding = 0) writeonly uniform image3D a_image;
layout(binding = 1) writeonly uniform image3D b_image;
uniform ivec3 size;

void main() {
    ivec3 idx = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(idx, size))) return;
    vec4 a = texelFetch(a_sampler, idx, 0);
    vec4 b = texelFetch(b_sampler, idx, 0);
    imageStore(a_image, idx, b);
    imageStore(b_image, idx, a);
}
