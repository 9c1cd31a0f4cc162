/*
 * Wraps GL shader storage buffers behind plain handles. Creation and resizing zero the contents
 * and report allocation failure through gl_debug's check. Uploads and readbacks compare their
 * range with the buffer's queried size first. Most calls bind the buffer to the generic shader
 * storage target and leave it bound.
 */
#include "fumorant2/simulator/storage_buffers.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "gl_debug/gl_debug.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// glBufferData with no data leaves the contents undefined, so the clear with null data fills them
// with zeros.
void specify_zeroed(uint32_t handle, uint64_t size) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    glBufferData(GL_SHADER_STORAGE_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    glClearBufferData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
}

}  // namespace

std::optional<uint32_t> create_ssbo(uint64_t size) {
    // Started before the GL calls so that allocation_succeeded judges the calls made since.
    gl_debug::begin_allocation_check();
    GLuint handle = 0;
    glGenBuffers(1, &handle);
    specify_zeroed(handle, size);
    if (!gl_debug::allocation_succeeded(fmt::format("storage buffer of {} bytes", size))) {
        glDeleteBuffers(1, &handle);
        return std::nullopt;
    }
    return handle;
}

std::optional<Persistent_Buffer> create_ssbo_persistent(uint64_t size) {
    gl_debug::begin_allocation_check();
    GLuint handle = 0;
    glGenBuffers(1, &handle);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    GLbitfield flags = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    // Immutable storage with the same flags as the map, as the persistent coherent mapping
    // requires; glBufferData, and so resize_ssbo, cannot respecify it.
    glBufferStorage(GL_SHADER_STORAGE_BUFFER, GLsizeiptr(size), nullptr, flags);
    glClearBufferData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    const void* mapped = glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(size), flags);
    // A null mapping counts as failure even when no GL error was reported.
    if (!gl_debug::allocation_succeeded(fmt::format("mapped storage buffer of {} bytes", size)) || mapped == nullptr) {
        glDeleteBuffers(1, &handle);
        return std::nullopt;
    }
    return Persistent_Buffer{handle, mapped};
}

bool resize_ssbo(uint32_t handle, uint64_t size) {
    gl_debug::begin_allocation_check();
    specify_zeroed(handle, size);
    return gl_debug::allocation_succeeded(fmt::format("storage buffer of {} bytes", size));
}

void clear_ssbo_whole(uint32_t handle) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    glClearBufferData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
}

void fill_ssbo_whole(uint32_t handle, uint32_t word) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    glClearBufferData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &word);
}

void clear_ssbo_range(uint32_t handle, uint64_t offset) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    // GL requires the offset to be a multiple of the 4-byte word, so only one whole aligned word
    // is zeroed.
    glClearBufferSubData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GLintptr(offset), 4, GL_RED_INTEGER, GL_UNSIGNED_INT,
                         nullptr);
}

void delete_ssbo(uint32_t& handle) {
    glDeleteBuffers(1, &handle);
    handle = 0;
}

void bind_ssbo_raw(uint32_t binding, uint32_t handle) { glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, handle); }

void bind_ssbo_range_raw(uint32_t binding, uint32_t handle, uint64_t offset, uint64_t size) {
    glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, handle, GLintptr(offset), GLsizeiptr(size));
}

uint64_t ssbo_size(uint32_t handle) {
    GLint64 size = 0;
    // Handle 0 reads as size 0 without a GL query.
    if (handle != 0) glGetNamedBufferParameteri64v(handle, GL_BUFFER_SIZE, &size);
    return uint64_t(size);
}

bool update_ssbo_bytes(uint32_t handle, std::span<const std::byte> bytes, uint32_t binding) {
    // Bound even for an empty upload; glBindBufferBase also sets the generic target that
    // glBufferSubData writes through.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, handle);
    if (bytes.empty()) return true;
    uint64_t capacity = ssbo_size(handle);
    if (bytes.size() > capacity) {
        runtime::log_error("Upload of {} bytes does not fit storage buffer {} of {} bytes", bytes.size(), handle,
                           capacity);
        return false;
    }
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
    return true;
}

bool get_ssbo_data(uint32_t handle, uint64_t offset, std::span<std::byte> destination) {
    uint64_t capacity = ssbo_size(handle);
    // Written as a subtraction so that offset plus size cannot overflow: in a 16-byte buffer, 8
    // bytes at offset 12 are refused since 8 > 4.
    if (offset > capacity || destination.size() > capacity - offset) {
        runtime::log_error("Read of {} bytes at {} lies beyond storage buffer {} of {} bytes", destination.size(),
                           offset, handle, capacity);
        return false;
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, handle);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, GLintptr(offset), GLsizeiptr(destination.size()),
                       destination.data());
    return true;
}

}  // namespace fumorant_simulator
