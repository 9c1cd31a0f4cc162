#version 460 core

// The disc shows a spiral whose length grows with the spin; the blades are red.
in vec4 v_color;
in vec3 v_uvw;
in float v_distance;
layout(location = 0) out vec4 out_color;

void main() {
    vec2 q = v_uvw.xy * 0.5;
    float r = (0.5 - length(q)) * 2.0;
    float a = -atan(q.x, q.y) / 3.14;
    if (v_uvw.z <= 0.0 && (r < 0.01 || r > (0.1 - 0.1 * a) * v_color.a * 60.0)) discard;
    vec3 rgb = 4.0 * v_color.rgb;
    rgb.gb *= 1.0 - v_uvw.z;
    out_color = vec4(rgb, v_distance);
}
