/*
 * Counts the bytes of texture and storage-buffer memory that each GL dispatch, draw, clear and
 * copy has bound, summed by the name of the innermost open debug group. A Counting object swaps
 * libepoxy's function-pointer slots for wrappers that first read the bindings, then call the
 * driver's entry point; its destructor puts the old slots back. The wrappers reach textures and
 * buffers through the current program's active sampler and image uniforms, its storage blocks and
 * the draw framebuffer's attachments, so a unit no uniform names is never counted. The push and
 * pop hooks keep the group stack in one file-level counter, which picks the map entry that work
 * goes to. self_check runs one dispatch of known size and compares the counts.
 */
#include "gl_traffic.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gl_traffic {

namespace {

// ---------------------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------------------

GLint level_parameter(GLuint texture, GLint level, GLenum name) {
    // Starts at 0, so a query that GL rejects leaves 0 and the texture adds no bytes.
    GLint value = 0;
    glGetTextureLevelParameteriv(texture, level, name, &value);
    return value;
}

// One texel's bytes from its components' sizes in bits, which any internal format reports,
// so no table of formats has to keep up with the shaders.
double texel_bytes(GLuint texture, GLint level) {
    // Absent components report 0 bits. For example, RGBA16F gives 4 × 16 = 64 bits, so 8 bytes,
    // and R16F gives 2 bytes. The shared size covers shared-exponent formats.
    double bits = 0;
    for (GLenum component : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                             GL_TEXTURE_DEPTH_SIZE, GL_TEXTURE_STENCIL_SIZE, GL_TEXTURE_SHARED_SIZE})
        bits += level_parameter(texture, level, component);
    return bits / 8;
}

double region_bytes(GLuint texture, GLint level, GLsizei width, GLsizei height, GLsizei depth) {
    // In double, so that a large 3D region's byte count cannot overflow an integer product.
    return double(width) * double(height) * double(depth) * texel_bytes(texture, level);
}

GLint64 indexed_integer(GLenum name, GLuint index) {
    GLint64 value = 0;
    glGetInteger64i_v(name, index, &value);
    return value;
}

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// ---------------------------------------------------------------------------------------
// What the current program reaches
// ---------------------------------------------------------------------------------------

// The texture binding a sampler uniform's type reads its unit's texture from.
struct Sampler_Target {
    // The query name that returns the texture bound to a unit for this target.
    GLenum binding;
    std::array<GLenum, 4> types;  // 0: none
};
// Only these six targets. Buffer, rectangle and multisample sampler types match none of them, so
// their uniforms are skipped.
constexpr Sampler_Target sampler_targets[] = {
    {GL_TEXTURE_BINDING_1D, {GL_SAMPLER_1D, GL_INT_SAMPLER_1D, GL_UNSIGNED_INT_SAMPLER_1D, GL_SAMPLER_1D_SHADOW}},
    {GL_TEXTURE_BINDING_2D, {GL_SAMPLER_2D, GL_INT_SAMPLER_2D, GL_UNSIGNED_INT_SAMPLER_2D, GL_SAMPLER_2D_SHADOW}},
    {GL_TEXTURE_BINDING_3D, {GL_SAMPLER_3D, GL_INT_SAMPLER_3D, GL_UNSIGNED_INT_SAMPLER_3D, 0}},
    {GL_TEXTURE_BINDING_CUBE_MAP,
     {GL_SAMPLER_CUBE, GL_INT_SAMPLER_CUBE, GL_UNSIGNED_INT_SAMPLER_CUBE, GL_SAMPLER_CUBE_SHADOW}},
    {GL_TEXTURE_BINDING_1D_ARRAY,
     {GL_SAMPLER_1D_ARRAY, GL_INT_SAMPLER_1D_ARRAY, GL_UNSIGNED_INT_SAMPLER_1D_ARRAY, GL_SAMPLER_1D_ARRAY_SHADOW}},
    {GL_TEXTURE_BINDING_2D_ARRAY,
     {GL_SAMPLER_2D_ARRAY, GL_INT_SAMPLER_2D_ARRAY, GL_UNSIGNED_INT_SAMPLER_2D_ARRAY, GL_SAMPLER_2D_ARRAY_SHADOW}},
};

