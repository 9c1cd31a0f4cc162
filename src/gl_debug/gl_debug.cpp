// The debug-output callback, object labels and the explicit allocation check.

#include "gl_debug/gl_debug.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "runtime/log.h"

namespace gl_debug {

namespace {

// The debug groups open on this thread's context, as the driver reports their pushes
// and pops. Output is synchronous, so the callback runs on the thread that made the call,
// whose context is the one current there.
thread_local std::vector<std::string> open_groups;

void GLAPIENTRY on_debug_message(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                 const GLchar* message, const void*) {
    if (type == GL_DEBUG_TYPE_PUSH_GROUP) {
        open_groups.emplace_back(message);
        return;
    }
    if (type == GL_DEBUG_TYPE_POP_GROUP) {
        if (!open_groups.empty()) open_groups.pop_back();
        return;
    }
    std::string_view block = open_groups.empty() ? std::string_view("none") : open_groups.back();
    runtime::Log_Level level = type == GL_DEBUG_TYPE_ERROR ? runtime::Log_Level::Error : runtime::Log_Level::Debug;
    if (!runtime::log_enabled(level)) return;
    runtime::log_text(level,
                      fmt::format("source: {}, type: {}, id: {}, severity: {}, msg: {}, block: \"{}\"",
                                  source_text(source), type_text(type), id, severity_text(severity), message, block),
                      std::source_location::current());
}

const char* error_name(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        default: return "unknown GL error";
    }
}

// A lost context can report errors forever; a few reads drain any real backlog.
void drain_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

void enable() {
    glEnable(GL_DEBUG_OUTPUT);
    // Each message must be logged before the failing call returns, on the caller's thread
    // and with its logger, so that the line stands next to what the program was doing.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(on_debug_message, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    // The group markers are notifications too; they come through only to name the block.
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void set_object_label(uint32_t texture, std::string_view label) {
    // GL reads the label up to the given length; the copy only adds the terminator some
    // drivers read past it for.
    std::string copy(label);
    glObjectLabel(GL_TEXTURE, texture, GLsizei(copy.size()), copy.c_str());
}

void begin_allocation_check() { drain_errors(); }

bool allocation_succeeded(std::string_view what) {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return true;
    drain_errors();
    runtime::log_error("Could not allocate {}: {}", what, error_name(first));
    return false;
}

}  // namespace gl_debug
