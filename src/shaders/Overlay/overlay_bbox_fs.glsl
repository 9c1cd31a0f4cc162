#version 440 core
// The domain box's lines fade across their stripes; the brackets keep their inner half
// fully opaque and fall only to a quarter at the edge.

flat in vec4 vertex_col;
flat in int hard_edge;
in float across;
layout(location = 0) out vec4 o_color;

void main() {
    float r = abs(across);
    if (hard_edge == 1) r = max(0.0, 1.5 * r - 0.75);
    vec4 c = vertex_col;
    c.a *= 1.0 - r;
    o_color = vec4(pow(c.rgb, vec3(2.2)) * c.a, c.a);
}
