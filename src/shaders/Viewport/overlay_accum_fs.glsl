#version 440 core
// Adds a quarter of one overlay pass; four passes average into the accumulation target.
// pixel_ratio maps the drawn viewport area onto the part of the pass texture it covers.

in vec2 v_uv;
layout(location = 0) out vec4 o_color;

layout(binding = 0) uniform sampler2D overlay_sampler;
uniform vec2 pixel_ratio;

void main() {
    const ivec2 texel = ivec2(v_uv * vec2(textureSize(overlay_sampler, 0)) * pixel_ratio);
    o_color = 0.25 * texelFetch(overlay_sampler, texel, 0);
}
