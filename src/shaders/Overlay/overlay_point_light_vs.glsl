#version 440 core
// The point light: three great circles of its sphere, the sphere's silhouette seen from
// the eye, a line down (or up) to the ground height and a cross on the ground under it.
// No model matrix: every part is placed from the light's position and radius.

#include "shaders/Overlay/overlay_lines.glinc"

uniform vec3 light_pos;
uniform float light_r;
uniform vec3 ground_position;

flat out vec4 vertex_col;
out vec2 vertex;
out vec3 model_pos;
// x > 0 on the far side of the silhouette (great circles only); y > 0 on the ground line.
out vec2 horizon_ground;

const int MANIP_POINT_LIGHT_LOOK_AT_CIRCLE = 1 << 3;
const int MANIP_POINT_LIGHT_DOWN_TO_GROUND = 1 << 4;
const int MANIP_POINT_LIGHT_GROUND_CROSS = 1 << 5;

void main() {
    const int mode = floatBitsToInt(vertices[gl_VertexID].w);
    const vec2 corner = stripe_corner(gl_VertexID);
    const int id1 = line_index(gl_VertexID);
    const vec3 pt1 = line_vertices[id1].xyz, pt2 = line_vertices[id1 + 1].xyz;
    vertex_col = line_colour(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    model_pos = vec3(0.0);
    gl_Position = vec4(0.0);

    // The silhouette of the sphere seen from the eye: a circle of radius h in the plane at
    // distance z from the eye along u. Not a number with the eye inside the sphere.
    const float d = length(cam_pos - light_pos);
    const float q = sqrt(d * d - light_r * light_r);
    const float h = q * light_r / d;
    const float z = q * h / light_r;
    const vec3 u = normalize(light_pos - cam_pos);
    horizon_ground = vec2(0.0, -1.0);

    vec3 start3, end3;
    const bool silhouette = (mode & MANIP_POINT_LIGHT_LOOK_AT_CIRCLE) != 0;
    const bool ground_line = (mode & MANIP_POINT_LIGHT_DOWN_TO_GROUND) != 0;
    const bool ground_cross = (mode & MANIP_POINT_LIGHT_GROUND_CROSS) != 0;
    if (silhouette) {
        const vec3 side = cross(u, vec3(0.0, 0.0, 1.0));
        // Inside the sphere, or straight above or below the eye, there is no silhouette.
        if (!(d > light_r) || side == vec3(0.0)) return;
        const vec3 a = normalize(side), b = normalize(cross(u, a));
        start3 = cam_pos + z * u + h * (pt1.x * a + pt1.y * b);
        end3 = cam_pos + z * u + h * (pt2.x * a + pt2.y * b);
    } else if (ground_line) {
        start3 = light_pos;
        end3 = vec3(light_pos.xy, ground_position.z);
        horizon_ground.y = 1.0;
    } else if (ground_cross) {
        const vec3 under = vec3(light_pos.xy, ground_position.z);
        start3 = pt1 + under;
        end3 = pt2 + under;
    } else {
        start3 = pt1 * light_r + light_pos;
        end3 = pt2 * light_r + light_pos;
    }
    vec3 world;
    float screen_length;
    if (!segment_stripe(gl_VertexID, start3, end3, gl_Position, world, screen_length)) return;
    if (ground_line) {
        model_pos = world;
    } else if (!silhouette && !ground_cross) {
        model_pos = mix(pt1, pt2, corner.x);
        // With the eye inside the sphere no half is hidden: the circles stay solid.
        if (!(d > light_r)) return;
        const vec3 zu = z * u;
        const float beyond = dot(world - cam_pos, zu) - dot(zu, zu);
        horizon_ground.x = dot(u, cam_f) < 0.0 ? -beyond : beyond;
    }
}
