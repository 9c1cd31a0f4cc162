#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Line-integral convolution of the image along the flow map.
#include "shaders/Rendering/Includes/postproc_filter.glinc"
#include "shaders/Rendering/Includes/flow_integration.glinc"

uniform float sigma;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    imageStore(out_image, p, flow_convolve(vec2(p) / source_size(), sigma));
}
