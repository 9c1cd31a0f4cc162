#version 460 core
#extension GL_KHR_shader_subgroup_arithmetic : enable
#extension GL_KHR_shader_subgroup_basic : enable
#extension GL_ARB_shader_ballot : enable
#extension GL_ARB_gpu_shader_int64 : enable
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// One pass of stream compaction over the groups of one block: every live group (its
// first particle alive) gets its pool index written to `cells`, packed, in group order
// within a workgroup; workgroups reserve their ranges with one atomic each. Thread t
// owns groups 4t .. 4t + 3 of its workgroup, so subgroup, lane and item order is the
// groups' order.

#include "shaders/Common/GPU_particles.glinc"

layout(std430, binding = 0) readonly buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) writeonly buffer Cells { uint cells[]; };
layout(std430, binding = 2) buffer Counter { uint particle_counter[3]; };

uniform uint start;
uniform uint list_capacity;
uniform uint group_size;

const uint ITEMS = 4u;
const uint GROUPS_PER_WORKGROUP = 256u * ITEMS;
const uint INVALID = 0xFFFFFFFFu;

shared uint slots[GROUPS_PER_WORKGROUP];
shared uint subgroup_totals[256];
shared uint subgroup_offsets[256];
shared uint workgroup_base;

// The scan within a subgroup: the KHR arithmetic where the driver has it, else a loop
// reading every lane of the ARB ballot subgroup.
#if defined(GL_KHR_shader_subgroup_arithmetic)
uint lane_id() { return gl_SubgroupInvocationID; }
uint lanes() { return gl_SubgroupSize; }
uint subgroup_id() { return gl_SubgroupID; }
uint subgroup_count() { return gl_NumSubgroups; }
uint exclusive_add(uint v) { return subgroupExclusiveAdd(v); }
uint total_add(uint v) { return subgroupAdd(v); }
#else
uint lane_id() { return gl_SubGroupInvocationARB; }
uint lanes() { return gl_SubGroupSizeARB; }
uint subgroup_id() { return gl_LocalInvocationIndex / gl_SubGroupSizeARB; }
uint subgroup_count() { return (256u + gl_SubGroupSizeARB - 1u) / gl_SubGroupSizeARB; }
uint exclusive_add(uint v) {
    uint sum = 0u;
    uint lane = gl_SubGroupInvocationARB;
    for (uint j = 0u; j < gl_SubGroupSizeARB; ++j) {
        uint other = readInvocationARB(v, j);
        if (j < lane) sum += other;
    }
    return sum;
}
uint total_add(uint v) {
    uint sum = 0u;
    for (uint j = 0u; j < gl_SubGroupSizeARB; ++j) sum += readInvocationARB(v, j);
    return sum;
}
#endif

void main() {
    uint t = gl_LocalInvocationIndex;
    uint w = gl_WorkGroupID.x;
    for (uint i = 0u; i < ITEMS; ++i) {
        uint s = i * 256u + t;
        uint group = w * GROUPS_PER_WORKGROUP + s;
        uint first = start + group * group_size;
        bool valid = group * group_size < list_capacity && first < uint(particles.length()) &&
                     particles[first].lifetime > 0.0;
        slots[s] = valid ? first : INVALID;
    }
    barrier();

    uint valid_bits = 0u;
    for (uint i = 0u; i < ITEMS; ++i)
        if (slots[t * ITEMS + i] != INVALID) valid_bits |= 1u << i;
    uint count = uint(bitCount(valid_bits));
    uint thread_offset = exclusive_add(count);
    if (lane_id() == lanes() - 1u) subgroup_totals[subgroup_id()] = thread_offset + count;
    barrier();

    // The first subgroup scans the subgroup totals, a subgroup's width at a time.
    if (subgroup_id() == 0u) {
        uint carry = 0u;
        uint n = subgroup_count();
        for (uint base = 0u; base < n; base += lanes()) {
            uint idx = base + lane_id();
            uint v = idx < n ? subgroup_totals[idx] : 0u;
            uint before = exclusive_add(v);
            if (idx < n) subgroup_offsets[idx] = carry + before;
            carry += total_add(v);
        }
        if (lane_id() == 0u) workgroup_base = atomicAdd(particle_counter[0], carry);
    }
    barrier();

    uint index = workgroup_base + subgroup_offsets[subgroup_id()] + thread_offset;
    for (uint i = 0u; i < ITEMS; ++i) {
        if ((valid_bits & (1u << i)) == 0u) continue;
        if (index < list_capacity && index < uint(cells.length())) cells[index] = slots[t * ITEMS + i];
        ++index;
    }
}
