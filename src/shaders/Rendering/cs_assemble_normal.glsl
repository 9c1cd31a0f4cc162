#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;

// A tangent-space normal map from the smoke lit along the six camera axes: each axis
// leans the flat normal (0.5, 0.5, 1) towards its brighter side.

layout(binding = 0) uniform sampler2D light_sampler_right;
layout(binding = 1) uniform sampler2D light_sampler_left;
layout(binding = 2) uniform sampler2D light_sampler_up;
layout(binding = 3) uniform sampler2D light_sampler_down;
layout(binding = 4) uniform sampler2D light_sampler_forward;
layout(binding = 5) uniform sampler2D light_sampler_back;
layout(binding = 0) writeonly uniform image2D output_image;

uniform float normal_intensity;
uniform bool normal_normalize;

float half_clamped(float v) {
    return clamp(v / 2.0, 0.0, 1.0);
}

void main() {
    ivec2 index = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(index, imageSize(output_image)))) return;
    float right = texelFetch(light_sampler_right, index, 0).r;
    float left = texelFetch(light_sampler_left, index, 0).r;
    float up = texelFetch(light_sampler_up, index, 0).r;
    float down = texelFetch(light_sampler_down, index, 0).r;
    float forward = texelFetch(light_sampler_forward, index, 0).r;
    float back = texelFetch(light_sampler_back, index, 0).r;
    float m = max(max(max(right, left), max(up, down)), max(forward, back));
    vec3 n = vec3(0.5 + half_clamped(right) - half_clamped(left), 0.5 + half_clamped(up) - half_clamped(down),
                  0.5 + half_clamped(forward));
    vec3 colour = mix(vec3(0.5, 0.5, 1.0), n, clamp(m, 0.0, 1.0) * normal_intensity);
    if (normal_normalize) {
        vec2 xy = 2.0 * colour.xy - 1.0;
        colour.b = 0.5 + 0.5 * sqrt(1.0 - clamp(dot(xy, xy), 0.0, 1.0));
    }
    imageStore(output_image, index, vec4(colour, 1.0));
}
