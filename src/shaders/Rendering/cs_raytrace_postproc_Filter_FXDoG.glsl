#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// XDoG edges: the cross-flow difference smoothed along the flow, then a soft threshold.
#include "shaders/Rendering/Includes/postproc_filter.glinc"
#include "shaders/Rendering/Includes/flow_integration.glinc"

uniform float sigma_m;
uniform float phi;
uniform float epsilon;

// Beyond |x| = 20 tanh is +-1 in single precision; the clamp keeps e^x finite.
float soft_tanh(float x) {
    x = clamp(x, -20.0, 20.0);
    float e = exp(x);
    return (e - 1.0 / e) / (e + 1.0 / e);
}

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec2 H = flow_convolve(vec2(p) / source_size(), sigma_m).ra;
    float edge = H.x > epsilon ? 1.0 : 1.0 + soft_tanh(phi * (H.x - epsilon));
    imageStore(out_image, p, vec4(vec3(edge), H.y));
}
