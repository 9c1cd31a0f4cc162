#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The preview of a noise shape: the summed octaves as grey levels, or (p9 = 1) the
// shape they enclose.
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Rendering/noise_viewer_common.glinc"

void main() {
    vec3 p = preview_position(p7);
    float seed = preview_seed();
    uint octaves = uint(p1);
    float anim = time_in_seconds * p6;
    float frequency = 1.0, amplitude = p4, phase = 1.0, d = 0.0;
    for (uint o = 0u; o < octaves; ++o) {
        p = NOISE_OCTAVE_ROTATION * p;
        d += amplitude * noise_in4D_out1D(vec4(frequency * p, seed + anim * phase));
        frequency *= p2;
        amplitude *= p3;
        phase -= 0.01;
    }
    d += p5;
    float t = clamp((d - 0.03) / -0.06, 0.0, 1.0);
    float s = t * t * (3.0 - 2.0 * t);
    store_grey(mix(clamp((1.0 + d) * 0.5, 0.0, 1.0), s, p9));
}
