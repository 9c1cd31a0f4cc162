#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// A smooth-weighted blur of encoded vectors (rgb in [0, 1] standing for [-1, 1]) with
// opaque output; empty texels count as the zero vector. Reads stay inside the image.

layout(binding = 0) uniform sampler2D in_sampler;
layout(binding = 0) writeonly uniform image2D out_image;
uniform float innerBlurRadius;

// The window's reach in pixels: three radii, held to what keeps one dispatch short (the
// radius is at most 4 in the Render node's bounds, but a file can hold any value).
const int MAX_REACH = 32;

float falloff(int d) {
    float t = clamp(1.0 - float(d) / (3.0 * innerBlurRadius + 1.0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(in_sampler, 0);
    if (any(greaterThanEqual(p, size))) return;
    int radius = int(clamp(3.0 * innerBlurRadius + 0.5, 0.0, float(MAX_REACH)));
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i) {
            vec4 t = texelFetch(in_sampler, clamp(p + ivec2(i, j), ivec2(0), size - 1), 0);
            if (t == vec4(0.0)) t = vec4(0.5, 0.5, 0.5, 0.0);
            float w = falloff(abs(i)) * falloff(abs(j));
            sum += w * (t.rgb - 0.5) * 2.0;
            weights += w;
        }
    vec3 colour = weights > 0.0 ? sum / weights : vec3(0.0);
    imageStore(out_image, p, vec4(colour * 0.5 + 0.5, 1.0));
}
