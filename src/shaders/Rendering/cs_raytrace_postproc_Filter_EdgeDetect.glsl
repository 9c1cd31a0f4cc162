#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Edges of the colour or of the alpha (Sobel or Frei-Chen), drawn in a colour over the
// image faded by "edge_detect_base".
#include "shaders/Common/enums.glinc"
#include "shaders/Rendering/Includes/postproc_filter.glinc"

uniform vec3 edge_detect_color;
uniform float edge_detect_ramp;
uniform int edge_detect_style;
uniform float edge_detect_base;

const float r2 = 1.4142135623730951;

// The nine Frei-Chen masks, four edge masks first; each mask's first three values are
// column x - 1 (rows y - 1 to y + 1). Transposing a mask at most flips its sign, so the
// squared projections do not depend on that order.
const mat3 frei_chen[9] = mat3[9](
    mat3(1, 0, -1, r2, 0, -r2, 1, 0, -1) / (2.0 * r2),
    mat3(1, r2, 1, 0, 0, 0, -1, -r2, -1) / (2.0 * r2),
    mat3(0, 1, -r2, -1, 0, 1, r2, -1, 0) / (2.0 * r2),
    mat3(r2, -1, 0, -1, 0, 1, 0, 1, -r2) / (2.0 * r2),
    mat3(0, -1, 0, 1, 0, 1, 0, -1, 0) / 2.0,
    mat3(-1, 0, 1, 0, 0, 0, 1, 0, -1) / 2.0,
    mat3(1, -2, 1, -2, 4, -2, 1, -2, 1) / 6.0,
    mat3(-2, 1, -2, 1, 4, 1, -2, 1, -2) / 6.0,
    mat3(1, 1, 1, 1, 1, 1, 1, 1, 1) / 3.0);

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    bool alpha = (edge_detect_style & 1) == 1;
    mat3 I;  // I[column][row]: column = dx + 1, row = dy + 1
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            vec4 c = fetch_clamped(input_sampler, p + ivec2(dx, dy));
            I[dx + 1][dy + 1] = alpha ? abs(c.a) : length(c.rgb);
        }
    float f;
    if (edge_detect_style < FREI_CHEN_COLOR) {
        float gx = (I[0][0] + 2.0 * I[0][1] + I[0][2]) - (I[2][0] + 2.0 * I[2][1] + I[2][2]);
        float gy = (I[0][0] + 2.0 * I[1][0] + I[2][0]) - (I[0][2] + 2.0 * I[1][2] + I[2][2]);
        f = sqrt(gx * gx + gy * gy);
        f = f / max(0.01, 1.0 + f);
    } else {
        float M = 0.0, S = 0.0;
        for (int k = 0; k < 9; ++k) {
            mat3 g = frei_chen[k];
            float projection = dot(g[0], I[0]) + dot(g[1], I[1]) + dot(g[2], I[2]);
            float energy = projection * projection;
            if (k < 4) M += energy;
            S += energy;
        }
        // A flat black neighbourhood has no energy at all: no edge.
        f = S > 0.0 ? sqrt(M / S) : 0.0;
    }
    f = pow(f, edge_detect_ramp);
    vec4 centre = texelFetch(input_sampler, p, 0);
    imageStore(out_image, p, vec4(mix(centre.rgb * edge_detect_base, edge_detect_color, f), centre.a));
}
