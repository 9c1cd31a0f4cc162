#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Turns the key histogram into the first position of every key (an exclusive prefix sum)
// and writes the indirect draw record: four vertices per live particle's quad.

layout(std430, binding = 0) readonly buffer Histogram { uint histogram[256]; };
layout(std430, binding = 1) buffer Cursors { uint cursors[]; };
layout(std430, binding = 2) writeonly buffer Indirect { uint draw_record[4]; };

shared uint sums[256];

void main() {
    uint t = gl_LocalInvocationIndex;
    uint own = histogram[t];
    sums[t] = own;
    barrier();
    for (uint offset = 1u; offset < 256u; offset *= 2u) {
        uint add = t >= offset ? sums[t - offset] : 0u;
        barrier();
        sums[t] += add;
        barrier();
    }
    cursors[t] = sums[t] - own;
    if (t == 255u) {
        draw_record[0] = 4u;
        draw_record[1] = sums[t];
        draw_record[2] = 0u;
        draw_record[3] = 0u;
    }
}
