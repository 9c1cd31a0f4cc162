#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Blends two loop states.
layout(binding = 0) uniform sampler3D a_sampler;
layout(binding = 1) uniform sampler3D b_sampler;
layout(binding = 0) writeonly uniform image3D out_image;
uniform float blend;

void main() {
    ivec3 idx = ivec3(gl_GlobalInvocationID);
    imageStore(out_image, idx, mix(texelFetch(a_sampler, idx, 0), texelFetch(b_sampler, idx, 0), blend));
}
