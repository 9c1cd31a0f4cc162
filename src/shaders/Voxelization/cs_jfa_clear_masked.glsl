#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Clears what a slot wrote last time, one group per 16^3 tile: its distance field and seed
// codes in the octants it touched, and its mask where any tile around it was touched.
layout(binding = 0) uniform usampler3D previous_mask;
layout(binding = 0) writeonly uniform image3D sdf_velocity;
layout(binding = 1) writeonly uniform image3D model_mask;
layout(binding = 2) writeonly uniform uimage3D jfa;

void main() {
    ivec3 tile = ivec3(gl_WorkGroupID);
    ivec3 tiles = textureSize(previous_mask, 0);
    bool near = false;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                ivec3 q = tile + ivec3(x, y, z);
                if (all(greaterThanEqual(q, ivec3(0))) && all(lessThan(q, tiles)))
                    near = near || texelFetch(previous_mask, q, 0).r != 0u;
            }
    uint own = texelFetch(previous_mask, tile, 0).r;
    for (int o = 0; o < 8; ++o) {
        ivec3 p = 16 * tile + ivec3(gl_LocalInvocationID) + 8 * ivec3(o & 1, (o >> 1) & 1, (o >> 2) & 1);
        if (near) imageStore(model_mask, p, vec4(0.0));
        if ((own & (1u << o)) != 0u) {
            imageStore(sdf_velocity, p, vec4(0.0, 0.0, 0.0, 17.0));
            imageStore(jfa, p, uvec4(0u));
        }
    }
}