const Sampler_Target* sampler_target(GLenum type) {
    for (const Sampler_Target& target : sampler_targets)
        for (GLenum t : target.types)
            if (t == type) return &target;
    return nullptr;
}

// GL numbers every image type, from GL_IMAGE_1D to the last multisample array, in one run.
bool is_image_type(GLenum type) {
    return type >= GL_IMAGE_1D && type <= GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE_ARRAY;
}

void count_image_unit(GLuint unit, Work& work) {
    // A unit with no texture bound counts nothing.
    const auto texture = GLuint(indexed_integer(GL_IMAGE_BINDING_NAME, unit));
    if (texture == 0) return;
    const auto level = GLint(indexed_integer(GL_IMAGE_BINDING_LEVEL, unit));
    // Unlayered means a single layer of the texture is bound, so only that layer counts. A 64^3
    // RGBA16F counts 2 MiB when layered but 32 KiB when it is not.
    const bool layered = indexed_integer(GL_IMAGE_BINDING_LAYERED, unit) != 0;
    const double bytes = texture_level_bytes(texture, level, !layered);
    const auto access = GLenum(indexed_integer(GL_IMAGE_BINDING_ACCESS, unit));
    // GL_READ_WRITE satisfies both tests, so such a unit counts as both read and written.
    if (access != GL_WRITE_ONLY) work.read_bytes += bytes;
    if (access != GL_READ_ONLY) work.written_bytes += bytes;
}

// A sampled texture counts its base level: sampling may reach others, but the textures
// the simulator samples hold only one.
void count_sampler_unit(const Sampler_Target& target, GLuint unit, Work& work) {
    // `unit` is the value of the sampler uniform, so this reads the texture bound on that unit for
    // the sampler's target.
    const auto texture = GLuint(indexed_integer(target.binding, unit));
    if (texture == 0) return;
    GLint base = 0;
    glGetTextureParameteriv(texture, GL_TEXTURE_BASE_LEVEL, &base);
    work.read_bytes += texture_level_bytes(texture, base, false);
}

void count_uniforms(GLuint program, Work& work) {
    GLint count = 0;
    // Only active uniforms are listed, so a sampler the compiler removed adds nothing.
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLenum props[] = {GL_TYPE, GL_ARRAY_SIZE, GL_LOCATION};
        GLint values[3] = {};
        glGetProgramResourceiv(program, GL_UNIFORM, GLuint(i), 3, props, 3, nullptr, values);
        const auto type = GLenum(values[0]);
        const Sampler_Target* sampler = sampler_target(type);
        // Plain uniforms are skipped. So are uniforms inside a block, whose location is -1, since
        // they have no unit to read.
        if ((sampler == nullptr && !is_image_type(type)) || values[2] < 0) continue;
        // An array of opaque uniforms takes one location per element.
        for (GLint element = 0; element < values[1]; ++element) {
            GLint unit = 0;
            // For an opaque uniform, the value read back is the unit number it was set to.
            glGetUniformiv(program, values[2] + element, &unit);
            if (sampler != nullptr)
                count_sampler_unit(*sampler, GLuint(unit), work);
            else
                count_image_unit(GLuint(unit), work);
        }
    }
}

// A block bound with glBindBufferBase has size 0 and reaches the whole buffer.
void count_storage_blocks(GLuint program, Work& work) {
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLenum prop = GL_BUFFER_BINDING;
        GLint binding = 0;
        // The block's binding index. The buffer is then looked up on that indexed storage binding.
        glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &prop, 1, nullptr, &binding);
        const auto buffer = GLuint(indexed_integer(GL_SHADER_STORAGE_BUFFER_BINDING, GLuint(binding)));
        if (buffer == 0) continue;
        GLint64 size = indexed_integer(GL_SHADER_STORAGE_BUFFER_SIZE, GLuint(binding));
        // For example, the self check's 1000-byte table is bound with glBindBufferBase, so it has
        // size 0 here. It becomes 1000 minus a start of 0.
        if (size == 0) {
            glGetNamedBufferParameteri64v(buffer, GL_BUFFER_SIZE, &size);
            size -= indexed_integer(GL_SHADER_STORAGE_BUFFER_START, GLuint(binding));
        }
        work.buffer_bytes += double(size);
    }
}

