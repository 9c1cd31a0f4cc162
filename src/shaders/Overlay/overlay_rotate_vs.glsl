#version 440 core
// The rotate gizmo: three rings as stripes (the far half hidden unless a ring faces the
// camera), the camera-facing outline, a shaded sphere, and while a ring is dragged the
// swept disc with its two arrows and the axis guide. Each part is shown or collapsed by
// its mode word and the manipulator's hover mask.

#include "shaders/Overlay/overlay_lines.glinc"

uniform mat4 PVM;
uniform mat4 PVM_foreground;
uniform mat4 PVM_arc;
uniform mat4 PVM_arrow_start;
uniform mat4 PVM_arrow_end;
uniform mat4 M_whole;
uniform mat4 M_dir;
uniform int hover_mask;
uniform vec4 line;
uniform vec3 cam_r;
uniform vec3 cam_u;
uniform vec3 light_pos;
uniform float light_r;

flat out vec4 vertex_col;
flat out int is_plane;
flat out int is_axis_line;
flat out int is_sphere;
out vec2 vertex;
out float vertex_y;
out vec4 vertex_pos;
out float horizon;

const int MANIP_ROTATE_MASK_HOVER_XYZ = 7 << 3;
const int MANIP_ROTATE_MASK_HOVER_FOREGROUND = 1 << 9;
const int MANIP_ROTATE_MASK_X = 1 << 10;
const int MANIP_ROTATE_MASK_Y = 1 << 11;
const int MANIP_ROTATE_MASK_Z = 1 << 12;
const int MANIP_ROTATE_MASK_PLANE = 1 << 13;
const int MANIP_ROTATE_MASK_AXIS = 1 << 14;
const int MANIP_ROTATE_MASK_ARROW_START = 1 << 15;
const int MANIP_ROTATE_MASK_ARROW_END = 1 << 16;
const int MANIP_ROTATE_MASK_AXIS_LINE = 1 << 17;
const int MANIP_ROTATE_MASK_LINE = 1 << 18;
const int MANIP_ROTATE_LOOK_AT_CIRCLE = 1 << 19;
const int MANIP_ROTATE_SPHERE = 1 << 20;
const int MANIP_ROTATE_DISABLE_ON_DIR = 1 << 21;
const int MANIP_ROTATE_SPECIAL_DIR = 1 << 22;
const int MANIP_ROTATE_SHOW_WHOLE_X = 1 << 23;
const int MANIP_ROTATE_SHOW_WHOLE_Y = 1 << 24;
const int MANIP_ROTATE_SHOW_WHOLE_Z = 1 << 25;

const vec4 COLOURS[4] = vec4[4](vec4(255.0, 45.0, 70.0, 255.0) / 255.0, vec4(28.0, 170.0, 2.0, 255.0) / 255.0,
                                vec4(0.0, 137.0, 255.0, 255.0) / 255.0, vec4(1.0));
const vec4 SPHERE_COLOUR = vec4(0.1, 0.1, 0.1, 0.3);

vec3 placed(mat4 m, vec4 p) {
    const vec4 q = m * p;
    return q.xyz / q.w;
}

