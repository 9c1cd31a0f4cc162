/*
 * Builds a Gpu_Access whose function pointers query the current OpenGL context through libepoxy:
 * the vendor and renderer strings, the extension list, and the GL_NVX_gpu_memory_info memory
 * figures. The lambdas capture nothing, so they convert to the plain function pointers.
 * ask_to_continue stays null for the caller to set, and a context has to be current whenever the
 * pointers are called.
 */
#include <epoxy/gl.h>

#include "fumorant2/monitor/monitor.h"

namespace monitor {

namespace {

// GL_NVX_gpu_memory_info's queries, in KiB.
constexpr GLenum gpu_memory_info_dedicated_vidmem_nvx = 0x9047;
constexpr GLenum gpu_memory_info_current_available_vidmem_nvx = 0x9049;

// A null from glGetString gives an empty string rather than building a std::string from a null
// pointer.
std::string gl_string(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

Gpu_Access opengl_access() {
    Gpu_Access access;
    access.vendor = [] { return gl_string(GL_VENDOR); };
    access.renderer = [] { return gl_string(GL_RENDERER); };
    access.extensions = [] {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        std::vector<std::string> names;
        // The extensions are read one at a time with the indexed query, and a null name is
        // skipped.
        for (GLint i = 0; i < count; ++i)
            if (const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))))
                names.emplace_back(name);
        return names;
    };
    access.nvx_memory = [] {
        // Both start at 0, so a query that writes nothing reports no memory.
        GLint dedicated = 0, available = 0;
        glGetIntegerv(gpu_memory_info_dedicated_vidmem_nvx, &dedicated);
        glGetIntegerv(gpu_memory_info_current_available_vidmem_nvx, &available);
        return Nvx_Memory{dedicated, available};
    };
    return access;
}

}  // namespace monitor
