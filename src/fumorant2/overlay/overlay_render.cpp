/*
 * The overlay's GL side: `init` builds and checks the gizmo line meshes, uploads them to a storage
 * buffer, creates the programs and a second storage buffer and a vertex array. `fini` releases
 * them all and clears the CPU records. `drawing` hands the renderer four callbacks on the same
 * record: `prepare` updates programs, binds both buffers to storage slots 0 and 1, binds the
 * vertex array and refreshes screen scales; the node-overlay and gizmo callbacks draw in each
 * pass; `view_key` hashes what those draws read. Every callback casts the opaque state back to
 * this `Context`.
 */
#include "fumorant2/overlay/overlay_render.h"

#include <epoxy/gl.h>

#include <cstring>

#include "fumorant2/overlay/gizmo_drawing.h"
#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/overlay/overlay_render_bbox.h"
#include "fumorant2/overlay/overlay_render_lights.h"
#include "fumorant2/overlay/overlay_render_forces.h"
#include "fumorant2/overlay/overlay_render_shape.h"
#include "fumorant2/overlay/overlay_render_vector.h"
#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

namespace {

// Leaves the new buffer bound to the storage target and records its byte size.
void create_ssbo(Ssbo& buffer, const void* data, int64_t bytes) {
    glGenBuffers(1, &buffer.name);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.name);
    glBufferData(GL_SHADER_STORAGE_BUFFER, bytes, data, GL_DYNAMIC_DRAW);
    buffer.size = bytes;
}

// A name of 0 means nothing was made. Resetting the record makes a second call do nothing.
void delete_ssbo(Ssbo& buffer) {
    if (buffer.name != 0) glDeleteBuffers(1, &buffer.name);
    buffer = {};
}

// Runs before the passes. Program reloads happen here, so every pass of the frame draws with the
// same programs, and the screen scales come from this viewport rectangle and the record's UI
// scale.
void prepare(void* state, const renderer::Viewport_Rect& rect) {
    Context& overlay = *static_cast<Context*>(state);
    update_overlay_programs(overlay);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, overlay.vertices_ssbo.name);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, overlay.line_vertices_ssbo.name);
    glBindVertexArray(overlay.vao);
    update_manip_scale(overlay, {rect.x, rect.y, rect.width, rect.height}, overlay.ui_scale);
}

// FNV-1a over the value's bytes; the values fed have no padding.
template <typename T>
void feed(uint64_t& h, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    // Multiplies by the 64-bit FNV prime after each byte. The start value is set by `view_key`.
    for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
}

// One kind's drawing of a node-specific manipulator, with the pass's jittered view.
using Section = void (*)(Context& overlay, const Manip& manip, const Mat4& jittered, const renderer::Viewport_Rect& rect);

// The camera's kind draws nothing of its own.
Section section_of(Manip_Kind kind) {
    // Every grid kind shares the vector force section. A kind not listed returns null, and the
    // loop in `render_manip_specific` skips it.
    switch (kind) {
        case Manip_Kind::Point_Light: return render_point_light;
        case Manip_Kind::Dir_Light: return render_dir_light;
        case Manip_Kind::Ambient_Light: return render_ambient_light;
        case Manip_Kind::Spot_Light: return render_spot_light;
        case Manip_Kind::Point_Force: return render_point_force;
        case Manip_Kind::Line_Force: return render_line_force;
        case Manip_Kind::Torus_Force: return render_torus_force;
        case Manip_Kind::Vector_Force_Grid:
        case Manip_Kind::Noise_Force_Grid:
        case Manip_Kind::Point_Force_Grid:
        case Manip_Kind::Line_Force_Grid:
        case Manip_Kind::Torus_Force_Grid:
        case Manip_Kind::Vorticles_Grid:
        case Manip_Kind::Simulation_Grid: return render_vector_force;
        case Manip_Kind::Domain_Box: return render_bbox;
        case Manip_Kind::Shape: return render_shape;
        default: return nullptr;
    }
}

void draw_node_overlays(void* state, const renderer::Viewport_Rect& rect, int32_t pass) {
    // The renderer's pass index is passed on as the sample index of the jitter.
    render_manip_specific(*static_cast<Context*>(state), rect, pass);
}

