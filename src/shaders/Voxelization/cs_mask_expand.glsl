#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Grows the slot's mask by two face steps inside the dilated active tiles, 16^3 voxels a
// group: a shared block of face-neighbour maxima, then the maximum of the six around.
layout(binding = 0) uniform sampler3D model_mask;
layout(binding = 1) uniform sampler3D dilated_tiles;
uniform vec3 isize;
uniform uvec3 size;
layout(binding = 0) writeonly uniform image3D expanded;

shared uint block[18 * 18 * 18];

vec4 texel(ivec3 p) {
    if (any(lessThan(p, ivec3(0))) || any(greaterThanEqual(p, ivec3(size)))) return vec4(0.0);
    return texelFetch(model_mask, p, 0);
}

const ivec3 faces[6] = ivec3[6](ivec3(-1, 0, 0), ivec3(1, 0, 0), ivec3(0, -1, 0), ivec3(0, 1, 0),
                               ivec3(0, 0, -1), ivec3(0, 0, 1));

void main() {
    ivec3 group = ivec3(gl_WorkGroupID);
    if (texture(dilated_tiles, (vec3(2 * group) + 1.0) * isize).r == 0.0) return;
    ivec3 origin = 16 * group - 1;
    for (uint i = gl_LocalInvocationIndex; i < 18u * 18u * 18u; i += 512u) {
        ivec3 q = ivec3(i % 18u, (i / 18u) % 18u, i / 324u);
        vec4 m = texel(origin + q);
        for (int f = 0; f < 6; ++f) m = max(m, texel(origin + q + faces[f]));
        block[i] = packUnorm4x8(m);
    }
    barrier();
    for (int o = 0; o < 8; ++o) {
        ivec3 l = 2 * ivec3(gl_LocalInvocationID) + ivec3(o & 1, (o >> 1) & 1, (o >> 2) & 1);
        vec4 m = vec4(0.0);
        for (int f = 0; f < 6; ++f) {
            ivec3 q = l + 1 + faces[f];
            m = max(m, unpackUnorm4x8(block[q.x + 18 * (q.y + 18 * q.z)]));
        }
        imageStore(expanded, 16 * group + l, m);
    }
}
