#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Anisotropic Kuwahara filter: eight sectors of an ellipse shaped by the flow map (unit 1),
// weighted by the sector kernel texture (unit 2, red channel, looked up for every sector
// by rotating the offset); sectors with little variance dominate.
#include "shaders/Rendering/Includes/postproc_filter.glinc"

layout(binding = 1) uniform sampler2D flow_sampler;
layout(binding = 2) uniform sampler2D kernel_sampler;

uniform float radius;
uniform float q;
uniform float alpha;

const int sectors = 8;
const float sector_angle = 6.283185307179586 / 8.0;

void main() {
    ivec2 p;
    if (!output_pixel(p)) return;
    vec2 size = source_size();
    vec2 uv = vec2(p) / size;
    vec4 flow = texelFetch(flow_sampler, p, 0);
    float phi = flow.z;
    float A = flow.w;
    // Full anisotropy makes alpha 0: where the flow is isotropic too (A = 0) the ellipse
    // would be 0/0; the floor keeps it a circle there and changes nothing else.
    float al = max(alpha, 1.0e-6);
    float a = radius * clamp((al + A) / al, 0.1, 2.0);
    float b = radius * clamp(al / (al + A), 0.1, 2.0);
    float cos_phi = cos(phi), sin_phi = sin(phi);
    mat2 R = mat2(cos_phi, -sin_phi, sin_phi, cos_phi);
    mat2 SR = mat2(0.5 / a, 0.0, 0.0, 0.5 / b) * R;
    mat2 X = mat2(cos(sector_angle), sin(sector_angle), -sin(sector_angle), cos(sector_angle));

    vec4 m[sectors];
    vec3 s[sectors];
    float n[sectors];
    for (int k = 0; k < sectors; ++k) {
        m[k] = vec4(0.0);
        s[k] = vec3(0.0);
        n[k] = 0.0;
    }
    for (int j = -6; j <= 6; ++j)
        for (int i = -6; i <= 6; ++i) {
            vec2 v = SR * vec2(i, j);
            if (dot(v, v) > 0.25) continue;
            vec4 c = texture(input_sampler, uv + vec2(i, j) / size);
            for (int k = 0; k < sectors; ++k) {
                float w = texture(kernel_sampler, vec2(0.5) + v).r;
                m[k] += w * c;
                s[k] += w * c.rgb * c.rgb;
                n[k] += w;
                v = v * X;
            }
        }

    vec4 sum = vec4(0.0);
    float weight = 0.0;
    for (int k = 0; k < sectors; ++k) {
        // A sector that no sample reached has no mean; it takes no part.
        if (n[k] <= 0.0) continue;
        vec4 mean = m[k] / n[k];
        vec3 variance = abs(s[k] / n[k] - mean.rgb * mean.rgb);
        float W = 1.0 / (1.0 + pow(255.0 * (variance.r + variance.g + variance.b), 0.5 * q));
        sum += W * mean;
        weight += W;
    }
    imageStore(out_image, p, weight > 0.0 ? sum / weight : texelFetch(input_sampler, p, 0));
}
