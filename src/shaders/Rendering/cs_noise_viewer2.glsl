#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The preview of a noise whose octaves are reshaped by curves: each octave scales the
// running value by 1 plus its reshaped contribution (curve row 8 + r), and the final
// curve (row 2r) maps the product to grey.
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Rendering/noise_viewer_common.glinc"

layout(binding = 0) uniform sampler1DArray curves_texture;

float curve(float x, int row) { return texture(curves_texture, vec2(clamp(x, 0.0, 1.0), float(row))).r; }

void main() {
    int r = int(p8);
    vec3 p = preview_position(p7);
    float seed = preview_seed();
    uint octaves = uint(p1);
    float anim = time_in_seconds * p6;
    float frequency = 1.0, amplitude = p4, phase = 1.0, d = 1.0;
    for (uint o = 0u; o < octaves; ++o) {
        p = NOISE_OCTAVE_ROTATION * p;
        float n = noise_in4D_out1D(vec4(frequency * p, seed + anim * phase));
        n = (2.0 * curve((n + 1.0) * 0.5, 8 + r) - 1.0) * amplitude;
        d *= 1.0 + n;
        frequency *= p2;
        amplitude *= p3;
        phase -= 0.01;
        p += vec3(10.0, -8.0, 6.0);
    }
    store_grey(curve(d * 0.5, 2 * r));
}
