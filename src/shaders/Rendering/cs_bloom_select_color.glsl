#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
#include "shaders/Common/spread_groups.glinc"

// One bloom level from the 2 x 2 blocks of the level above. Level 0 averages only the
// two pixels of each block that checkerboard rendering ray-marched this frame. Levels
// held at 4 texels are wider than half their source: reads stay inside the source.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D out_image;

uniform int level;
uniform int frame_oddness;

vec4 fetch_clamped(ivec2 q) {
    return texelFetch(input_sampler, clamp(q, ivec2(0), textureSize(input_sampler, 0) - 1), 0);
}

void main() {
    ivec2 p = ivec2(spread_global_invocation_id().xy);
    if (any(greaterThanEqual(p, imageSize(out_image)))) return;
    ivec2 b = 2 * p;
    vec4 diagonal = fetch_clamped(b) + fetch_clamped(b + ivec2(1, 1));
    vec4 anti = fetch_clamped(b + ivec2(1, 0)) + fetch_clamped(b + ivec2(0, 1));
    vec4 c;
    if (level == 0) {
        float o = float(frame_oddness);
        c = 0.5 * ((1.0 - o) * diagonal + o * anti);
    } else {
        c = 0.25 * (diagonal + anti);
    }
    imageStore(out_image, p, c);
}
