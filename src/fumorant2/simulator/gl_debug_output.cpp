#include "fumorant2/simulator/gl_debug_output.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// The debug groups open on the context, as the driver reports their pushes and pops.
// GL runs on the main thread only.
std::vector<std::string> open_groups;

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

void GLAPIENTRY on_debug_message(GLenum source, GLenum type, GLuint, GLenum, GLsizei length,
                                 const GLchar* message, const void*) {
    std::string_view text(message, length < 0 ? std::char_traits<char>::length(message) : size_t(length));
    if (type == GL_DEBUG_TYPE_PUSH_GROUP) {
        open_groups.emplace_back(text);
    } else if (type == GL_DEBUG_TYPE_POP_GROUP) {
        if (!open_groups.empty()) open_groups.pop_back();
    } else if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_APPLICATION) {
        std::string_view block = open_groups.empty() ? std::string_view("none") : open_groups.back();
        runtime::log_error("GL error in block \"{}\": {}", block, text);
    }
}

// A lost context can report errors forever; a few reads drain any real backlog.
void drain_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

void install_gl_debug_output() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(on_debug_message, nullptr);
    // Only errors and the group markers that name the block they happen in.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void gl_begin_allocation() { drain_errors(); }

bool gl_allocation_succeeded(std::string_view what) {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return true;
    drain_errors();
    runtime::log_error("Could not allocate {}: {}", what, error_name(first));
    return false;
}

}  // namespace fumorant_simulator
