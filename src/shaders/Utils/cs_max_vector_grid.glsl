#version 460 core
layout(local_size_x = 64) in;

// One pass of the reduction to the longest arrow. The first pass reads four arrow
// lengths per invocation, the later ones two results of the pass before; each pass
// writes its results right after the region it read.
#include "shaders/Utils/vector_grid.glinc"

uniform int read_offset;
uniform int write_offset;
uniform bool first;

void main() {
    const int i = int(gl_GlobalInvocationID.x);
    // The work groups may round the invocations up past the pass's results.
    if (i >= max((write_offset - read_offset) / 2, 1)) return;
    const int n = cells.length();
    float longest = 0.0;
    if (first) {
        for (int k = 0; k < 4; ++k) {
            const int j = read_offset + 4 * i + k;
            if (j < n) longest = max(longest, cells[j].vector.w);
        }
    } else {
        for (int k = 0; k < 2; ++k) {
            const int j = read_offset + 2 * i + k;
            if (j < n) longest = max(longest, cells[j].reduced);
        }
    }
    const int w = write_offset + i;
    if (w < n) cells[w].reduced = longest;
}
