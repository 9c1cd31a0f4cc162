#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The preview of a noise force: its component along the space diagonal, relative to the
// first octave's amplitude, mapped to grey.
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Rendering/noise_viewer_common.glinc"

void main() {
    vec3 p = preview_position(p9);
    float seed = preview_seed();
    uint octaves = uint(p1);
    float anim = time_in_seconds * p8;
    float frequency = 1.0, amplitude = p4;
    vec3 force = vec3(0.0);
    for (uint o = 0u; o < octaves; ++o) {
        force.x += amplitude * noise_in4D_out1D(vec4(frequency * p, seed + 1010.0 + anim));
        force.y += amplitude * noise_in4D_out1D(vec4(frequency * p, seed + 2020.0 + anim));
        force.z += amplitude * noise_in4D_out1D(vec4(frequency * p, seed + 3030.0 + anim));
        frequency *= p2;
        amplitude *= p3;
    }
    force += vec3(p5, p6, p7);
    vec3 relative = p4 == 0.0 ? vec3(0.0) : force / p4;
    store_grey((dot(relative, normalize(vec3(1.0))) + 1.0) * 0.5);
}
