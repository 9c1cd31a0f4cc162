#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Kuwahara filter: the mean of the least varied of four overlapping quadrants that meet at
// the pixel, blended over the image by "kuwahara_intensity".
#include "shaders/Rendering/Includes/postproc_filter.glinc"

uniform float kuwahara_intensity;
uniform float kuwahara_radius;

// Held to what keeps one dispatch short; the Scene node's bounds end at 25.
const int MAX_RADIUS = 32;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    int r = int(clamp(floor(kuwahara_radius), 1.0, float(MAX_RADIUS)));
    const ivec2 corners[4] = ivec2[4](ivec2(-1, -1), ivec2(0, -1), ivec2(0, 0), ivec2(-1, 0));
    vec4 centre = texelFetch(input_sampler, p, 0);
    vec3 result = centre.rgb;
    float least = 100.0;
    float n = float((r + 1) * (r + 1));
    for (int k = 0; k < 4; ++k) {
        ivec2 origin = p + corners[k] * r;
        vec3 m = vec3(0.0), m2 = vec3(0.0);
        for (int j = 0; j <= r; ++j)
            for (int i = 0; i <= r; ++i) {
                vec3 c = clamp(fetch_clamped(input_sampler, origin + ivec2(i, j)).rgb, 0.0, 10.0);
                m += c;
                m2 += c * c;
            }
        m /= n;
        vec3 variance = abs(m2 / n - m * m);
        float total = variance.r + variance.g + variance.b;
        if (total < least) {
            least = total;
            result = m;
        }
    }
    imageStore(out_image, p, vec4(mix(centre.rgb, result, kuwahara_intensity), centre.a));
}
