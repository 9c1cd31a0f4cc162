#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Spreads encoded vectors (rgb in [0, 1] standing for [-1, 1]) outward from covered
// pixels: the alpha-weighted mean of the window, blended in where coverage is thin.
// A window without any coverage has no mean: it gives transparent black.

layout(binding = 0) uniform sampler2D in_sampler;
layout(binding = 0) writeonly uniform image2D out_image;
uniform float outerBlurRadius;

// The window's reach in pixels: three radii, held to what keeps one dispatch short (the
// radius is at most 8 in the Render node's bounds, but a file can hold any value).
const int MAX_REACH = 32;

vec4 decoded(vec4 t) {
    if (t.r + t.g + t.b + t.a == 0.0) t = vec4(0.5, 0.5, 0.5, 0.0);
    return vec4((t.rgb - 0.5) * 2.0, t.a);
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(in_sampler, 0);
    if (any(greaterThanEqual(p, size))) return;
    vec4 t = texelFetch(in_sampler, p, 0);
    vec3 o = (t.rgb - 0.5) * 2.0;
    int radius = int(clamp(3.0 * outerBlurRadius + 0.5, 0.0, float(MAX_REACH)));
    vec3 colour = vec3(0.0);
    float count = 0.0;
    float total = 0.0;
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i) {
            vec4 n = decoded(texelFetch(in_sampler, clamp(p + ivec2(i, j), ivec2(1), size - 1), 0));
            colour += n.a * n.rgb;
            count += n.a;
            total += 1.0;
        }
    if (count == 0.0) {
        imageStore(out_image, p, vec4(0.0));
        return;
    }
    float coverage = count / total;
    colour = mix(o, colour / count, 1.0 - pow(coverage, 4.0));
    imageStore(out_image, p, vec4(colour * 0.5 + 0.5, pow(coverage, 0.25)));
}
