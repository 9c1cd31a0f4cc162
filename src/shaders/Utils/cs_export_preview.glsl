#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

// Turns an image into an opaque preview: picks channels (a negative index gives 0 for a
// colour and 1 for alpha) and composes over a background colour.
layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D out_image;
uniform ivec2 size;
uniform ivec4 channels;
uniform vec3 bg_color;
uniform bool is_gamma_compressed;
uniform bool straight_alpha;

float pick(vec4 v, int channel, float missing) {
    return channel < 0 ? missing : v[min(channel, 3)];
}

void main() {
    ivec2 idx = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(idx, size))) return;
    vec4 v = texelFetch(input_sampler, idx, 0);
    vec3 rgb = vec3(pick(v, channels.r, 0.0), pick(v, channels.g, 0.0), pick(v, channels.b, 0.0));
    float alpha = pick(v, channels.a, 1.0);
    if (is_gamma_compressed) rgb = pow(max(rgb, vec3(0.0)), vec3(2.2));
    if (straight_alpha) {
        rgb = bg_color * (1.0 - alpha) + rgb * alpha;
    } else {
        rgb = bg_color * (1.0 - alpha) + rgb;
    }
    if (is_gamma_compressed) rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
    imageStore(out_image, idx, vec4(rgb, 1.0));
}
