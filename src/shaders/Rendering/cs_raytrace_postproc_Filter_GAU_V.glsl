#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Gaussian blur along y over 2 sigma each side, normalised by its weights. A sigma of
// 0 has no width: the image passes unchanged.
#include "shaders/Rendering/Includes/postproc_filter.glinc"

uniform float sigma;
uniform bool force_alpha_one;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec4 c = texelFetch(input_sampler, p, 0);
    if (sigma > 0.0) {
        int h = int(ceil(2.0 * sigma));
        vec4 sum = vec4(0.0);
        float weight = 0.0;
        for (int d = -h; d <= h; ++d) {
            float w = exp(-float(d * d) / (2.0 * sigma * sigma));
            sum += w * fetch_clamped(input_sampler, p + ivec2(0, d));
            weight += w;
        }
        c = sum / weight;
    }
    if (force_alpha_one) c.a = 1.0;
    imageStore(out_image, p, c);
}
