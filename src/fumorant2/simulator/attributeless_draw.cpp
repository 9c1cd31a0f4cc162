/*
 * Issues draws whose vertex shaders need no vertex attributes, each with a throwaway empty vertex
 * array.
 */
#include "fumorant2/simulator/attributeless_draw.h"

#include <epoxy/gl.h>

namespace fumorant_simulator {

namespace {

// Runs `draw` with an empty vertex array bound, then restores the caller's.
template <typename Draw>
void with_empty_vertex_array(Draw draw) {
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    GLuint empty = 0;
    // A new empty vertex array per draw, since core-profile GL refuses draws with none bound.
    glCreateVertexArrays(1, &empty);
    glBindVertexArray(empty);
    draw();
    glBindVertexArray(GLuint(previous));
    glDeleteVertexArrays(1, &empty);
}

}  // namespace

void draw_triangles_without_attributes(int32_t first, int32_t count, int32_t instances) {
    with_empty_vertex_array([&] { glDrawArraysInstanced(GL_TRIANGLES, first, count, instances); });
}

void draw_strip_indirect_without_attributes(uint32_t indirect_buffer) {
    with_empty_vertex_array([&] {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirect_buffer);
        // nullptr is offset 0 in the bound indirect buffer, where the strip's counts and first
        // vertex are read.
        glDrawArraysIndirect(GL_TRIANGLE_STRIP, nullptr);
        // Unbound afterwards so later draws do not pick up this buffer.
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    });
}

}  // namespace fumorant_simulator
