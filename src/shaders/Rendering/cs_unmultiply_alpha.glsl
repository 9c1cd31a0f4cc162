#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Premultiplied to straight alpha; emissive pixels may first raise their alpha so that
// light without coverage survives the division.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 size;
uniform bool gamma_decompress;
uniform int emissive_alpha_mode;

// Values of the host's Emissive_Alpha_Mode.
const int black_to_alpha = 1;
const int luminance = 2;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, size))) return;
    vec4 col = texelFetch(input_sampler, p, 0);
    if (gamma_decompress) col.rgb = pow(col.rgb, vec3(2.2));
    if (emissive_alpha_mode == black_to_alpha)
        col.a = max(col.a, max(col.r, max(col.g, col.b)));
    else if (emissive_alpha_mode == luminance)
        col.a = max(col.a, dot(col.rgb, vec3(0.2126, 0.7152, 0.0722)));
    col.rgb = col.a > 0.0 ? col.rgb / col.a : vec3(0.0);
    imageStore(output_image, p, col);
}
