#pragma once
// The viewport's vertex-and-fragment programs. Each is built from its built-in GLSL text;
// while the shader override is switched on (the environment variable
// FUMORANT_SHADER_OVERRIDE, a developer's tool) a pair of files replaces that text, and the
// program is rebuilt whenever a file's modification time changes, so shader authors see
// their edits in the running program. Uniform locations are cached per program.
//
//   auto program = shader::render_program_create(vs_text, fs_text, "a_vs.glsl", "a_fs.glsl");
//   shader::render_program_update(*program);   // before each use in a frame
//   glUseProgram(program->handle);
//   shader::set_uniform_f32x1(*program, "scale", 2.0f);

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shader {

struct Render_Program {
    uint32_t handle = 0;  // 0 while no build has succeeded
    bool valid = false;
    std::string vs_source;
    std::string fs_source;
    std::string vs_path;
    std::string fs_path;
    uint64_t vs_time = 0;  // nanoseconds since 1970, at the last check
    uint64_t fs_time = 0;
    uint64_t vs_hash = 0;  // FNV-1a 64 of the source in use
    uint64_t fs_hash = 0;
    bool hot_reload = false;  // only ever goes from true to false
    // Keyed by the caller's name text, which must live for the whole run (literals).
    std::unordered_map<std::string_view, int32_t> uniforms;
};

// Whether shader files may replace the built-in texts: the variable is set, not empty
// and not "0". Read at every call.
bool shader_file_override_enabled();

uint64_t fnv1a_64(std::string_view bytes);

// The file's last modification time in nanoseconds since 1970; nothing when it cannot be read.
std::optional<uint64_t> file_write_time(const std::string& path);

// The paths are ignored (and hot reload stays off) unless the override is on and both
// are given. Without readable files the built-in texts are built.
std::unique_ptr<Render_Program> render_program_create(std::string_view vs_builtin, std::string_view fs_builtin,
                                                      std::string_view vs_path, std::string_view fs_path);

// The hot-reload check. A file that cannot be read any more ends hot reload for good;
// a failed rebuild keeps the previous program.
void render_program_update(Render_Program& program);

void render_program_destroy(std::unique_ptr<Render_Program> program);

// The location of a uniform of the program; GL is asked once per name, -1 included.
int32_t get_loc(Render_Program& program, const char* name);

// Each sets a uniform of `program`, which must be the program in use.
void set_uniform_mat44_matrix(Render_Program& program, const char* name, const std::array<float, 16>& value);
void set_uniform_f32x4(Render_Program& program, const char* name, const std::array<float, 4>& value);
void set_uniform_f32x3(Render_Program& program, const char* name, const std::array<float, 3>& value);
void set_uniform_f32x2(Render_Program& program, const char* name, const std::array<float, 2>& value);
void set_uniform_f32x1(Render_Program& program, const char* name, float value);
void set_uniform_i32x1(Render_Program& program, const char* name, int32_t value);
void set_uniform_i32x3(Render_Program& program, const char* name, const std::array<int32_t, 3>& value);
void set_uniform_bool(Render_Program& program, const char* name, bool value);

}  // namespace shader
