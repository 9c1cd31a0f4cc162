#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The difference of Gaussians across the flow, first half of the FDoG edges.
#include "shaders/Rendering/Includes/postproc_filter.glinc"
#include "shaders/Rendering/Includes/dog_across_flow.glinc"

uniform float sigma_e;
uniform float sigma_r;
uniform float tau;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec2 uv = vec2(p) / source_size();
    vec2 g = gaussians_across_flow(p, uv, sigma_e, sigma_r, 2.0 * sigma_r);
    float v = 100.0 * (g.x - tau * g.y);
    imageStore(out_image, p, vec4(vec3(v), texture(input_sampler, uv).a));
}
