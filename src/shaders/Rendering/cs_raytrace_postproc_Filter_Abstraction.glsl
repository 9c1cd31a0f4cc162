#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

// The abstraction look: the anisotropic Kuwahara image (unit 0) darkened by the edges
// (unit 1).
#include "shaders/Rendering/Includes/postproc_filter.glinc"

layout(binding = 1) uniform sampler2D edges_sampler;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec4 akf = texelFetch(input_sampler, p, 0);
    float edge = texelFetch(edges_sampler, p, 0).r;
    imageStore(out_image, p, vec4(akf.rgb * edge, akf.a));
}
