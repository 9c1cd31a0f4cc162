#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// One channel's counts as a bar chart: white bars on black inside the bounds, light grey
// on dark grey outside them. Row 0 is the bottom of the chart.
layout(std430, binding = 0) readonly buffer Counts { uint counts[]; };
layout(binding = 0, rgba8) writeonly uniform image2D chart;
uniform int bin_offset;
uniform vec2 pixel_to_hist;
uniform vec2 bounds;
uniform bool log_y;

void main() {
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(texel, imageSize(chart)))) return;
    vec2 p = vec2(texel) * pixel_to_hist;
    if (log_y) p.y = pow(10.0, p.y);
    int bin = clamp(int(p.x), 0, 99) + bin_offset;
    float v = p.y < float(counts[bin]) ? 1.0 : 0.0;
    bool in_range = bounds[0] <= p.x && p.x <= bounds[1];
    float grey = in_range ? v : 0.3 * 0.6 + v * 0.4;
    imageStore(chart, texel, vec4(vec3(grey), 1.0));
}
