#include "fumorant2/simulator/attributeless_draw.h"

#include <epoxy/gl.h>

namespace fumorant_simulator {

void draw_triangles_without_attributes(int32_t first, int32_t count, int32_t instances) {
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    GLuint empty = 0;
    glCreateVertexArrays(1, &empty);
    glBindVertexArray(empty);
    glDrawArraysInstanced(GL_TRIANGLES, first, count, instances);
    glBindVertexArray(GLuint(previous));
    glDeleteVertexArrays(1, &empty);
}

}  // namespace fumorant_simulator
