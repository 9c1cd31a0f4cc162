/*
 * Keeps a GL program built from a vertex text and a fragment text, with optional hot reload from a
 * pair of files. render_program_create starts from the built-in texts and, when the override is
 * on, swaps in the files' texts before the first build. render_program_update compares both
 * modification times, then both FNV-1a hashes, and rebuilds only when the content changed. build
 * is the one place a handle is replaced, and it empties the location cache that get_loc fills.
 */
#include "fumorant2/shader/render_program.h"

#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "fumorant2/shader/program_link.h"
#include "runtime/log.h"

namespace shader {

namespace {

// Reads the whole file in binary mode, 16 KiB at a time, until fread returns 0; ferror then tells
// a read error from the end of the file, and the file is closed before either result is returned.
std::optional<std::string> read_text_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string text;
    char buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

// Builds the program's sources. The new program replaces the old one only on success;
// the old one is deleted then, and the cached locations, which belonged to it, go too.
void build(Render_Program& program) {
    const Program_Link link = link_render_program(program.vs_source, program.fs_source);
    // A failed link leaves the current handle, the valid flag and the cache untouched; at creation
    // that means handle 0 and valid false.
    if (link.handle == 0) {
        runtime::log_error("Failed to compile program {} {}", program.vs_path, program.fs_path);
        if (!link.compile_messages.empty()) runtime::log_error("{}", link.compile_messages);
        if (!link.link_message.empty()) runtime::log_error("{}", link.link_message);
        return;
    }
    if (program.handle != 0) glDeleteProgram(program.handle);
    program.handle = link.handle;
    program.valid = true;
    program.uniforms.clear();
}

// Both write times, or nothing when either file cannot be read.
std::optional<std::array<uint64_t, 2>> write_times(const Render_Program& program) {
    std::optional<uint64_t> vs = file_write_time(program.vs_path);
    std::optional<uint64_t> fs = file_write_time(program.fs_path);
    if (!vs || !fs) return std::nullopt;
    return std::array<uint64_t, 2>{*vs, *fs};
}

// Reads both files; when their texts differ from the hashes given, they become the
// program's sources (the caller builds them) and the result is true.
bool take_changed_files(Render_Program& program, uint64_t vs_hash, uint64_t fs_hash) {
    std::optional<std::string> vs = read_text_file(program.vs_path);
    std::optional<std::string> fs = read_text_file(program.fs_path);
    // If either file can't be read, neither source changes and no rebuild is asked for.
    if (!vs || !fs) return false;
    const uint64_t new_vs_hash = fnv1a_64(*vs);
    const uint64_t new_fs_hash = fnv1a_64(*fs);
    // Only hashes are compared, and both must match to count as unchanged; one changed file
    // replaces both sources, so the pair always comes from the same read.
    if (new_vs_hash == vs_hash && new_fs_hash == fs_hash) {
        runtime::log_info("Timestamp [{}, {}] changed, but content the same.", program.vs_path, program.fs_path);
        return false;
    }
    runtime::log_info("Timestamp [{}, {}] changed, and content changed.", program.vs_path, program.fs_path);
    program.vs_source = std::move(*vs);
    program.fs_source = std::move(*fs);
    program.vs_hash = new_vs_hash;
    program.fs_hash = new_fs_hash;
    return true;
}

}  // namespace

bool shader_file_override_enabled() {
    const char* on = std::getenv("FUMORANT_SHADER_OVERRIDE");
    return on != nullptr && *on != '\0' && std::string_view(on) != "0";
}

uint64_t fnv1a_64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Each byte goes through uint8_t so bytes above 127 are not sign-extended, is XORed in, and
    // the hash is multiplied; the unsigned multiplication wraps modulo 2^64.
    for (char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    return h;
}

std::optional<uint64_t> file_write_time(const std::string& path) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return std::nullopt;
    // Seconds and nanoseconds are joined into one count: 1'000'001 s and 0 ns give
    // 1'000'001'000'000'000.
    return uint64_t(s.st_mtim.tv_sec) * 1'000'000'000ull + uint64_t(s.st_mtim.tv_nsec);
}

