/*
 * Compiles and links every program whose sources the shader library holds. All stages are
 * preprocessed and submitted first. The pending programs are then visited in rounds, each
 * advancing from submitted stages to a link, and finally into its slot in ctx.programs with a
 * handle and a uniform table. With GL_ARB_parallel_shader_compile the driver works in the
 * background, and unfinished programs wait for a later round; without it each status query blocks
 * until the result is ready. Any preprocessing, compile or link failure deletes every pending
 * object and releases all programs already stored.
 */
#include "fumorant2/simulator/program_build.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fumorant2/simulator/shader_error_listing.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// One stage of a pending program. The preprocessed text and file name are kept so that a compile
// error can be listed against the exact source the driver saw.
struct Shader_Result {
    GLuint shader = 0;
    Local_Size local_size;
    std::string file_name;
    std::string text;
    // Measured only without parallel compilation; with it the compile is still running when the
    // call returns, so this stays 0.
    double compile_ms = 0;
};

// first holds the compute or vertex stage and second the fragment stage; second stays empty for
// compute programs.
struct Pending_Program {
    Program_Type type = Program_Type::Invalid;
    uint8_t state = 0;  // 0: stages submitted, 1: linked
    Shader_Result first;
    Shader_Result second;
    GLuint program = 0;
};

// The context's library when one is set, otherwise the built-in one.
const Shader_Library& library_of(const Context& ctx) {
    return ctx.shader_library ? *ctx.shader_library : builtin_shader_library();
}

bool source_present(const Shader_Library& library, std::string_view name) {
    for (const shaders::Shader_Source& s : library.sources)
        if (s.name == name) return true;
    return false;
}

