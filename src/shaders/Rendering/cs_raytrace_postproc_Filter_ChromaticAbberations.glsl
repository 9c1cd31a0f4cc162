#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Lens-like colour fringes: samples along a growing barrel distortion, each weighted by a
// spectral colour, normalised per channel.
#include "shaders/Rendering/Includes/postproc_filter.glinc"

uniform float chromatic_abb_distort;
uniform int chromatic_abb_iterations;

// Held to what keeps one dispatch short; the Scene node's bounds end at 100.
const int MAX_ITERATIONS = 128;

vec2 barrel(vec2 c, float k) {
    vec2 d = c - 0.5;
    return d * mix(1.0, 0.96, chromatic_abb_distort) + 0.5 + d * dot(d, d) * k;
}

vec4 spectral_weight(float t) {
    float lo = t <= 0.5 ? 1.0 : 0.0;
    float r = clamp((t - 1.0 / 6.0) / (5.0 / 6.0 - 1.0 / 6.0), 0.0, 1.0);
    float v = clamp(1.0 - abs(2.0 * r - 1.0), 0.0, 1.0);
    return pow(vec4(lo, 1.0, 1.0 - lo, 1.0) * vec4(1.0 - v, v, 1.0 - v, 1.0), vec4(1.0 / 2.2));
}

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec2 uv = (vec2(p) + 0.5) / source_size();
    // Fewer than one sample would average nothing.
    int n = clamp(chromatic_abb_iterations, 1, MAX_ITERATIONS);
    vec4 sum = vec4(0.0);
    vec4 weight = vec4(0.0);
    for (int i = 0; i < n; ++i) {
        float t = float(i) / float(n);
        vec4 w = spectral_weight(t);
        sum += w * texture(input_sampler, barrel(uv, 0.25 * chromatic_abb_distort * t));
        weight += w;
    }
    // With one or two samples the spectrum misses a channel; that channel keeps the image.
    vec4 plain = texture(input_sampler, uv);
    imageStore(out_image, p, mix(plain, sum / max(weight, vec4(1.0e-30)), greaterThan(weight, vec4(0.0))));
}
