#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The sharpened difference of Gaussians across the flow, first half of the XDoG edges.
#include "shaders/Rendering/Includes/postproc_filter.glinc"
#include "shaders/Rendering/Includes/dog_across_flow.glinc"

uniform float sigma;
uniform float k;
uniform float p;

void main() {
    ivec2 px;
    if (!output_pixel(px)) return;
    vec2 uv = vec2(px) / source_size();
    vec2 g = gaussians_across_flow(px, uv, sigma, sigma * k, 2.0 * sigma);
    float v = 100.0 * ((1.0 + p) * g.x - p * g.y);
    imageStore(out_image, px, vec4(vec3(v), texture(input_sampler, uv).a));
}
