#version 440 core
// Shades the dot's square by the distance from its centre. Premultiplied output.

in vec4 vertex;
layout(location = 0) out vec4 o_color;

uniform int mode;
uniform vec4 color;

void main() {
    const float len = length(vertex.xy);
    vec3 rgb = color.rgb;
    float alpha = color.a;
    if (mode == 0) {
        alpha *= smoothstep(1.0, 0.0, (len - 0.9) * 15.0);
        rgb *= 0.56 + 0.44 * smoothstep(1.0, 0.0, (len - 0.52) * 15.0);
    } else if (mode == 1) {
        const float disc = smoothstep(1.0, 0.0, (len - 0.3) * 20.0);
        const vec2 p = vertex.xy;
        const float line = min(min(abs(p.x), abs(p.y)), min(abs(p.x - p.y), abs(p.x + p.y)) * 0.70710678) * 7.0;
        const float ray = smoothstep(1.0, 0.0, (line - 0.3) * 4.0) * smoothstep(0.0, 1.0, (len - 0.45) * 20.0) *
                          smoothstep(1.0, 0.0, (len - 0.8) * 20.0);
        alpha *= max(disc, ray);
    } else if (mode == 2) {
        alpha *= smoothstep(1.0, 0.0, (len - 0.9) * 10.0);
    } else {
        alpha *= 0.7 * smoothstep(1.0, 0.0, (len - 0.9) * 50.0);
        rgb *= 0.8;
    }
    o_color = vec4(pow(rgb, vec3(2.2)) * alpha, alpha);
}
