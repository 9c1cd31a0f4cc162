#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Structure tensor of the colour image from Sobel derivatives: (u.u, v.v, u.v, 1).
#include "shaders/Rendering/Includes/postproc_filter.glinc"

vec3 at(ivec2 p, int dx, int dy) { return fetch_clamped(input_sampler, p + ivec2(dx, dy)).rgb; }

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec3 u = ((at(p, 1, -1) + 2.0 * at(p, 1, 0) + at(p, 1, 1)) - (at(p, -1, -1) + 2.0 * at(p, -1, 0) + at(p, -1, 1))) / 4.0;
    vec3 v = ((at(p, -1, 1) + 2.0 * at(p, 0, 1) + at(p, 1, 1)) - (at(p, -1, -1) + 2.0 * at(p, 0, -1) + at(p, 1, -1))) / 4.0;
    imageStore(out_image, p, vec4(dot(u, u), dot(v, v), dot(u, v), 1.0));
}
