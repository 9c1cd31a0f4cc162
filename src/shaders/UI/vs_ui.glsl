// The UI's vertex stage, after the prelude of ui_common.glinc. There are no vertex
// attributes: each index of the one indexed draw is a vertex code (kind, corner of the
// unit square, record position), and the position is built from the record it names.

// Twice the antialiasing margin a line quad gets on each side.
const float LINE_AA_MARGIN = 2.2;

uniform mat4 u_proj;

flat out uint v_kind;
out vec2 v_position;
out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_origin;
flat out vec2 v_size;
flat out vec4 v_radii;
flat out float v_thickness;
flat out uint v_clip;
flat out int v_sampler;

vec4 word_color(uint i) { return unpackUnorm4x8(word_bits(i)); }

// Corner radii from the record's rounding word; 0.5 less than the rounding gives, so that
// the antialiased edge stays inside the rectangle.
vec4 corner_radii(uint rounding_word, vec2 size) {
    uint bits = word_bits(rounding_word);
    return max(min(size.x, size.y) * 0.5 * rounding_of(bits) - 0.5, 0.0) * corner_mask(bits);
}

// Line quads extend by half the margin-widened thickness beyond both ends.
void line_setup(vec2 p0, vec2 p1, float thickness, vec2 cc, out vec2 position) {
    float width = thickness + LINE_AA_MARGIN;
    float r = width * 0.5;
    vec2 d = p1 - p0;
    vec2 dx = normalize(d);
    vec2 dy = vec2(-dx.y, dx.x);
    float n = length(d) + width;
    position = p0 - dx * r - dy * r + cc.x * dx * n + cc.y * dy * width;
    v_uv = vec2(cc.x * n - width * 0.5, (cc.y * 2.0 - 1.0) * width);
    v_origin = p0;
    v_size = d;
    v_thickness = thickness;
}