// Preprocesses one stage and starts compiling it; false when preprocessing failed.
bool shader_compile_file(const Shader_Library& library, GLenum stage, std::string_view name, const Program& program,
                         bool parallel, Shader_Result& out) {
    auto start = std::chrono::steady_clock::now();
    Include_Set includes;
    Local_Size local_size;
    // Only the first consts_cnt entries of the program's constants are passed to the preprocessor.
    Preprocessed pre = shader_preprocess(library, name, std::span(program.consts.data(), size_t(program.consts_cnt)),
                                         includes, local_size);
    // On a preprocessing failure no shader object is created and `out` is left untouched.
    if (!pre.ok) return false;
    out.shader = glCreateShader(stage);
    const GLchar* text = pre.text.data();
    GLint length = GLint(pre.text.size());
    glShaderSource(out.shader, 1, &text, &length);
    glCompileShader(out.shader);
    out.local_size = local_size;
    out.file_name = name;
    out.text = std::move(pre.text);
    if (!parallel)
        out.compile_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

bool completed(GLuint object, bool is_program) {
    // Starts as GL_TRUE, so if the query writes nothing the object counts as complete.
    GLint done = GL_TRUE;
    if (is_program) {
        glGetProgramiv(object, GL_COMPLETION_STATUS_ARB, &done);
    } else {
        glGetShaderiv(object, GL_COMPLETION_STATUS_ARB, &done);
    }
    return done == GL_TRUE;
}

bool vendor_is_nvidia() {
    // The vendor string is read once and cached for the rest of the process; a null string counts
    // as not NVIDIA. The result selects how compile_error_line parses the log's line numbers.
    static const bool nvidia = [] {
        const GLubyte* v = glGetString(GL_VENDOR);
        std::string_view vendor = v ? reinterpret_cast<const char*>(v) : "";
        return vendor.find("NVIDIA") != std::string_view::npos || vendor.find("nvidia") != std::string_view::npos;
    }();
    return nvidia;
}

void report_compile_error(const Shader_Result& stage) {
    GLint length = 0;
    glGetShaderiv(stage.shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating nul, which is dropped so the log prints
    // cleanly.
    std::string log(size_t(std::max(length, 0)), '\0');
    if (length > 0) glGetShaderInfoLog(stage.shader, length, nullptr, log.data());
    if (!log.empty() && log.back() == '\0') log.pop_back();
    runtime::log_error("Shader \"{}\" failed to compile:\n{}", stage.file_name, log);
    std::string listing = compile_error_listing(stage.text, compile_error_line(log, vendor_is_nvidia()));
    // The numbered listing goes to standard output rather than the error log.
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    std::fflush(stdout);
}

bool compiled(const Shader_Result& stage) {
    GLint ok = GL_FALSE;
    glGetShaderiv(stage.shader, GL_COMPILE_STATUS, &ok);
    return ok == GL_TRUE;
}

std::unordered_map<std::string, Uniform_Info> get_uniforms_from_program(GLuint program) {
    std::unordered_map<std::string, Uniform_Info> uniforms;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        // Names longer than 255 characters are truncated to fit the buffer.
        glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        Uniform_Info info;
        info.location = glGetUniformLocation(program, name);
        info.size = size;
        info.kind = type;
        info.name.assign(name, size_t(length));
        // emplace keeps the first entry if a name appears twice.
        uniforms.emplace(info.name, info);
    }
    return uniforms;
}

// Stages are detached only after the program was linked, that is when they were attached.
// Resetting the stage makes a second call a no-op.
void release_stage(Shader_Result& stage, GLuint program, bool attached) {
    if (stage.shader == 0) return;
    if (attached) glDetachShader(program, stage.shader);
    glDeleteShader(stage.shader);
    stage = {};
}

void clean_up(std::vector<Pending_Program>& pending) {
    for (Pending_Program& p : pending) {
        release_stage(p.first, p.program, p.state == 1);
        release_stage(p.second, p.program, p.state == 1);
        // A program object exists for every pending entry, since it is created before its stages
        // compile.
        glDeleteProgram(p.program);
    }
    pending.clear();
}

void pump_window_events() {
    // Keeps the window responsive during a long compile, but only once SDL's video subsystem is
    // up.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_PumpEvents();
}

enum class Visit { Waiting, Done, Failed };

// One visit of a pending program; advances it as far as the driver allows.
Visit visit(Context& ctx, Pending_Program& p, bool parallel) {
    // State 0 waits until both stages finish, fails on the first stage that did not compile, then
    // attaches both, links and moves to state 1.
    if (p.state == 0) {
        if (parallel && ((p.first.shader && !completed(p.first.shader, false)) ||
                         (p.second.shader && !completed(p.second.shader, false))))
            return Visit::Waiting;
        for (Shader_Result* stage : {&p.first, &p.second}) {
            if (stage->shader == 0 || compiled(*stage)) continue;
            report_compile_error(*stage);
            return Visit::Failed;
        }
        for (Shader_Result* stage : {&p.first, &p.second})
            if (stage->shader) glAttachShader(p.program, stage->shader);
        glLinkProgram(p.program);
        p.state = 1;
        Program& slot = ctx.programs[size_t(p.type)];
        // A compute program's workgroup size comes from its preprocessed stage.
        if (slot.kind == Program_Kind::Compute)
            slot.local_size = {uint32_t(p.first.local_size.x), uint32_t(p.first.local_size.y),
                               uint32_t(p.first.local_size.z)};
    }
    // A program in state 1 waits on its link alone, so a later visit resumes here.
    if (parallel && !completed(p.program, true)) return Visit::Waiting;
    GLint linked = GL_FALSE;
    glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(p.program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 0)), '\0');
        if (length > 0) glGetProgramInfoLog(p.program, length, nullptr, log.data());
        if (!log.empty() && log.back() == '\0') log.pop_back();
        runtime::log_error("\n{}", log);
        return Visit::Failed;
    }
    // After a successful link the stages are detached and deleted, and the program object passes
    // to the slot, which owns it from then on.
    release_stage(p.first, p.program, true);
    release_stage(p.second, p.program, true);
    Program& slot = ctx.programs[size_t(p.type)];
    slot.handle = p.program;
    slot.uniforms = get_uniforms_from_program(p.program);
    return Visit::Done;
}

}  // namespace

