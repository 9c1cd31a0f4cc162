#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The seven-tap bloom blur along y; the weights sum to one. Taps past the edge
// repeat the edge texel.
#include "shaders/Common/unroll.glinc"

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D out_image;

const float weights[7] = float[7](0.0205, 0.0855, 0.232, 0.324, 0.232, 0.0855, 0.0205);

#define TAP(i) sum += weights[i] * texelFetch(input_sampler, clamp(p + ivec2(0, i - 3), ivec2(0), last), 0);

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, imageSize(out_image)))) return;
    ivec2 last = textureSize(input_sampler, 0) - 1;
    vec4 sum = vec4(0.0);
    PP_REPEAT(7, TAP)
    imageStore(out_image, p, sum);
}