void count_draw_attachments(Work& work) {
    const auto framebuffer = GLuint(integer(GL_DRAW_FRAMEBUFFER_BINDING));
    // Framebuffer 0 is the window's default framebuffer.
    if (framebuffer == 0) return;  // the window's pixels are not the passes' traffic
    const GLint draw_buffers = integer(GL_MAX_DRAW_BUFFERS);
    for (GLint i = 0; i < draw_buffers; ++i) {
        // The GL_DRAW_BUFFERi enums are consecutive, so adding i reaches each draw buffer in turn.
        const auto attachment = GLenum(integer(GL_DRAW_BUFFER0 + i));
        if (attachment == GL_NONE) continue;
        const auto parameter = [&](GLenum name) {
            GLint value = 0;
            glGetNamedFramebufferAttachmentParameteriv(framebuffer, attachment, name, &value);
            return value;
        };
        // Renderbuffer attachments are skipped, since the size helpers query texture levels.
        if (parameter(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_TEXTURE) continue;
        // A layered attachment counts every layer, and an unlayered one counts a single layer.
        work.written_bytes += texture_level_bytes(GLuint(parameter(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
                                                  parameter(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL),
                                                  !parameter(GL_FRAMEBUFFER_ATTACHMENT_LAYERED));
    }
}

// The buffer a bind target holds, for the clears that name a target.
GLuint buffer_bound_to(GLenum target) {
    // Pairs each clear target with the query for the buffer bound to it.
    constexpr std::array<std::array<GLenum, 2>, 6> bindings = {{
        {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_BINDING},
        {GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING},
        {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING},
        {GL_DRAW_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER_BINDING},
        {GL_DISPATCH_INDIRECT_BUFFER, GL_DISPATCH_INDIRECT_BUFFER_BINDING},
        {GL_COPY_WRITE_BUFFER, GL_COPY_WRITE_BUFFER_BINDING},
    }};
    for (const auto& [t, binding] : bindings)
        if (t == target) return GLuint(integer(binding));
    // A target not in the table gives 0, so a clear through it counts 0 bytes.
    return 0;
}

// ---------------------------------------------------------------------------------------
// The counting entry points
// ---------------------------------------------------------------------------------------

struct Counter {
    // Null outside a Counting's lifetime, when no hook is installed to use it.
    Work_By_Group* into = nullptr;
    std::vector<std::string> groups;  // the open debug groups, innermost last
};
Counter counter;

// Work outside every group goes under the empty name. operator[] creates the entry on first use.
Work& current_work() { return (*counter.into)[counter.groups.empty() ? std::string() : counter.groups.back()]; }

// A dispatch's arguments taken from a buffer may name no groups at all (a re-run that was
// not needed): such a dispatch touches nothing. Reading them back costs only the counting run.
bool indirect_dispatch_is_empty(GLintptr offset) {
    const GLuint buffer = buffer_bound_to(GL_DISPATCH_INDIRECT_BUFFER);
    if (buffer == 0) return false;
    // Lets writes from earlier shaders to the argument buffer land before the read-back.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::array<GLuint, 3> groups = {};
    glGetNamedBufferSubData(buffer, offset, sizeof(groups), groups.data());
    // Any zero count means zero work groups in total. Only the call is then counted, not its
    // bindings.
    return groups[0] == 0 || groups[1] == 0 || groups[2] == 0;
}

void count_program_work(bool draw) {
    Work& work = current_work();
    work.calls += 1;
    // With no program bound, only the call is counted.
    if (const auto program = GLuint(integer(GL_CURRENT_PROGRAM)); program != 0) {
        count_uniforms(program, work);
        count_storage_blocks(program, work);
    }
    if (draw) count_draw_attachments(work);
}

// The driver's own entry point stands behind each counting one: libepoxy's first-call
// resolver, if it were called there, would find the slot already taken and call it again.
template <auto& slot, typename Fn = std::remove_reference_t<decltype(slot)>>
struct Hook;

// One set of statics per hooked slot, because the slot's reference is a template argument.
template <auto& slot, typename... Args>
struct Hook<slot, void(EPOXY_CALLSPEC*)(Args...)> {
    using Fn = void(EPOXY_CALLSPEC*)(Args...);
    static inline Fn real = nullptr;
    static inline Fn previous = nullptr;
    static inline void (*count)(Args...) = nullptr;

    static void EPOXY_CALLSPEC counted(Args... args) {
        // Counts before the real call, so the bindings read are the ones the call will use.
        count(args...);
        real(args...);
    }
    static void install(const char* name, void (*counting)(Args...)) {
        real = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
        if (real == nullptr) return;
        // Kept so that remove can restore the slot exactly as it was before.
        previous = slot;
        count = counting;
        slot = counted;
    }
    static void remove() {
        // If install found no driver entry point, the slot was never changed and is left alone.
        if (real != nullptr) slot = previous;
    }
};

using Dispatch = Hook<epoxy_glDispatchCompute>;
using Dispatch_Indirect = Hook<epoxy_glDispatchComputeIndirect>;
using Draw_Arrays = Hook<epoxy_glDrawArrays>;
using Draw_Arrays_Instanced = Hook<epoxy_glDrawArraysInstanced>;
using Draw_Arrays_Indirect = Hook<epoxy_glDrawArraysIndirect>;
using Clear_Tex_Image = Hook<epoxy_glClearTexImage>;
using Clear_Tex_Sub_Image = Hook<epoxy_glClearTexSubImage>;
using Copy_Image_Sub_Data = Hook<epoxy_glCopyImageSubData>;
using Clear_Buffer_Data = Hook<epoxy_glClearBufferData>;
using Clear_Buffer_Sub_Data = Hook<epoxy_glClearBufferSubData>;
using Copy_Buffer_Sub_Data = Hook<epoxy_glCopyNamedBufferSubData>;
using Push_Group = Hook<epoxy_glPushDebugGroup>;
using Pop_Group = Hook<epoxy_glPopDebugGroup>;

void install_hooks() {
    // Dispatches and draws count the program's bindings. Only draws add the framebuffer
    // attachments they write.
    Dispatch::install("glDispatchCompute", [](GLuint, GLuint, GLuint) { count_program_work(false); });
    Dispatch_Indirect::install("glDispatchComputeIndirect", [](GLintptr offset) {
        if (indirect_dispatch_is_empty(offset))
            current_work().calls += 1;
        else
            count_program_work(false);
    });
    Draw_Arrays::install("glDrawArrays", [](GLenum, GLint, GLsizei) { count_program_work(true); });
    Draw_Arrays_Instanced::install("glDrawArraysInstanced",
                                   [](GLenum, GLint, GLsizei, GLsizei) { count_program_work(true); });
    Draw_Arrays_Indirect::install("glDrawArraysIndirect", [](GLenum, const void*) { count_program_work(true); });
    Clear_Tex_Image::install("glClearTexImage", [](GLuint texture, GLint level, GLenum, GLenum, const void*) {
        // A whole-level clear counts every layer of that level.
        current_work().written_bytes += texture_level_bytes(texture, level, false);
    });
    Clear_Tex_Sub_Image::install("glClearTexSubImage",
                                 [](GLuint texture, GLint level, GLint, GLint, GLint, GLsizei width, GLsizei height,
                                    GLsizei depth, GLenum, GLenum, const void*) {
                                     // A sub-image clear counts just its box, for example 8 × 8 ×
                                     // 1 texels of RGBA16F as 512 bytes.
                                     current_work().written_bytes += region_bytes(texture, level, width, height, depth);
                                 });
    Copy_Image_Sub_Data::install(
        "glCopyImageSubData", [](GLuint source, GLenum source_target, GLint source_level, GLint, GLint, GLint,
                                 GLuint target, GLenum target_target, GLint target_level, GLint, GLint, GLint,
                                 GLsizei width, GLsizei height, GLsizei depth) {
            Work& work = current_work();
            // Either end of the copy may be a renderbuffer, which the texture queries cannot size,
            // so that end adds nothing.
            if (source_target != GL_RENDERBUFFER)
                work.read_bytes += region_bytes(source, source_level, width, height, depth);
            if (target_target != GL_RENDERBUFFER)
                work.written_bytes += region_bytes(target, target_level, width, height, depth);
        });
    Clear_Buffer_Data::install("glClearBufferData", [](GLenum target, GLenum, GLenum, GLenum, const void*) {
        GLint64 size = 0;
        // The whole buffer bound to the target is counted. An unbound target leaves size at 0.
        if (const GLuint buffer = buffer_bound_to(target); buffer != 0)
            glGetNamedBufferParameteri64v(buffer, GL_BUFFER_SIZE, &size);
        current_work().buffer_bytes += double(size);
    });
    Clear_Buffer_Sub_Data::install("glClearBufferSubData",
                                   [](GLenum, GLenum, GLintptr, GLsizeiptr size, GLenum, GLenum, const void*) {
                                       current_work().buffer_bytes += double(size);
                                   });
    Copy_Buffer_Sub_Data::install("glCopyNamedBufferSubData",
                                  [](GLuint, GLuint, GLintptr, GLintptr, GLsizeiptr size) {
                                      current_work().buffer_bytes += 2 * double(size);  // read, then written
                                  });
    Push_Group::install("glPushDebugGroup", [](GLenum, GLuint, GLsizei length, const GLchar* message) {
        // A negative length means the message ends with a null character, as in the self check's
        // -1.
        counter.groups.emplace_back(message, length < 0 ? std::strlen(message) : size_t(length));
    });
    Pop_Group::install("glPopDebugGroup", [] {
        // A pop with no matching push is ignored rather than popping an empty stack.
        if (!counter.groups.empty()) counter.groups.pop_back();
    });
}

void remove_hooks() {
    Dispatch::remove();
    Dispatch_Indirect::remove();
    Draw_Arrays::remove();
    Draw_Arrays_Instanced::remove();
    Draw_Arrays_Indirect::remove();
    Clear_Tex_Image::remove();
    Clear_Tex_Sub_Image::remove();
    Copy_Image_Sub_Data::remove();
    Clear_Buffer_Data::remove();
    Clear_Buffer_Sub_Data::remove();
    Copy_Buffer_Sub_Data::remove();
    Push_Group::remove();
    Pop_Group::remove();
}

// ---------------------------------------------------------------------------------------
// Self check
// ---------------------------------------------------------------------------------------

constexpr const char* self_check_source = R"(#version 450 core
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
layout(binding = 0, rgba16f) readonly uniform image3D source;
layout(binding = 1, rgba16f) writeonly uniform image3D target;
layout(binding = 2) uniform sampler3D scalar;
layout(std430, binding = 3) readonly buffer Table { float table[]; };
void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    imageStore(target, p, imageLoad(source, p) + texelFetch(scalar, p / 2, 0).r + table[p.x]);
}
)";

// An immutable 3D texture with one level, so base level 0 is its only level.
GLuint make_texture(GLenum format, GLsizei side) {
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_3D, 1, &texture);
    glTextureStorage3D(texture, 1, format, side, side, side);
    return texture;
}

