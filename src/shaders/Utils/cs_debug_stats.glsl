#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Statistics of the whole volume in one buffer of 333 counters:
//   0..25    13 sums as signed 64-bit fixed point (24 fraction bits, low word first):
//            smoke, temperature / 1000, fuel, flames, velocity xyz, curl xyz, speed,
//            divergence, vorticity
//   26..39   7 sums of squares, same encoding: the four channels, speed, divergence,
//            vorticity
//   40..46   their 7 maxima as order-preserving floats
//   47..52   bounds of the non-empty voxels, same encoding: -min xyz, max xyz
//   53..332  7 histograms of 40 log2 bins
// Each group covers 16^3 voxels, each invocation 8 of them; the group reduces into
// shared memory and adds into the buffer once per counter.
layout(binding = 0) uniform sampler3D advection;
layout(binding = 1) uniform sampler3D velocity;
layout(binding = 2) uniform usampler3D collision;
layout(std430, binding = 0) buffer Stats { uint stats[333]; };

const int block = 16;
const int cache_side = block + 1;  // the block and the layer below it on each axis
const int cache_cells = cache_side * cache_side * cache_side;
const int sum_count = 13 + 7;
const int max_base = 40;
const int bound_base = 47;
const int histogram_base = 53;
const int histogram_bins = 40;

shared uint group_stats[333];
// Velocity as half floats: x and y in one word, z two cells to a word; the collision mask
// one bit a cell. Packed this tightly, the cache fits the 32 KiB of shared memory that
// every implementation offers.
shared uint cache_xy[cache_cells];
shared uint cache_z[(cache_cells + 1) / 2];
shared uint cache_mask[(cache_cells + 31) / 32];

// Order-preserving: larger x, larger unsigned value. -abs keeps the sign bit for -0.0,
// which a negated minimum of 0 is; plain negation would encode it below every value.
uint encode_max(float x) {
    return x >= 0.0 ? floatBitsToUint(-abs(x)) : floatBitsToUint(-x) ^ 0x7FFFFFFFu;
}

// A signed value into a 64-bit fixed-point sum held as (low, high) words in shared memory.
void add_fixed(int sum, float x) {
    float magnitude = abs(x);
    float high_part = floor(magnitude / 256.0);
    uint high = uint(high_part);
    uint low = uint((magnitude - high_part * 256.0) * 16777216.0);
    if (x >= 0.0) {
        uint before = atomicAdd(group_stats[2 * sum], low);
        atomicAdd(group_stats[2 * sum + 1], high + (before + low < before ? 1u : 0u));
    } else {
        uint before = atomicAdd(group_stats[2 * sum], 0u - low);
        atomicAdd(group_stats[2 * sum + 1], 0u - high - (before < low ? 1u : 0u));
    }
}

int cache_index(ivec3 c) { return (c.z * cache_side + c.y) * cache_side + c.x; }

vec3 cached_velocity(ivec3 c) {
    int i = cache_index(c);
    vec2 xy = unpackHalf2x16(cache_xy[i]);
    float z = unpackHalf2x16(cache_z[i / 2] >> (16 * (i % 2))).x;
    return vec3(xy, z);
}

float cached_mask(ivec3 c) {
    int i = cache_index(c);
    return float((cache_mask[i / 32] >> (i % 32)) & 1u);
}

// The mean of the four cells on the face at `side` (0 or 1) along `axis` of the 2x2x2
// cell whose upper corner is c.
vec3 face_mean(ivec3 c, int axis, int side) {
    vec3 sum = vec3(0.0);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            ivec3 o = ivec3(0);
            o[axis] = side;
            o[(axis + 1) % 3] = a;
            o[(axis + 2) % 3] = b;
            sum += cached_velocity(c - ivec3(1) + o);
        }
    return 0.25 * sum;
}

int histogram_bin(float value) { return int(clamp(log2(max(value, 0.0)) + 24.0, 0.0, 39.0)); }

void add_histogram(int channel, float value) {
    atomicAdd(group_stats[histogram_base + channel * histogram_bins + histogram_bin(value)], 1u);
}

