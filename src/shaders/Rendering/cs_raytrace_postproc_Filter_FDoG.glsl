#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// FDoG edges: the cross-flow difference smoothed along the flow, then a smooth step.
#include "shaders/Rendering/Includes/postproc_filter.glinc"
#include "shaders/Rendering/Includes/flow_integration.glinc"

uniform float sigma_m;
uniform float phi;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec2 H = flow_convolve(vec2(p) / source_size(), sigma_m).ra;
    float edge = H.x > 0.0 ? 1.0 : 2.0 * smoothstep(-2.0, 2.0, phi * H.x);
    imageStore(out_image, p, vec4(vec3(edge * H.y), H.y));
}