// A shader that fails to compile makes the link fail, so the link status alone decides. The caller
// gets 0 on failure.
GLuint make_compute_program(const char* source) {
    const GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
}

}  // namespace

double texture_level_bytes(GLuint texture, GLint level, bool one_layer) {
    if (texture == 0) return 0;
    // A compressed level has no per-texel bits, so GL's stored image size is used instead.
    if (level_parameter(texture, level, GL_TEXTURE_COMPRESSED))
        return level_parameter(texture, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE);
    const GLint width = level_parameter(texture, level, GL_TEXTURE_WIDTH);
    const GLint height = level_parameter(texture, level, GL_TEXTURE_HEIGHT);
    // With one layer, the depth is taken as 1. For a 2D texture, GL reports a depth of 1 anyway.
    const GLint depth = one_layer ? 1 : level_parameter(texture, level, GL_TEXTURE_DEPTH);
    return region_bytes(texture, level, width, height, depth);
}

Counting::Counting(Work_By_Group& into) {
    // Empties the group stack before the hooks are installed, so groups opened earlier are not
    // seen.
    counter = {&into, {}};
    install_hooks();
}

Counting::~Counting() {
    remove_hooks();
    // Sets `into` back to null after the hooks are gone.
    counter = {};
}

// 64^3 RGBA16F read and another written (2 MiB each), a 32^3 R16F sampled (64 KiB), a
// 1000-byte table, and a 64^3 RGBA16F left bound on an image unit the program lacks.
bool self_check() {
    // The expected reads are the source at 64^3 × 8 = 2 MiB plus the sampled scalar at 32^3 × 2 =
    // 64 KiB. The writes are the target's 2 MiB, and the buffers are the table's 1000 bytes.
    const GLuint program = make_compute_program(self_check_source);
    if (program == 0) {
        std::printf("gl_traffic self check: the check's program did not link\n");
        return false;
    }
    const GLuint source = make_texture(GL_RGBA16F, 64), target = make_texture(GL_RGBA16F, 64),
                 scalar = make_texture(GL_R16F, 32), stale = make_texture(GL_RGBA16F, 64);
    GLuint table = 0;
    glCreateBuffers(1, &table);
    glNamedBufferStorage(table, 1000, nullptr, 0);
    // Layered, so the whole 3D texture is bound and counted, not one slice.
    glBindImageTexture(0, source, 0, GL_TRUE, 0, GL_READ_ONLY, GL_RGBA16F);
    glBindImageTexture(1, target, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    // Unit 5 has no image uniform in the program, so this binding must add nothing to the counts.
    glBindImageTexture(5, stale, 0, GL_TRUE, 0, GL_READ_WRITE, GL_RGBA16F);
    glBindTextureUnit(2, scalar);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 3, table);
    glUseProgram(program);

    Work_By_Group groups;
    {
        Counting counting(groups);
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, "check");
        // One 4×4×4 group. The counts come from the bindings alone, not from how much of each
        // texture the shader touches.
        glDispatchCompute(1, 1, 1);
        glPopDebugGroup();
    }
    const Work expected{
        .read_bytes = (2 << 20) + (64 << 10), .written_bytes = 2 << 20, .buffer_bytes = 1000, .calls = 1};
    const Work& got = groups["check"];
    // Exactly one group is required, so work counted outside "check" also fails the check.
    const bool ok = groups.size() == 1 && got.read_bytes == expected.read_bytes &&
                    got.written_bytes == expected.written_bytes && got.buffer_bytes == expected.buffer_bytes &&
                    got.calls == expected.calls;
    std::printf("gl_traffic self check: %s (read %.0f of %.0f, written %.0f of %.0f, buffers %.0f of %.0f bytes, "
                "%lld of %lld dispatches, %zu groups)\n",
                ok ? "ok" : "FAILED", got.read_bytes, expected.read_bytes, got.written_bytes, expected.written_bytes,
                got.buffer_bytes, expected.buffer_bytes, static_cast<long long>(got.calls),
                static_cast<long long>(expected.calls), groups.size());

    // Clears every binding the check made, so the benchmark's own passes start without them.
    glUseProgram(0);
    glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
    glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
    glBindImageTexture(5, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
    glBindTextureUnit(2, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 3, 0);
    const GLuint textures[] = {source, target, scalar, stale};
    glDeleteTextures(4, textures);
    glDeleteBuffers(1, &table);
    glDeleteProgram(program);
    return ok;
}

}  // namespace gl_traffic
