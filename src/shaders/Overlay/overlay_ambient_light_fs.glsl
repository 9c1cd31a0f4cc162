#version 440 core
// The ambient light's colours: on the proxy cube, the dark discs of the dome (the
// horizontal one and the upper halves of the two upright ones) wherever the view ray meets
// one of them, once however many it meets; stripes fade towards their edges.
// Premultiplied output.

uniform vec3 light_pos;
uniform float light_r;
uniform vec3 cam_pos;

flat in vec4 vertex_col;
flat in int is_proxy;
in vec2 vertex;
in vec4 vertex_pos;
layout(location = 0) out vec4 o_color;

bool meets_disc(vec3 ray, vec3 n) {
    const float t = dot(light_pos - cam_pos, n) / dot(ray, n);
    const vec3 x = cam_pos + t * ray;
    return length(x - light_pos) < light_r && x.z >= light_pos.z - 0.001;
}

void main() {
    vec4 c = vertex_col;
    if (is_proxy == 1) {
        const vec3 ray = normalize(vertex_pos.xyz / vertex_pos.w - cam_pos);
        const bool disc = meets_disc(ray, vec3(1.0, 0.0, 0.0)) || meets_disc(ray, vec3(0.0, 1.0, 0.0)) ||
                          meets_disc(ray, vec3(0.0, 0.0, 1.0));
        c.a *= disc ? 1.0 : 0.0;
    } else {
        c.a *= 1.0 - abs(vertex.y);
    }
    o_color = vec4(pow(c.rgb, vec3(2.2)) * c.a, c.a);
}