std::unique_ptr<Render_Program> render_program_create(std::string_view vs_builtin, std::string_view fs_builtin,
                                                      std::string_view vs_path, std::string_view fs_path) {
    auto program = std::make_unique<Render_Program>();
    program->vs_source = vs_builtin;
    program->fs_source = fs_builtin;
    program->vs_path = vs_path;
    program->fs_path = fs_path;
    // Hashes of the built-in texts, so files identical to them count as unchanged and the built-in
    // text stays in use.
    program->vs_hash = fnv1a_64(vs_builtin);
    program->fs_hash = fnv1a_64(fs_builtin);
    if (shader_file_override_enabled() && !vs_path.empty() && !fs_path.empty()) {
        if (std::optional<std::array<uint64_t, 2>> times = write_times(*program)) {
            program->hot_reload = true;
            program->vs_time = (*times)[0];
            program->fs_time = (*times)[1];
            // Times are stored before the read, so the first update sees no change unless a file
            // is touched again; the result is not needed because build runs either way.
            take_changed_files(*program, program->vs_hash, program->fs_hash);
        } else {
            // Without the files there is simply nothing to reload.
            runtime::log_info("Timestamp [{}, {}] cannot be read.", program->vs_path, program->fs_path);
        }
    }
    build(*program);
    return program;
}

void render_program_update(Render_Program& program) {
    if (!program.hot_reload) return;
    std::optional<std::array<uint64_t, 2>> times = write_times(program);
    if (!times) {
        // Clearing hot_reload makes the early return above stop every later check, even if the
        // file comes back.
        program.hot_reload = false;
        return;
    }
    if ((*times)[0] == program.vs_time && (*times)[1] == program.fs_time) return;
    // The new times are stored before reading, so neither a touch with unchanged content nor an
    // edit whose build fails is read again until a time changes once more.
    program.vs_time = (*times)[0];
    program.fs_time = (*times)[1];
    if (take_changed_files(program, program.vs_hash, program.fs_hash)) build(program);
}

void render_program_destroy(std::unique_ptr<Render_Program> program) {
    // The unique_ptr is taken by value, so the Render_Program is freed on return; handle 0 means
    // there is no GL program to delete.
    if (program != nullptr && program->handle != 0) glDeleteProgram(program->handle);
}

int32_t get_loc(Render_Program& program, const char* name) {
    const std::string_view key(name);
    if (auto found = program.uniforms.find(key); found != program.uniforms.end()) return found->second;
    const int32_t location = glGetUniformLocation(program.handle, name);
    // Misses are cached too: a name GL reports as -1 is stored and never asked again. The key only
    // views the caller's text.
    program.uniforms.emplace(key, location);
    return location;
}

void set_uniform_mat44_matrix(Render_Program& program, const char* name, const std::array<float, 16>& value) {
    glUniformMatrix4fv(get_loc(program, name), 1, GL_FALSE, value.data());
}
void set_uniform_f32x4(Render_Program& program, const char* name, const std::array<float, 4>& value) {
    glUniform4fv(get_loc(program, name), 1, value.data());
}
void set_uniform_f32x3(Render_Program& program, const char* name, const std::array<float, 3>& value) {
    glUniform3fv(get_loc(program, name), 1, value.data());
}
void set_uniform_f32x2(Render_Program& program, const char* name, const std::array<float, 2>& value) {
    glUniform2fv(get_loc(program, name), 1, value.data());
}
void set_uniform_f32x1(Render_Program& program, const char* name, float value) {
    glUniform1f(get_loc(program, name), value);
}
void set_uniform_i32x1(Render_Program& program, const char* name, int32_t value) {
    glUniform1i(get_loc(program, name), value);
}
void set_uniform_i32x3(Render_Program& program, const char* name, const std::array<int32_t, 3>& value) {
    glUniform3iv(get_loc(program, name), 1, value.data());
}
void set_uniform_bool(Render_Program& program, const char* name, bool value) {
    // Bool uniforms are set through the integer call, 1 for true and 0 for false.
    glUniform1i(get_loc(program, name), value ? 1 : 0);
}

}  // namespace shader
