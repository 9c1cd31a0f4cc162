#pragma once
// The bytes GL work moves, counted from the state the work runs with rather than from a
// table that has to follow the shaders. At each compute dispatch and draw: the texture
// levels the current program reaches through its image uniforms (read, written or both,
// by the image unit's access) and its sampler uniforms (read), the ranges of the shader
// storage buffers its blocks use, and a draw's framebuffer texture attachments (written).
// Texture clears and image copies count the texels they write and read, buffer clears and
// copies the bytes they touch. Only what the program uses counts: units left bound by
// earlier passes do not.
//
// Work is charged to the innermost GL debug group open at the time, by its message; the
// profiler's GPU blocks open one each under spanprof::GL_DEBUG_GROUPS. Counting swaps
// libepoxy's entry points for counting ones while a Counting lives, so it costs nothing
// outside it. Needs a current GL context.
//
//   gl_traffic::Work_By_Group work;
//   { gl_traffic::Counting counting(work); ...GL work... }

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>

namespace gl_traffic {

struct Work {
    double read_bytes = 0;     // texture texels read
    double written_bytes = 0;  // texture texels written
    double buffer_bytes = 0;   // buffer bytes bound or touched; GL does not say which way
    int64_t calls = 0;         // dispatches and draws
};

// By debug group; work outside every group is under "".
using Work_By_Group = std::map<std::string, Work>;

class Counting {
public:
    explicit Counting(Work_By_Group& into);
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};

// The bytes of one mip level of a texture, or of one width x height layer of it; 0 for
// no texture or a level it does not have.
double texture_level_bytes(GLuint texture, GLint level, bool one_layer);

// Counts a dispatch of a small program of its own, with a unit bound that the program
// does not use, and prints what it counted against what it should. False when the two
// differ.
bool self_check();

}  // namespace gl_traffic
