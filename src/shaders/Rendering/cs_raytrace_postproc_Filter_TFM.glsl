#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Flow map from the smoothed structure tensor (E, G, F): the minor eigenvector as the
// tangent, its angle and the anisotropy.
#include "shaders/Rendering/Includes/postproc_filter.glinc"

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec3 g = texelFetch(input_sampler, p, 0).rgb;
    float E = g.r, G = g.g, F = g.b;
    float root = sqrt((G - E) * (G - E) + 4.0 * F * F);
    float l1 = (E + G + root) / 2.0;
    float l2 = (E + G - root) / 2.0;
    vec2 t = vec2(l1 - E, -F);
    t = length(t) > 0.0 ? normalize(t) : vec2(0.0, 1.0);
    float phi = atan(t.y, t.x);
    float A = l1 + l2 > 0.0 ? (l1 - l2) / (l1 + l2) : 0.0;
    imageStore(out_image, p, vec4(t, phi, A));
}
