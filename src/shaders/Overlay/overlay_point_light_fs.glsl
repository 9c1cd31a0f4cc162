#version 440 core
// The point light's colours: the far halves of the great circles in half-transparent
// dashes that lengthen with the distance, the ground line in dashes along its height.
// Premultiplied output.

uniform vec3 light_pos;
uniform float light_r;
uniform vec3 cam_pos;

flat in vec4 vertex_col;
in vec2 vertex;
in vec3 model_pos;
in vec2 horizon_ground;
layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = vertex_col;
    c.a *= 1.0 - abs(vertex.y);
    const float distance_to_eye = length(light_pos - cam_pos);
    if (horizon_ground.x > 0.0) {
        const vec3 m = model_pos;
        const float k = sqrt(distance_to_eye / light_r);
        const float angle = atan(m.y, m.x) + atan(m.z, m.x) + atan(m.z, m.y);
        const int n = int(angle / 3.14159 * 180.0 / k);
        c.a *= (n & 1) == 0 ? 0.0 : 0.5;
    }
    // Floored, so that heights below zero dash as those above do.
    if (horizon_ground.y > 0.0 && (int(floor(model_pos.z * 180.0 / distance_to_eye)) & 1) == 1) c.a = 0.0;
    o_color = vec4(pow(c.rgb, vec3(2.2)) * c.a, c.a);
}
