#version 460 core

// One vorticle per instance as three crossed quads: a disc across its axis and two thin
// blades along it. Instances beyond the count are moved far out of view.
#include "shaders/Common/vorticles.glinc"

uniform mat4 M;
uniform mat4 PVM;
uniform vec3 cam_f;
uniform vec3 cam_u;
uniform vec3 cam_r;
uniform vec3 cam_pos;
uniform float display_scale;
uniform int particles_count;
uniform float to_voxel_scale;
uniform float voxel_size;
uniform vec3 center_pos;

out vec4 v_color;
out vec3 v_uvw;
out float v_distance;

// Two triangles per quad: the disc (uvw z = 0), then the two blades (uvw z = 1).
const vec3 corners[18] = vec3[18](
    vec3(-1, 0, -1), vec3(1, 0, -1), vec3(1, 0, 1), vec3(-1, 0, -1), vec3(1, 0, 1), vec3(-1, 0, 1),
    vec3(0, -1, -0.05), vec3(0, 1, -0.05), vec3(0, 1, 0.05), vec3(0, -1, -0.05), vec3(0, 1, 0.05), vec3(0, -1, 0.05),
    vec3(-0.05, -1, 0), vec3(0.05, -1, 0), vec3(0.05, 1, 0), vec3(-0.05, -1, 0), vec3(0.05, 1, 0), vec3(-0.05, 1, 0));
const vec3 uvws[18] = vec3[18](
    vec3(-1, -1, 0), vec3(1, -1, 0), vec3(1, 1, 0), vec3(-1, -1, 0), vec3(1, 1, 0), vec3(-1, 1, 0),
    vec3(-1, -1, 1), vec3(-1, 1, 1), vec3(1, 1, 1), vec3(-1, -1, 1), vec3(1, 1, 1), vec3(1, -1, 1),
    vec3(-1, -1, 1), vec3(1, -1, 1), vec3(1, 1, 1), vec3(-1, -1, 1), vec3(1, 1, 1), vec3(-1, 1, 1));

void main() {
    Vorticle v = vorticles[gl_InstanceID];
    float size = v.size * voxel_size * 0.75;
    vec3 centre = v.position * voxel_size - center_pos;
    vec3 forward = normalize(v.rotation_axis);
    vec3 up = abs(dot(forward, vec3(0, 0, 1))) > 0.9 ? vec3(1, 0, 0) : vec3(0, 0, 1);
    vec3 right = normalize(cross(up, forward));
    up = cross(right, forward);

    vec3 c = corners[gl_VertexID];
    vec3 offset = c.x * right + c.y * forward + c.z * up;
    if (gl_InstanceID >= particles_count) offset.y += 100000.0;
    vec3 world = centre + offset * size;
    vec4 clip = PVM * vec4(world, 1.0);
    gl_Position = clip;

    float shade = clamp(1.5 - 0.0025 * length(clip.xyz), 0.1, 1.0);
    float life = clamp((0.5 - abs(v.current_lifetime - 0.5)) * 6.0, 0.0, 1.0);
    v_color = vec4(vec3(shade), v.rotation_velocity * life);
    v_uvw = uvws[gl_VertexID];
    v_distance = length(cam_pos - world) * to_voxel_scale;
}