void main() {
    uint code = uint(gl_VertexID);
    uint kind = code & 0x3Fu;
    uint corner = (code >> 6u) & 0x3u;
    uint p = code >> 8u;
    vec2 cc = vec2(round(fract(float(corner) * 0.25 + 0.125)), round(fract(float(corner) * 0.25 + 0.375)));

    vec2 position = vec2(0.0);
    v_color = vec4(1.0);
    v_uv = vec2(0.0);
    v_sampler = 0;
    v_clip = 0u;
    v_origin = vec2(0.0);
    v_size = vec2(0.0);
    v_radii = vec4(0.0);
    v_thickness = 0.0;

    if (kind == Prim_Rect) {
        vec2 pos = word2(p);
        vec2 size = word2(p + 2u);
        v_color = word_color(p + 4u);
        position = pos + cc * size;
        v_origin = pos;
        v_size = size;
        v_clip = word_bits(p + 5u);
    } else if (kind == Prim_Rect_Textured) {
        vec2 pos = word2(p);
        vec2 size = word2(p + 2u);
        v_uv = mix(word2(p + 4u), word2(p + 6u), cc);
        v_color = word_color(p + 8u);
        v_sampler = int(word_bits(p + 9u));
        v_clip = word_bits(p + 10u);
        position = pos + cc * size;
        v_origin = pos;
        v_size = size;
    } else if (kind == Prim_Rect_Rounded || kind == Prim_Rect_Rounded_Outline) {
        bool outline = kind == Prim_Rect_Rounded_Outline;
        vec2 pos = word2(p);
        vec2 size = word2(p + 2u);
        v_color = word_color(p + 4u);
        uint rounding_word = outline ? p + 6u : p + 5u;
        v_thickness = outline ? word(p + 5u) : 0.0;
        v_radii = corner_radii(rounding_word, size);
        v_origin = pos + size * 0.5;
        v_size = size;
        position = pos + cc * size;
        v_clip = word_bits(rounding_word + 1u);
    } else if (kind == Prim_Circle) {
        vec2 center = word2(p);
        float inner = word(p + 2u);
        float outer = word(p + 3u);
        v_color = word_color(p + 4u);
        v_radii = vec4(max(inner, 0.0) - 0.5, max(outer - 0.5, 0.0), 0.0, 0.0);
        position = center + (cc * 2.0 - 1.0) * outer;
        v_origin = center;
        v_size = vec2(2.0 * outer);
        v_clip = word_bits(p + 5u);
    } else if (kind == Prim_Vertex) {
        position = word2(p);
        v_color = word_color(p + 2u);
        v_clip = word_bits(p + 3u);
    } else if (kind == Prim_Vertex_Textured) {
        position = word2(p);
        v_uv = word2(p + 2u);
        v_color = word_color(p + 4u);
        v_sampler = int(word_bits(p + 5u));
        v_clip = word_bits(p + 6u);
    } else if (kind == Prim_Vertex_HSV) {
        position = word2(p);
        v_color = vec4(word(p + 2u), word(p + 3u), word(p + 4u), word(p + 5u));
        v_clip = word_bits(p + 6u);
    } else if (kind == Prim_Color_Ring) {
        vec2 center = word2(p);
        float outer = word(p + 3u);
        v_radii = vec4(word(p + 2u), outer, word(p + 4u), 0.0);
        v_color = vec4(0.0);
        position = center + (cc * 2.0 - 1.0) * outer;
        v_uv = cc;
        v_clip = word_bits(p + 5u);
    } else if (kind == Prim_Dashed_Line) {
        vec2 p0 = word2(p);
        vec2 p1 = word2(p + 2u);
        float t = word(p + 4u);
        float dash = word(p + 5u);
        float gap = word(p + 6u);
        v_color = word_color(p + 7u);
        v_clip = word_bits(p + 8u);
        vec2 d = p1 - p0;
        float len = length(d);
        vec2 dx = normalize(d);
        vec2 dy = vec2(-dx.y, dx.x);
        float iw = 1.0 / max(ceil(dash + gap), 1.0);
        position = p0 - dx * 0.5 - dy * 0.5 * t + cc.x * len * dx + cc.y * t * dy;
        v_uv = vec2(cc.x * (ceil(len) + 0.5) * iw, cc.y);
        v_thickness = dash * iw;
    } else if (kind == Prim_Line_AA) {
        v_color = word_color(p + 5u);
        v_clip = word_bits(p + 6u);
        line_setup(word2(p), word2(p + 2u), word(p + 4u), cc, position);
    } else if (kind == Prim_Poly_Line_AA) {
        vec2 a = word2(p);
        vec2 b = word2(p + 2u);
        float t = word(p + 4u);
        v_color = word_color(p + 5u);
        v_clip = word_bits(p + 6u);
        int place = int(word_bits(p + 7u));
        vec2 ba = b - a;
        vec2 dir = normalize(ba);
        vec2 tangent = vec2(-dir.y, dir.x);
        bool joint = (place == -1 && cc.x == 1.0) || (place == 1 && cc.x == 0.0) || place == 0;
        vec2 miter = dir;
        if (joint) {
            // The neighbour is point a of the previous record or point b of the next one;
            // records are 8 words long.
            vec2 neighbour = cc.x == 0.0 ? word2(p - 8u) : word2(p + 10u);
            vec2 current = cc.x == 0.0 ? a : b;
            vec2 m = neighbour - current;
            if (cc.x == 0.0) m = -m;
            miter = normalize(dir + normalize(m));
        }
        miter = vec2(-miter.y, miter.x);
        float width = t + LINE_AA_MARGIN;
        float r = width * 0.5;
        float n = length(ba) + width;
        position = a + ba * cc.x + miter * (cc.y * 2.0 - 1.0) * r / dot(miter, tangent);
        if (place == -1 && cc.x == 0.0) position -= dir * r;
        if (place == 1 && cc.x == 1.0) position += dir * r;
        v_uv = vec2(cc.x * n - width * 0.5, (cc.y * 2.0 - 1.0) * width);
        v_origin = a;
        v_size = ba;
        v_thickness = t;
    }

    v_kind = kind;
    v_position = position;
    gl_Position = u_proj * vec4(position, 0.0, 1.0);
}
