/*
 * Wraps the GL calls that run shader programs: binding, uploading uniforms by name and compute
 * dispatch. Every setter goes through one lookup that binds the program first, so each glUniform
 * call lands on the program it names. The context caches the bound handle, and a bind skips
 * glUseProgram when that handle is already current; the cache stays right only while nothing else
 * calls glUseProgram behind it. execute_compute checks the slot, binds the program, sizes the grid
 * from the program's local size and dispatches.
 */
#include "fumorant2/simulator/dispatch.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fumorant_simulator {

namespace {

// The uniform's location after binding the program, or nothing when it has no such
// uniform.
const Uniform_Info* uniform(Context& ctx, Program_Type type, std::string_view name) {
    // glUniform* writes to the program in use, so the bind has to happen before the caller uses
    // the location.
    bind_program(ctx, type);
    const auto& uniforms = ctx.programs[size_t(type)].uniforms;
    // The table is keyed by std::string, so one is built from the view for the search; a miss
    // gives null, and the setter then sends nothing.
    auto it = uniforms.find(std::string(name));
    return it == uniforms.end() ? nullptr : &it->second;
}

}  // namespace

void bind_program(Context& ctx, Program_Type type) {
    const Program& p = ctx.programs[size_t(type)];
    // A slot of kind None binds handle 0, which leaves no program in use.
    Handle handle = p.kind == Program_Kind::None ? 0 : p.handle;
    // The GL call is skipped when the cached handle already matches; the cache is written right
    // after each real switch.
    if (handle == ctx.current_bound_program) return;
    glUseProgram(GLuint(handle));
    ctx.current_bound_program = handle;
}

void set_uniform_f32(Context& ctx, Program_Type type, std::string_view name, float v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform1f(u->location, v);
}
void set_uniform_f32x2(Context& ctx, Program_Type type, std::string_view name, std::array<float, 2> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform2f(u->location, v[0], v[1]);
}
void set_uniform_f32x3(Context& ctx, Program_Type type, std::string_view name, std::array<float, 3> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform3f(u->location, v[0], v[1], v[2]);
}
void set_uniform_f32x4(Context& ctx, Program_Type type, std::string_view name, std::array<float, 4> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform4f(u->location, v[0], v[1], v[2], v[3]);
}
void set_uniform_f32x4x4(Context& ctx, Program_Type type, std::string_view name, const std::array<float, 16>& v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniformMatrix4fv(u->location, 1, GL_FALSE, v.data());
}
void set_uniform_i32(Context& ctx, Program_Type type, std::string_view name, int32_t v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform1i(u->location, v);
}
void set_uniform_i32x2(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 2> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform2i(u->location, v[0], v[1]);
}
void set_uniform_i32x3(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 3> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform3i(u->location, v[0], v[1], v[2]);
}
void set_uniform_i32x4(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 4> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform4i(u->location, v[0], v[1], v[2], v[3]);
}
void set_uniform_i32x3_from_u32x3(Context& ctx, Program_Type type, std::string_view name,
                                  std::array<uint32_t, 3> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name))
        glUniform3i(u->location, int32_t(v[0]), int32_t(v[1]), int32_t(v[2]));
}
void set_uniform_u32(Context& ctx, Program_Type type, std::string_view name, uint32_t v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform1ui(u->location, v);
}
void set_uniform_u32x3(Context& ctx, Program_Type type, std::string_view name, std::array<uint32_t, 3> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform3ui(u->location, v[0], v[1], v[2]);
}
void set_uniform_u32x4(Context& ctx, Program_Type type, std::string_view name, std::array<uint32_t, 4> v) {
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform4ui(u->location, v[0], v[1], v[2], v[3]);
}
void set_uniform_bool(Context& ctx, Program_Type type, std::string_view name, bool v) {
    // GLSL bool uniforms are set through glUniform1i as 1 or 0.
    if (const Uniform_Info* u = uniform(ctx, type, name)) glUniform1i(u->location, v ? 1 : 0);
}

std::array<uint32_t, 3> workgroup_counts(std::array<uint32_t, 3> extent, std::array<uint32_t, 3> local_size) {
    std::array<uint32_t, 3> groups{};
    for (size_t i = 0; i < 3; ++i) {
        // A local size of 0 counts as 1, so the division below never divides by zero.
        uint32_t l = local_size[i] == 0 ? 1 : local_size[i];
        // Rounds up: an extent of 100 with a local size of 8 gives (100 + 7) / 8 = 13 groups,
        // which is 104 invocations, 4 more than the extent.
        groups[i] = (extent[i] + l - 1) / l;
        // An extent of 0 still gives one group on that axis.
        if (groups[i] == 0) groups[i] = 1;
    }
    return groups;
}

void execute_compute(Context& ctx, Program_Type type, std::array<uint32_t, 3> extent, bool barrier) {
    const Program& p = ctx.programs[size_t(type)];
    // Only compute slots may be dispatched; the check runs before binding, so a wrong slot leaves
    // the bound program unchanged.
    if (p.kind != Program_Kind::Compute) {
        std::fprintf(stderr, "execute_compute: program %u is not a compute program\n", unsigned(type));
        std::abort();
    }
    bind_program(ctx, type);
    // The counts use the local size recorded for this program, so callers pass the extent in
    // invocations, not in groups.
    std::array<uint32_t, 3> groups = workgroup_counts(extent, p.local_size);
    glDispatchCompute(groups[0], groups[1], groups[2]);
    if (barrier) glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace fumorant_simulator
