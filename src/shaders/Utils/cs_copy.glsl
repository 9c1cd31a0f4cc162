#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Copies an image texel for texel; the dispatch covers the destination.
layout(binding = 0) uniform sampler2D x_sampler;
layout(binding = 0) writeonly uniform image2D out_image;
uniform ivec2 size;

void main() {
    ivec2 idx = ivec2(gl_GlobalInvocationID.xy);
    imageStore(out_image, idx, texelFetch(x_sampler, idx, 0));
}
