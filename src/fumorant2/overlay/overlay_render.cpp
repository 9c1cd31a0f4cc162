#include "fumorant2/overlay/overlay_render.h"

#include <epoxy/gl.h>

#include <cstring>

#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/renderer/renderer_state.h"

namespace overlay {

namespace {

void create_ssbo(Ssbo& buffer, const void* data, int64_t bytes) {
    glGenBuffers(1, &buffer.name);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.name);
    glBufferData(GL_SHADER_STORAGE_BUFFER, bytes, data, GL_DYNAMIC_DRAW);
    buffer.size = bytes;
}

void delete_ssbo(Ssbo& buffer) {
    if (buffer.name != 0) glDeleteBuffers(1, &buffer.name);
    buffer = {};
}

void prepare(void* state, const renderer::Viewport_Rect& rect) {
    Context& overlay = *static_cast<Context*>(state);
    shader::render_program_update(*overlay.program_manipdot);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, overlay.vertices_ssbo.name);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, overlay.line_vertices_ssbo.name);
    glBindVertexArray(overlay.vao);
    update_manip_scale(overlay, {rect.x, rect.y, rect.width, rect.height}, overlay.ui_scale);
}

// FNV-1a over the value's bytes; the values fed have no padding.
template <typename T>
void feed(uint64_t& h, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
}

void draw_node_overlays(void*, const renderer::Viewport_Rect&, int32_t) {}

// The dot of every gizmo that is not being dragged, over everything else.
void draw_gizmos(void* state, const renderer::Viewport_Rect& rect, int32_t) {
    Context& overlay = *static_cast<Context*>(state);
    if (overlay.mode == Manip_Mode::Hidden) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (overlay.mode != Manip_Mode::Move) return;
    glDisable(GL_DEPTH_TEST);
    // The square faces away from +z: its corners come out clockwise on the screen.
    glDisable(GL_CULL_FACE);
    glUseProgram(overlay.program_manipdot->handle);
    const Mesh_Range plane = overlay.mesh_ranges[size_t(Gizmo_Mesh::Plane)];
    for (const Manip& m : overlay.manips) {
        const bool held = m.dragging && (m.axis_hot[0] || m.axis_hot[1] || m.axis_hot[2] || m.center_hot);
        if (held) continue;
        draw_manipdot(overlay, m.position, rect.width, rect.height, false);
        glDrawArrays(GL_TRIANGLES, GLint(plane.first), GLsizei(plane.count));
    }
}

}  // namespace

std::array<std::array<float, 4>, 6> generate_plane_vertices() {
    return {{{-1, 1, -1, 1}, {1, -1, -1, 1}, {-1, -1, -1, 1}, {-1, 1, -1, 1}, {1, 1, -1, 1}, {1, -1, -1, 1}}};
}

void place_vertex_data(Context& overlay, const std::array<float, 4>* data, size_t count, Gizmo_Mesh mesh) {
    Mesh_Range& range = overlay.mesh_ranges[size_t(mesh)];
    range.first = int64_t(overlay.vertices.size());
    overlay.vertices.insert(overlay.vertices.end(), data, data + count);
    range.count = int64_t(count);
}

void init(Context& overlay, std::array<int32_t, 2> max_size) {
    overlay.vertices.clear();
    overlay.mesh_ranges = {};
    const auto plane = generate_plane_vertices();
    place_vertex_data(overlay, plane.data(), plane.size(), Gizmo_Mesh::Plane);
    create_ssbo(overlay.line_vertices_ssbo, nullptr, 0);
    overlay.program_manipdot = shader::render_program_create(
        renderer::builtin_shader_text("shaders/overlay_manipdot_vs.glsl"),
        renderer::builtin_shader_text("shaders/overlay_manipdot_fs.glsl"), "shaders/overlay_manipdot_vs.glsl",
        "shaders/overlay_manipdot_fs.glsl");
    create_ssbo(overlay.vertices_ssbo, overlay.vertices.data(), int64_t(overlay.vertices.size() * 16));
    glGenVertexArrays(1, &overlay.vao);
    overlay.max_size = max_size;
}

void fini(Context& overlay) {
    if (overlay.vao != 0) glDeleteVertexArrays(1, &overlay.vao);
    overlay.vao = 0;
    delete_ssbo(overlay.vertices_ssbo);
    delete_ssbo(overlay.line_vertices_ssbo);
    if (overlay.program_manipdot != nullptr) shader::render_program_destroy(std::move(overlay.program_manipdot));
    overlay.vertices = {};
    overlay.manips = {};
    overlay.specific_manips = {};
}

renderer::Overlay_Drawing drawing(Context& overlay) {
    return {&overlay, prepare, draw_node_overlays, draw_gizmos,
            [](const void* state) { return view_key(*static_cast<const Context*>(state)); }};
}

uint64_t view_key(const Context& overlay) {
    uint64_t h = 0xCBF29CE484222325ull;
    feed(h, overlay.mode);
    feed(h, overlay.view_projection);
    for (const Manip& m : overlay.manips) {
        feed(h, m.position);
        feed(h, std::array{m.axis_hot[0], m.axis_hot[1], m.axis_hot[2], m.center_hot, m.dragging});
    }
    return h;
}

}  // namespace overlay
