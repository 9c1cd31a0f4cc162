/*
 * Checks the start-up shader program build against the GL context that Simulator_Gl_Test provides.
 * The first test fills each Context program slot from its default_programs row, compiles serially
 * and then in parallel, and checks handles, splash progress, reflected local sizes and uniforms
 * before release_programs frees them. The second copies the built-in source table, swaps one file
 * for a body that cannot compile, and points the Context at that library. It then checks that
 * init_programs fails, logs a fatal message naming the file, prints a numbered listing to stdout
 * and leaves every handle at 0.
 */
#include "fumorant2/simulator/program_build.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_fixture.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

class ProgramBuild : public Simulator_Gl_Test {};

TEST_F(ProgramBuild, BuildsEveryRegisteredProgramSeriallyAndInParallel) {
    for (bool parallel : {false, true}) {
        Context ctx;
        Splash_Progress splash;
        ctx.splash_ctx = &splash;
        for (size_t i = 0; i < ctx.programs.size(); ++i) ctx.programs[i] = program_from_row(default_programs[i]);
        ASSERT_TRUE(compile_programs(ctx, parallel)) << parallel;
        int built = 0;
        for (const Program& p : ctx.programs) {
            // A program is expected to get a nonzero handle exactly when all its sources exist in
            // the built-in library, so rows without sources must stay at 0 rather than fail the
            // build.
            bool present = program_sources_present(builtin_shader_library(), p);
            EXPECT_EQ(p.handle != 0, present);
            built += present;
        }
        // Progress is the share of all program types that were built, so with every type present
        // it reads exactly 1.0.
        EXPECT_EQ(splash.progress.load(), built / double(program_type_count));
        EXPECT_TRUE(splash.present.load());
        EXPECT_EQ(ctx.programs[size_t(Program_Type::Invalid)].handle, 0u);

        struct Size_Case {
            Program_Type type;
            std::array<uint32_t, 3> size;
        } sizes[] = {
            {Program_Type::Init, {8, 8, 8}},
            {Program_Type::Init2D, {8, 8, 1}},
            {Program_Type::Copy_Part, {256, 1, 1}},
            {Program_Type::Export_Preview, {8, 8, 1}},
        };
        for (const Size_Case& c : sizes) EXPECT_EQ(ctx.programs[size_t(c.type)].local_size, c.size);
        const auto& uniforms = ctx.programs[size_t(Program_Type::Export_Preview)].uniforms;
        ASSERT_TRUE(uniforms.contains("channels"));
        EXPECT_EQ(uniforms.at("channels").kind, uint32_t(0x8B55));  // GL_INT_VEC4
        EXPECT_GE(uniforms.at("channels").location, 0);
        // Declared but never read: the driver drops it.
        EXPECT_FALSE(ctx.programs[size_t(Program_Type::Copy)].uniforms.contains("size"));
        release_programs(ctx);
    }
}

TEST_F(ProgramBuild, BrokenSourceStopsStartUpWithTheListing) {
    std::vector<shaders::Shader_Source> sources(shaders::shader_source_table().begin(),
                                                shaders::shader_source_table().end());
    const std::string broken =
        "#version 460 core\nlayout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;\n"
        "void main() { undeclared_value = 1; }\n";
    for (shaders::Shader_Source& s : sources)
        if (s.name == "shaders/Utils/cs_init_uint.glsl") s.bytes = broken;
    Shader_Library library{sources, {}};

    Context ctx;
    ctx.shader_library = &library;
    testsupport::Log_Capture log;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(init_programs(ctx));
    std::string listing = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(log.has(runtime::Log_Level::Fatal, "Shader compilation error")) << log.all();
    EXPECT_TRUE(log.contains("Shader \"shaders/Utils/cs_init_uint.glsl\" failed to compile:")) << log.all();
    EXPECT_NE(listing.find("\x1b[31m   3 \x1b[0m | \x1b[1mvoid main() { undeclared_value = 1; }"), std::string::npos)
        << listing;
    // A failed start-up must not leave any partly built program behind.
    for (const Program& p : ctx.programs) EXPECT_EQ(p.handle, 0u);
}

}  // namespace
}  // namespace fumorant_simulator