// A ring's segment as a stripe. Rings carry the axis that keeps them shown in their colour
// bits: 2 the x ring (in the yz plane), 1 the y ring, 0 the z ring.
void ring_stripe(int mode, int ring) {
    const bool dragging = (hover_mask & MANIP_ROTATE_MASK_AXIS_LINE) != 0;
    const int id1 = floatBitsToInt(vertices[gl_VertexID].z) & 0xffff;
    const vec2 corner = stripe_corner(gl_VertexID);
    vertex_col = unpack_line_colour(floatBitsToUint(line_vertices[id1].w));
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    is_plane = 2;
    const vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    const bool whole = (ring == 0 && (hover_mask & MANIP_ROTATE_SHOW_WHOLE_Z) != 0) ||
                       (ring == 1 && (hover_mask & MANIP_ROTATE_SHOW_WHOLE_Y) != 0) ||
                       (ring == 2 && (hover_mask & MANIP_ROTATE_SHOW_WHOLE_X) != 0);
    const bool look_at = (mode & MANIP_ROTATE_LOOK_AT_CIRCLE) != 0;
    vec3 start3, end3;
    if (look_at || whole) {
        // Drawn as the sphere's outline: the ring's two plane coordinates on the circle.
        const vec2 ua = ring == 0 ? a.xy : ring == 1 ? a.xz : a.yz, ub = ring == 0 ? b.xy : ring == 1 ? b.xz : b.yz;
        start3 = placed(M_whole, vec4(ua, 0.0, 1.0));
        end3 = placed(M_whole, vec4(ub, 0.0, 1.0));
    } else {
        const bool dir = (mode & MANIP_ROTATE_SPECIAL_DIR) != 0 && (hover_mask & MANIP_ROTATE_DISABLE_ON_DIR) != 0;
        const mat4 model = dir ? M_dir : M;
        start3 = placed(model, vec4(a, 1.0));
        end3 = placed(model, vec4(b, 1.0));
    }
    const vec3 p = mix(start3, end3, corner.x);
    horizon = -1.0;
    if (!look_at && !whole && !dragging) {
        // Beyond the plane of the sphere's silhouette: the far half, hidden.
        const float r = light_r / 1.15, d = length(cam_pos - light_pos);
        const float s = sqrt(d * d - r * r), h = s * r / d, z = s * h / r;
        const vec3 zl = z * normalize(light_pos - cam_pos);
        horizon = dot(p - cam_pos, zl) - dot(zl, zl);
    }
    vec3 start = vec3(0.0), end = vec3(0.0);
    {
        const vec4 sc = PV * vec4(start3, 1.0), ec = PV * vec4(end3, 1.0);
        start.z = sc.z / sc.w;
        end.z = ec.z / ec.w;
    }
    if (!get_clipped_line(start3, end3)) return;
    const vec4 s = PV * vec4(start3, 1.0), e = PV * vec4(end3, 1.0);
    start.xy = s.xy / s.w;
    end.xy = e.xy / e.w;
    const vec2 along = end.xy - start.xy;
    if (along == vec2(0.0)) return;
    vec2 width = vec2(1.0);
    if (!dragging && !look_at) {
        // Thinner where the ring turns away across the screen.
        const vec3 n = normalize(p - light_pos);
        width = vec2(max(0.7, 1.0 - abs(dot(cam_r, n))), max(0.7, 1.0 - abs(dot(cam_u, n))));
    }
    const float half_width = look_at ? 2.25 : !dragging ? 3.333 * 1.5 : 3.333;
    const vec2 nrm = normalize(along.yx) * vec2(-1.0, 1.0);
    const float asp = res.y / res.x;
    gl_Position = vec4(mix(start.xy, end.xy, corner.x) + nrm * corner.y * vec2(asp, 1.0) * half_width / res.y * width,
                       mix(start.z, end.z, corner.x), 1.0);
}

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    const int axis = mode & 3;
    const vec4 p = vec4(v.xyz, 1.0);
    is_plane = (mode & MANIP_ROTATE_MASK_PLANE) != 0 ? 1 : 0;
    vertex_pos = p;
    is_axis_line = (mode & MANIP_ROTATE_MASK_AXIS_LINE) != 0 ? 1 : 0;
    is_sphere = 0;
    vertex = vec2(0.0);
    vertex_y = 0.0;
    horizon = -1.0;
    gl_Position = vec4(0.0);
    vertex_col = COLOURS[axis];
    if ((mode & hover_mask & MANIP_ROTATE_DISABLE_ON_DIR) != 0) return;
    const bool dragging = (hover_mask & MANIP_ROTATE_MASK_AXIS_LINE) != 0;
    if ((mode & MANIP_ROTATE_SPHERE) != 0) {
        if (dragging) return;
        vertex_col = SPHERE_COLOUR;
        is_sphere = 1;
        gl_Position = PVM * p;
        vertex_pos = M * p;
        return;
    }
    const bool wanted = !dragging || ((hover_mask & MANIP_ROTATE_MASK_X) != 0 && axis == 2) ||
                        ((hover_mask & MANIP_ROTATE_MASK_Y) != 0 && axis == 1) ||
                        ((hover_mask & MANIP_ROTATE_MASK_Z) != 0 && axis == 0);
    if ((mode & MANIP_ROTATE_MASK_LINE) != 0) {
        // A stripe entry holds no position: it is drawn as a stripe or not at all.
        if (wanted && (hover_mask & mode) != 0) ring_stripe(mode, axis);
        return;
    }
    if ((hover_mask & mode) == 0) return;
    const bool arc = (mode & MANIP_ROTATE_MASK_AXIS) != 0 && (mode & MANIP_ROTATE_MASK_AXIS_LINE) == 0;
    if (arc || is_axis_line != 0)
        vertex_col = (hover_mask & MANIP_ROTATE_MASK_X) != 0   ? COLOURS[0]
                     : (hover_mask & MANIP_ROTATE_MASK_Y) != 0 ? COLOURS[1]
                                                               : COLOURS[2];
    if ((mode & MANIP_ROTATE_MASK_HOVER_FOREGROUND) != 0 && (mode & MANIP_ROTATE_MASK_HOVER_XYZ) != 0) {
        gl_Position = PVM_foreground * p;
    } else if (arc) {
        gl_Position = ((mode & MANIP_ROTATE_MASK_ARROW_START) != 0 ? PVM_arrow_start
                       : (mode & MANIP_ROTATE_MASK_ARROW_END) != 0 ? PVM_arrow_end
                                                                   : PVM_arc) * p;
    } else if (is_axis_line != 0) {
        gl_Position = screen_guide(line, v.xy, 6.666, 0.999);
        vertex_y = v.y;
    } else {
        gl_Position = PVM * p;
    }
}
