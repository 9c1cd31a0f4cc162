#version 440 core
// The emission shape gizmo: the proxy cube (two for the tube) over which the fragment
// stage casts rays at the exact primitive, and the wireframe groups of the primitive
// being drawn, reshaped by its parameters and widened into stripes. Everything the
// primitive does not show is collapsed to a point.

#include "shaders/Overlay/overlay_lines.glinc"

uniform mat4 M_overprovision;
uniform mat4 M_no_z_scale;
uniform vec3 scale;
uniform float box_bevel;
uniform vec2 torus_radius;
uniform vec3 spiral_vals;
uniform int shape_mode;

const int MANIP_SHAPE_SPHERE = 1 << 1;
const int MANIP_SHAPE_BOX = 1 << 2;
const int MANIP_SHAPE_BOX_ROUNDED_SQUARE = 1 << 3;
const int MANIP_SHAPE_BOX_ROUNDED_CIRCLE = 1 << 4;
const int MANIP_SHAPE_TRIANGLE_CUBE = 1 << 5;
const int MANIP_SHAPE_CYLINDER = 1 << 6;
const int MANIP_SHAPE_TORUS = 1 << 7;
const int MANIP_SHAPE_TUBE = 1 << 11;
const int MANIP_SHAPE_TRIANGLE_CUBE2 = 1 << 12;
const int MANIP_SHAPE_SPIRAL = 1 << 13;

const float PI = 3.14159265359;

flat out int part;       // 0 a line, 1 the proxy cube, 2 the tube's inner cube
out vec2 vertex;         // across the stripe in y, -1 to 1; 0 on the cubes
out vec3 world_pos;      // under the vertex
out vec3 mesh_pos;       // the reshaped line point under the vertex
flat out vec3 line_info; // the line flag, and the centre of a torus small circle

void hide() {
    gl_Position = vec4(0.0);
    part = 0;
    vertex = vec2(0.0);
    world_pos = vec3(0.0);
    mesh_pos = vec3(0.0);
    line_info = vec3(0.0);
}

// Whether the line group of `mode` is part of the primitive `shape`.
bool group_shown(int mode, int shape) {
    if ((mode & MANIP_SHAPE_SPHERE) != 0) return shape == 0 || shape == 3 || shape == 10 || shape == 11;
    if ((mode & MANIP_SHAPE_BOX) != 0) return shape == 1;
    if ((mode & (MANIP_SHAPE_BOX_ROUNDED_SQUARE | MANIP_SHAPE_BOX_ROUNDED_CIRCLE)) != 0) return shape == 2;
    if ((mode & MANIP_SHAPE_CYLINDER) != 0) return shape == 3 || (shape >= 5 && shape <= 8);
    if ((mode & MANIP_SHAPE_TORUS) != 0) return shape == 4;
    if ((mode & MANIP_SHAPE_TUBE) != 0) return shape == 7;
    if ((mode & MANIP_SHAPE_SPIRAL) != 0) return shape == 12;
    return false;
}

vec2 turn(vec2 p, float angle) { return vec2(cos(angle) * p.x - sin(angle) * p.y, sin(angle) * p.x + cos(angle) * p.y); }

vec3 spiral_point(float u) {
    const float phi = -u * 2.0 * PI * spiral_vals.y - PI / 2.0;
    return vec3(vec2(cos(phi), sin(phi)) * spiral_vals.x * (1.0 - 0.01 * box_bevel * u), -u * spiral_vals.z);
}

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    const bool cube = (mode & MANIP_SHAPE_TRIANGLE_CUBE) != 0, cube2 = (mode & MANIP_SHAPE_TRIANGLE_CUBE2) != 0;
    if (cube || cube2) {
        if ((cube && shape_mode == 12) || (cube2 && shape_mode != 7)) {
            hide();
            return;
        }
        const vec4 p = M_overprovision * vec4(v.xyz, 1.0);
        part = cube ? 1 : 2;
        vertex = vec2(0.0);
        world_pos = p.xyz / p.w;
        mesh_pos = v.xyz;
        line_info = vec3(0.0);
        gl_Position = PV * p;
        return;
    }
    if (!group_shown(mode, shape_mode)) {
        hide();
        return;
    }
    const int id1 = line_index(gl_VertexID);
    vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    float f = 0.0;
    vec2 centre = vec2(0.0);
    mat4 model = M;
    const bool sphere_lines = (mode & MANIP_SHAPE_SPHERE) != 0;
    if (shape_mode == 3) {
        if (sphere_lines) {
            // The caps: each half of the sphere moved out to its end of the axis, kept round.
            const float mid = (a.z + b.z) / 2.0;
            if (mid == 0.0) {
                hide();
                return;
            }
            const float shift = mid > 0.0 ? scale.z / scale.x : -scale.z / scale.x;
            a.z += shift;
            b.z += shift;
            model = M_no_z_scale;
        } else f = 1.0;
    } else if (shape_mode == 4) {
        const float rb = torus_radius.x / (torus_radius.x + torus_radius.y);
        const float rs = torus_radius.y / (torus_radius.x + torus_radius.y);
        const int k = (mode >> 8) & 7;
        if (k == 0) {
            a *= rb;
            b *= rb;
            f = 1.0;
        } else {
            const float angle = float(k - 1) * 2.0 * PI / 4.0;
            a = vec3(turn(a.xy * rs + vec2(rb, 0.0), angle), a.z * rs);
            b = vec3(turn(b.xy * rs + vec2(rb, 0.0), angle), b.z * rs);
            centre = turn(vec2(rb, 0.0), angle);
        }
    } else if (shape_mode == 6) {
        const float k = 1.0 - box_bevel / scale.z;
        if (k < 0.0) {
            hide();
            return;
        }
        a.z *= k;
        b.z *= k;
    } else if (shape_mode == 7 && (mode & MANIP_SHAPE_TUBE) != 0) {
        const float k = 1.0 - box_bevel / scale.x;
        a.xy *= k;
        b.xy *= k;
        f = 1.0;
    } else if (shape_mode == 8) {
        if (a.z < 0.0) {
            a.xy *= box_bevel / scale.x;
            b.xy *= box_bevel / scale.x;
        }
    } else if (shape_mode == 11) {
        if (a.z == b.z) f = 1.0;
        else if (a.z > 0.0) {
            hide();
            return;
        }
    } else if (shape_mode == 12) {
        a = spiral_point(a.x);
        b = spiral_point(b.x);
    }

    const vec2 corner = stripe_corner(gl_VertexID);
    const vec4 wa = model * vec4(a, 1.0), wb = model * vec4(b, 1.0);
    vec3 world;
    float screen_length;
    if (!segment_stripe(gl_VertexID, wa.xyz / wa.w, wb.xyz / wb.w, gl_Position, world, screen_length)) {
        hide();
        return;
    }
    gl_Position.z = 0.5;
    part = 0;
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    world_pos = world;
    mesh_pos = mix(a, b, corner.x);
    line_info = vec3(f, centre);
}