bool program_sources_present(const Shader_Library& library, const Program& program) {
    switch (program.kind) {
        case Program_Kind::None: return false;
        case Program_Kind::Compute: return source_present(library, program.filename_compute);
        case Program_Kind::Raster:
            return source_present(library, program.filename_vertex) &&
                   source_present(library, program.filename_fragment);
    }
    return false;
}

bool compile_programs(Context& ctx, bool allow_parallel) {
    const Shader_Library& library = library_of(ctx);
    bool parallel = false;
    // 0xFFFFFFFF asks the driver for its own maximum thread count.
    if (allow_parallel && epoxy_has_gl_extension("GL_ARB_parallel_shader_compile")) {
        glMaxShaderCompilerThreadsARB(0xFFFFFFFFu);
        parallel = true;
    }

    std::vector<Pending_Program> pending;
    for (size_t i = 0; i < ctx.programs.size(); ++i) {
        const Program& slot = ctx.programs[i];
        // Slots without sources are skipped and keep whatever handle they already had.
        if (!program_sources_present(library, slot)) continue;
        Pending_Program p;
        p.type = Program_Type(i);
        p.program = glCreateProgram();
        bool ok = slot.kind == Program_Kind::Compute
                      ? shader_compile_file(library, GL_COMPUTE_SHADER, slot.filename_compute, slot, parallel, p.first)
                      : shader_compile_file(library, GL_VERTEX_SHADER, slot.filename_vertex, slot, parallel, p.first) &&
                            shader_compile_file(library, GL_FRAGMENT_SHADER, slot.filename_fragment, slot, parallel,
                                                p.second);
        // The entry is stored before `ok` is checked, so clean_up also frees a partly compiled
        // entry. For a raster program whose vertex stage fails, the fragment stage is never
        // started.
        pending.push_back(std::move(p));
        if (!ok) {
            clean_up(pending);
            release_programs(ctx);
            return false;
        }
    }

    auto link_start = std::chrono::steady_clock::now();
    int finished = 0;
    // Repeats whole rounds until every program has finished. Without parallel compilation the
    // first round finishes them all.
    while (!pending.empty()) {
        for (size_t i = 0; i < pending.size();) {
            Visit v = visit(ctx, pending[i], parallel);
            if (v == Visit::Failed) {
                clean_up(pending);
                release_programs(ctx);
                return false;
            }
            if (v == Visit::Waiting) {
                ++i;
                continue;
            }
            // `i` is not advanced, because erasing shifts the next entry into this index.
            pending.erase(pending.begin() + ptrdiff_t(i));
            ++finished;
            pump_window_events();
            // The fraction is taken over every program type, including skipped ones, so it may
            // stop short of 1; init_programs publishes 1.0 afterwards.
            publish_splash_progress(ctx.splash_ctx, finished / double(program_type_count));
        }
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - link_start).count();
    runtime::log_info("Total processing time: \t{} ms", ms);
    return true;
}

bool init_programs(Context& ctx) {
    // Every slot is reset from its default row before compiling, dropping handles from any earlier
    // build.
    for (size_t i = 0; i < ctx.programs.size(); ++i) ctx.programs[i] = program_from_row(default_programs[i]);
    if (!compile_programs(ctx)) {
        runtime::log_fatal("Shader compilation error");
        return false;
    }
    pump_window_events();
    publish_splash_progress(ctx.splash_ctx, 1.0);
    return true;
}

void release_programs(Context& ctx) {
    for (Program& p : ctx.programs) {
        if (p.handle != 0) glDeleteProgram(GLuint(p.handle));
        p.handle = 0;
        p.uniforms.clear();
    }
    // Forgets which program is bound, since its handle may just have been deleted.
    ctx.current_bound_program = 0;
}

}  // namespace fumorant_simulator