void main() {
    int local = int(gl_LocalInvocationIndex);
    ivec3 size = textureSize(velocity, 0);
    ivec3 origin = ivec3(gl_WorkGroupID) * block;
    for (int i = local; i < 333; i += 512) group_stats[i] = 0u;
    for (int i = local; i < cache_z.length(); i += 512) cache_z[i] = 0u;
    for (int i = local; i < cache_mask.length(); i += 512) cache_mask[i] = 0u;
    barrier();
    for (int i = local; i < cache_cells; i += 512) {
        ivec3 c = ivec3(i % cache_side, (i / cache_side) % cache_side, i / (cache_side * cache_side));
        ivec3 v = origin + c - 1;
        bool inside = all(greaterThanEqual(v, ivec3(0))) && all(lessThan(v, size));
        vec3 u = inside ? texelFetch(velocity, v, 0).xyz : vec3(0.0);
        bool extra = any(equal(c, ivec3(0)));
        uint mask = extra ? 1u : (inside ? texelFetch(collision, v, 0).r & 1u : 0u);
        cache_xy[i] = packHalf2x16(u.xy);
        atomicOr(cache_z[i / 2], (packHalf2x16(vec2(u.z, 0.0)) & 0xFFFFu) << (16 * (i % 2)));
        atomicOr(cache_mask[i / 32], mask << (i % 32));
    }
    barrier();

    float sums[sum_count];
    for (int k = 0; k < sum_count; ++k) sums[k] = 0.0;
    float maxima[7] = float[7](0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    vec3 low_bound = vec3(10000000.0);
    vec3 high_bound = vec3(-1.0);
    for (int k = 0; k < 8; ++k) {
        ivec3 l = ivec3(gl_LocalInvocationID) + 8 * ivec3(k & 1, (k >> 1) & 1, k >> 2);
        ivec3 v = origin + l;
        if (any(greaterThanEqual(v, size))) continue;
        vec4 d = texelFetch(advection, v, 0);
        float channels[4] = float[4](d.x, d.y / 1000.0, d.z, d.w);
        if (d.x + d.z + d.w > 0.0) {
            low_bound = min(low_bound, vec3(v));
            high_bound = max(high_bound, vec3(v));
        }
        ivec3 c = l + 1;
        vec3 dx = face_mean(c, 0, 1) - face_mean(c, 0, 0);
        vec3 dy = face_mean(c, 1, 1) - face_mean(c, 1, 0);
        vec3 dz = face_mean(c, 2, 1) - face_mean(c, 2, 0);
        vec3 u = cached_velocity(c);
        float bulk = all(greaterThan(v, ivec3(0))) ? 1.0 : 0.0;
        float gate = bulk * cached_mask(c);
        float divergence = gate * abs(dx.x + dy.y + dz.z);
        vec3 curl = gate * vec3(dy.z - dz.y, dz.x - dx.z, dx.y - dy.x);
        float measures[7] = float[7](channels[0], channels[1], channels[2], channels[3], length(u), divergence,
                                     length(curl));
        for (int m = 0; m < 4; ++m) sums[m] += channels[m];
        for (int a = 0; a < 3; ++a) {
            sums[4 + a] += u[a];
            sums[7 + a] += curl[a];
        }
        for (int m = 0; m < 3; ++m) sums[10 + m] += measures[4 + m];
        for (int m = 0; m < 7; ++m) {
            sums[13 + m] += measures[m] * measures[m];
            maxima[m] = max(maxima[m], measures[m]);
            add_histogram(m, measures[m]);
        }
    }
    for (int k = 0; k < sum_count; ++k) add_fixed(k, sums[k]);
    for (int m = 0; m < 7; ++m) atomicMax(group_stats[max_base + m], encode_max(maxima[m]));
    for (int a = 0; a < 3; ++a) {
        atomicMax(group_stats[bound_base + a], encode_max(-low_bound[a]));
        atomicMax(group_stats[bound_base + 3 + a], encode_max(high_bound[a]));
    }
    barrier();

    if (local < sum_count) {
        uint low = group_stats[2 * local];
        uint before = atomicAdd(stats[2 * local], low);
        atomicAdd(stats[2 * local + 1], group_stats[2 * local + 1] + (before + low < before ? 1u : 0u));
    }
    if (local < 13) atomicMax(stats[max_base + local], group_stats[max_base + local]);
    if (local < 7 * histogram_bins && group_stats[histogram_base + local] != 0u)
        atomicAdd(stats[histogram_base + local], group_stats[histogram_base + local]);
}
