#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Full weighting of the fine residual onto the coarse corners; the coarse solution
// starts from one free relaxation step from zero.

layout(binding = 0) uniform sampler3D residual_sampler;
layout(binding = 0) writeonly uniform image3D b_image;
layout(binding = 1) writeonly uniform image3D x_image;

void main() {
    ivec3 k = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(k, imageSize(b_image)))) return;
    float r = 0.0;
    if (all(greaterThan(k, ivec3(0)))) {
        ivec3 fine = textureSize(residual_sampler, 0);
        const float w[3] = float[3](0.25, 0.5, 0.25);
        for (int z = -1; z <= 1; ++z)
            for (int y = -1; y <= 1; ++y)
                for (int x = -1; x <= 1; ++x) {
                    ivec3 f = 2 * k + ivec3(x, y, z);
                    if (any(greaterThanEqual(f, fine))) continue;
                    r += w[x + 1] * w[y + 1] * w[z + 1] * texelFetch(residual_sampler, f, 0).x;
                }
        r *= 4.0;
    }
    imageStore(b_image, k, vec4(r));
    imageStore(x_image, k, vec4(r / 9.0));
}