void draw_gizmos(void* state, const renderer::Viewport_Rect& rect, int32_t pass) {
    Context& overlay = *static_cast<Context*>(state);
    // Hidden mode hides only the transform gizmos; the node-specific overlays are still drawn by
    // the other callback.
    if (overlay.mode != Manip_Mode::Hidden) render_manip(overlay, rect, pass);
}

}  // namespace

void render_manip_specific(Context& overlay, const renderer::Viewport_Rect& rect, int64_t sample) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_DEPTH_TEST);
    // Premultiplied-alpha blending with no depth test draws each section over the scene and over
    // the sections drawn before it. The back-face culling is what the mirrored point-force cube
    // depends on.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Computed once per pass from the sample index and the viewport size, then shared by every
    // section.
    const Mat4 pv = jittered_view_projection(overlay.view_projection, sample, rect.width, rect.height);
    for (const Manip& m : overlay.specific_manips)
        if (const Section section = section_of(m.kind)) section(overlay, m, pv, rect);
}

std::string init(Context& overlay, std::array<int32_t, 2> max_size) {
    // Any fault returns at once. A line buffer already created is left for `fini`, and `max_size`
    // stays unset.
    const Line_Points lines = generate_gizmo_vertices(overlay);
    if (std::string fault = check_gizmo_vertices(overlay, lines); !fault.empty()) return fault;
    create_ssbo(overlay.line_vertices_ssbo, lines.points.data(), int64_t(lines.points.size() * sizeof(Vertex)));
    if (std::string fault = create_overlay_programs(overlay); !fault.empty()) return fault;
    // The second buffer takes `overlay.vertices` as it stands after the gizmo vertices were
    // generated.
    create_ssbo(overlay.vertices_ssbo, overlay.vertices.data(), int64_t(overlay.vertices.size() * sizeof(Vertex)));
    glGenVertexArrays(1, &overlay.vao);
    overlay.max_size = max_size;
    return {};
}

void fini(Context& overlay) {
    if (overlay.vao != 0) glDeleteVertexArrays(1, &overlay.vao);
    overlay.vao = 0;
    delete_ssbo(overlay.vertices_ssbo);
    delete_ssbo(overlay.line_vertices_ssbo);
    destroy_overlay_programs(overlay);
    overlay.vertices = {};
    // Clearing the manipulator lists means a later `view_key` hashes no stale records.
    overlay.manips = {};
    overlay.specific_manips = {};
}

renderer::Overlay_Drawing drawing(Context& overlay) {
    return {&overlay, prepare, draw_node_overlays, draw_gizmos,
            [](const void* state) { return view_key(*static_cast<const Context*>(state)); }};
}

uint64_t view_key(const Context& overlay) {
    // The FNV-1a 64-bit offset basis.
    uint64_t h = 0xCBF29CE484222325ull;
    feed(h, overlay.mode);
    feed(h, overlay.view_projection);
    for (const Manip& m : overlay.manips) {
        feed(h, m.position);
        feed(h, m.start_position);
        feed(h, m.screen_scale);
        // The flags are packed into one array so they are hashed as one run of bytes. A change of
        // hover or drag state alone then changes the key.
        feed(h, std::array{m.axis_hot[0], m.axis_hot[1], m.axis_hot[2], m.center_hot, m.dragging});
    }
    // The node's own gizmos: what their sections draw from.
    feed(h, overlay.ground_offset);
    for (const Manip& m : overlay.specific_manips) {
        feed(h, m.kind);
        feed(h, m.part);
        // The vector fields are grouped into one array. Any change to any of them, even to one not
        // used by the manip's own kind, changes the key.
        feed(h, std::array{m.position, m.point_b, m.point_c, m.offset, m.size, m.scale, m.values});
        feed(h, m.rotation);
        feed(h, m.matrix);
        feed(h, std::array{m.screen_scale, m.max_magnitude, m.angle});
        feed(h, std::array{m.display_mode, m.arrow_type, m.axis, m.color_mode, m.max_index});
        feed(h, std::array{m.axis_hot[0], m.axis_hot[1], m.axis_hot[2], m.center_hot, m.dragging, m.heatmap});
        feed(h, m.hot_index);
    }
    return h;
}

}  // namespace overlay
