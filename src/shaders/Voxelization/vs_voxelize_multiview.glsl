#version 460 core
#extension GL_ARB_shader_viewport_layer_array : require

// One instance per triangle: each corner goes to the view along the triangle's dominant
// normal axis, where one pixel is one voxel column.
layout(std430, binding = 0) readonly buffer Transformed { vec4 transformed[]; };
uniform vec3 to_voxel_offset;
uniform ivec3 num_voxels;
uniform float to_voxel_scale;
uniform uint triangle_offset;

out vec3 voxel_position;
out vec4 vertex_mask;
flat out vec3 corner_a;
flat out vec3 corner_b;
flat out vec3 corner_c;
flat out vec3 face_normal;
flat out uint triangle;

vec3 to_voxel(vec3 p) { return (p + to_voxel_offset) * to_voxel_scale; }

void main() {
    uint t = uint(gl_InstanceID) + triangle_offset;
    vec3 a = transformed[12u * t].xyz;
    vec3 b = transformed[12u * t + 4u].xyz;
    vec3 c = transformed[12u * t + 8u].xyz;
    vec3 n = normalize(cross(b - a, c - a));
    uint own = 12u * t + 4u * uint(gl_VertexID);
    vec3 v = to_voxel(transformed[own].xyz);
    vec3 size = vec3(num_voxels);
    vec3 m = abs(n);
    vec2 uv;
    if (m.x > m.y && m.x > m.z) {
        gl_ViewportIndex = 0;
        uv = v.yz / size.yz;
    } else if (m.y > m.z) {
        gl_ViewportIndex = 1;
        uv = v.xz / size.xz;
    } else {
        gl_ViewportIndex = 2;
        uv = v.xy / size.xy;
    }
    gl_Position = vec4(-1.0 + 2.0 * uv, 0.0, 1.0);
    voxel_position = v;
    vertex_mask = transformed[own + 2u];
    corner_a = to_voxel(a);
    corner_b = to_voxel(b);
    corner_c = to_voxel(c);
    face_normal = n;
    triangle = t;
}
