// Hot reload against real files in a temporary folder, with the override switched on as
// a shader author would run the program.

#include "fumorant2/shader/render_program.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl_debug/gl_debug.h"
#include "testsupport/gl_context.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace shader {
namespace {

// Needs no vertex attributes: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3),
// a triangle covering the viewport.
constexpr const char* vs_text = R"(#version 440 core
void main() { gl_Position = vec4(vec2(gl_VertexID % 2, gl_VertexID / 2) * 4.0 - 1.0, 0.0, 1.0); }
)";
constexpr const char* fs_text = R"(#version 440 core
uniform vec4 color;
layout(location = 0) out vec4 o_color;
void main() { o_color = color; }
)";
// Differs from fs_text only in the swizzle, so it still compiles but hashes differently.
constexpr const char* fs_edited = R"(#version 440 core
uniform vec4 color;
layout(location = 0) out vec4 o_color;
void main() { o_color = color.bgra; }
)";
// Does not compile, so a read of it shows in the handle and in the error log.
constexpr const char* fs_broken = "#version 440 core\nvoid main() { o_color = ; }\n";

using runtime::Log_Level;

class Render_Program_Test : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // When the base setup skipped or failed, nothing more is set up.
        if (IsSkipped() || HasFatalFailure()) return;
        gl_debug::enable();
        // The last argument 1 overwrites any existing value; TearDown unsets it so later tests
        // start without it.
        setenv("FUMORANT_SHADER_OVERRIDE", "1", 1);
    }
    void TearDown() override { unsetenv("FUMORANT_SHADER_OVERRIDE"); }

    // Declared before vs_path and fs_path, which are initialised from it in declaration order.
    testsupport::Temp_Dir dir;
    std::string vs_path = dir.file("a_vs.glsl");
    std::string fs_path = dir.file("a_fs.glsl");
    int64_t clock = 1'000'000;  // seconds: every write below moves the file times on

    void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(testsupport::write_file(path, text));
        touch(path);
    }
    void touch(const std::string& path) {
        ++clock;
        // Sets the access and modification times to the counter, e.g. 1'000'001 s after the first
        // write, so each write moves the time by a whole second whatever the file system's own
        // resolution.
        const timespec times[2] = {{clock, 0}, {clock, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::unique_ptr<Render_Program> create() { return render_program_create(vs_text, fs_text, vs_path, fs_path); }
};

bool any_error(const testsupport::Log_Capture& log) {
    return std::ranges::find(log.levels, Log_Level::Error) != log.levels.end();
}

// No file was written, so write_times fails: an info line, hot reload off, and the built-in texts
// built.
TEST_F(Render_Program_Test, AbsentFilesBuildTheBuiltInTextWithoutAnError) {
    testsupport::Log_Capture log;
    auto program = create();
    EXPECT_NE(program->handle, 0u);
    EXPECT_FALSE(program->hot_reload);
    EXPECT_TRUE(log.has(Log_Level::Info, "Timestamp [" + vs_path + ", " + fs_path + "] cannot be read."));
    EXPECT_FALSE(any_error(log)) << log.all();
    render_program_destroy(std::move(program));
}

// Reading the broken fragment file would fail the build; a nonzero handle, the built-in fs_source
// and an empty log show it was never read.
TEST_F(Render_Program_Test, WithoutTheOverrideFilesAreNeverRead) {
    unsetenv("FUMORANT_SHADER_OVERRIDE");
    write(vs_path, vs_text);
    write(fs_path, fs_broken);
    testsupport::Log_Capture log;
    auto program = create();
    EXPECT_NE(program->handle, 0u);
    EXPECT_FALSE(program->hot_reload);
    EXPECT_EQ(program->fs_source, fs_text);
    EXPECT_TRUE(log.lines.empty()) << log.all();
    render_program_destroy(std::move(program));
}

TEST_F(Render_Program_Test, TouchedButUnchangedFilesDoNotRebuild) {
    write(vs_path, vs_text);
    write(fs_path, fs_text);
    testsupport::Log_Capture log;
    auto program = create();
    const std::string same = "Timestamp [" + vs_path + ", " + fs_path + "] changed, but content the same.";
    EXPECT_TRUE(log.has(Log_Level::Info, same)) << log.all();
    EXPECT_TRUE(program->hot_reload);
    const uint32_t built = program->handle;
    ASSERT_NE(built, 0u);

    log.lines.clear();
    // Only the time moves: the file is read and hashed, the same line is logged, and the handle is
    // kept.
    touch(fs_path);
    render_program_update(*program);
    EXPECT_EQ(log.lines, std::vector<std::string>{same});
    EXPECT_EQ(program->handle, built);

    log.lines.clear();
    render_program_update(*program);  // same times: nothing is read
    EXPECT_TRUE(log.lines.empty()) << log.all();
    render_program_destroy(std::move(program));
}

TEST_F(Render_Program_Test, EditsRebuildAndABrokenEditKeepsTheProgramDrawing) {
    write(vs_path, vs_text);
    write(fs_path, fs_text);
    auto program = create();
    const uint32_t first = program->handle;
    // Fills the location cache so the test can see the rebuild empty it.
    get_loc(*program, "color");

    testsupport::Log_Capture log;
    write(fs_path, fs_edited);
    render_program_update(*program);
    EXPECT_TRUE(log.has(Log_Level::Info, "Timestamp [" + vs_path + ", " + fs_path + "] changed, and content changed."));
    const uint32_t edited = program->handle;
    EXPECT_NE(edited, first);
    EXPECT_FALSE(glIsProgram(first)) << "the replaced program is deleted";
    EXPECT_TRUE(program->uniforms.empty()) << "locations of the old program are forgotten";
    EXPECT_EQ(program->fs_source, fs_edited);

    log.lines.clear();
    // After this failed build, fs_source and fs_hash hold the broken text while the handle is
    // still the edited program.
    write(fs_path, fs_broken);
    render_program_update(*program);
    EXPECT_EQ(program->handle, edited);
    EXPECT_TRUE(glIsProgram(edited));
    EXPECT_TRUE(log.has(Log_Level::Error, "Failed to compile program " + vs_path + " " + fs_path)) << log.all();
    EXPECT_GE(std::ranges::count(log.levels, Log_Level::Error), 2) << "the compiler's message follows";

    // fs_text hashes differently from the broken text now recorded, so this rebuilds although it
    // matched an earlier version.
    write(fs_path, fs_text);
    render_program_update(*program);
    EXPECT_NE(program->handle, edited);
    EXPECT_NE(program->handle, 0u);
    render_program_destroy(std::move(program));
}

TEST_F(Render_Program_Test, ABrokenFileAtCreationLeavesNoProgram) {
    write(vs_path, vs_text);
    write(fs_path, fs_broken);
    testsupport::Log_Capture log;
    // The broken file replaced the built-in text before the first build, so nothing was linked,
    // and destroy has no program to delete.
    auto program = create();
    EXPECT_EQ(program->handle, 0u);
    EXPECT_FALSE(program->valid);
    EXPECT_TRUE(log.has(Log_Level::Error, "Failed to compile program " + vs_path + " " + fs_path));
    render_program_destroy(std::move(program));
}

TEST_F(Render_Program_Test, ADeletedFileEndsHotReloadForGood) {
    write(vs_path, vs_text);
    write(fs_path, fs_text);
    auto program = create();
    const uint32_t built = program->handle;
    ASSERT_EQ(std::remove(fs_path.c_str()), 0);
    // The removed file makes write_times fail, which ends hot reload.
    render_program_update(*program);
    EXPECT_FALSE(program->hot_reload);
    // The rewrite goes unnoticed: update returns at once while hot_reload is false.
    write(fs_path, fs_edited);
    render_program_update(*program);
    EXPECT_EQ(program->handle, built);
    EXPECT_EQ(program->fs_source, fs_text);
    render_program_destroy(std::move(program));
}

PFNGLGETUNIFORMLOCATIONPROC real_get_uniform_location = nullptr;
int location_queries = 0;
GLint counting_get_uniform_location(GLuint program, const GLchar* name) {
    ++location_queries;
    return real_get_uniform_location(program, name);
}

TEST_F(Render_Program_Test, GetLocAsksTheGlOncePerName) {
    auto program = create();
    glGetUniformLocation(program->handle, "color");  // resolves the entry point
    // Saved after the call above, so it holds the resolved entry point; glGetUniformLocation names
    // this pointer, so replacing it routes every query through the counter.
    real_get_uniform_location = epoxy_glGetUniformLocation;
    epoxy_glGetUniformLocation = counting_get_uniform_location;
    location_queries = 0;
    const int32_t color = get_loc(*program, "color");
    EXPECT_EQ(get_loc(*program, "color"), color);
    EXPECT_EQ(get_loc(*program, "not_there"), -1);
    EXPECT_EQ(get_loc(*program, "not_there"), -1);
    epoxy_glGetUniformLocation = real_get_uniform_location;
    EXPECT_GE(color, 0);
    // One query for "color" and one for "not_there"; the repeated names, -1 included, come from
    // the cache.
    EXPECT_EQ(location_queries, 2);
    render_program_destroy(std::move(program));
}

}  // namespace
}  // namespace shader
