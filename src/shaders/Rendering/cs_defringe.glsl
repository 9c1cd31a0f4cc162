#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Nearly transparent pixels take the alpha-weighted colour of their 3 x 3 neighbourhood,
// so that straight alpha shows no dark fringe; pixels with any real coverage are kept.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 size;

const float threshold = 1.0e-8;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, size))) return;
    vec4 col = texelFetch(input_sampler, p, 0);
    if (col.a >= 1.0 / 65536.0) {
        imageStore(output_image, p, col);
        return;
    }
    if (col.a < threshold || all(lessThan(col.rgb, vec3(threshold)))) {
        imageStore(output_image, p, vec4(0.0));
        return;
    }
    vec3 colour = vec3(0.0);
    float weight = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            vec4 n = texelFetch(input_sampler, clamp(p + ivec2(dx, dy), ivec2(0), size - 1), 0);
            float f = float(3 - abs(dx) - abs(dy)) * n.a;
            colour += f * n.rgb;
            weight += f;
        }
    imageStore(output_image, p, weight < threshold ? col : vec4(colour / weight, col.a));
}
