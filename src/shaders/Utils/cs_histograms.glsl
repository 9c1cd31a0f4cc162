#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// 100 bins for each of the four channels of a volume, counted in shared memory first so
// that each group adds into the buffer once per bin. Values past the last bin are not
// counted; negative ones count in bin 0.
layout(binding = 0) uniform sampler3D volume;
layout(std430, binding = 0) buffer Counts { uint counts[]; };
uniform ivec3 size;
uniform vec4 bin_size;

const uint bins = 100u;
shared uint group_counts[4u * bins];

void main() {
    uint local = gl_LocalInvocationIndex;
    if (local < 4u * bins) group_counts[local] = 0u;
    barrier();
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (all(lessThan(p, size))) {
        vec4 value = texelFetch(volume, p, 0);
        for (int i = 0; i < 4; ++i) {
            float bin = max(floor(value[i] / bin_size[i]), 0.0);
            if (bin < float(bins)) atomicAdd(group_counts[uint(i) * bins + uint(bin)], 1u);
        }
    }
    barrier();
    if (local < 4u * bins && group_counts[local] != 0u) atomicAdd(counts[local], group_counts[local]);
}
