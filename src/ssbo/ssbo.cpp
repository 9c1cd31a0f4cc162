/*
 * Thin wrappers over GL buffer calls for one shader storage buffer; resize acts on the buffer
 * bound to the shader-storage target, so bind must come first.
 */
#include "ssbo/ssbo.h"

#include <epoxy/gl.h>

namespace ssbo {

void init(Ssbo* buffer) { glGenBuffers(1, &buffer->handle); }

void bind(const Ssbo& buffer) { glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.handle); }

void bind_base(const Ssbo& buffer, uint32_t binding) {
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer.handle);
}

void resize(Ssbo* buffer, int64_t size, const void* data) {
    if (size == buffer->size && data == nullptr) return;
    glBufferData(GL_SHADER_STORAGE_BUFFER, GLsizeiptr(size), data, GL_STATIC_DRAW);
    buffer->size = size;
}

}  // namespace ssbo
