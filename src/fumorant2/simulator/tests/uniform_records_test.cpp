/*
 * Tests set_uniform_fields. It uploads each field of a record registered with FUMO_RECORD_FIELDS
 * to the GLSL uniform of the same name, placed after a prefix. Each test compiles a one-invocation
 * compute shader into the Init program slot and sets the uniforms. It then runs the shader and
 * reads back the values the shader copies into a storage buffer, each converted to float.
 */
#include "fumorant2/simulator/uniform_records.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/uniform_types.h"
#include "gl_fixture.h"
#include "gl_hook.h"

namespace fumorant_simulator {
namespace {

// An int32-backed enum whose values read back as their ordinals, so Third arrives as 2.
enum class Test_Mode : int32_t { First, Second, Third };

// Mirrors the shader's Emitter struct field for field: a float, a vec3, an int, a uint, a bool, an
// int for the mode and a float.
struct Test_Emitter {
    float rate = 0;
    std::array<float, 3> color = {};
    int32_t start = 0;
    uint32_t flags = 0;
    bool enabled = false;
    Test_Mode mode = Test_Mode::First;
    float hidden = 0;
};
// Registers all seven fields, hidden included, so that a test can leave hidden out through the
// skip list.
FUMO_RECORD_FIELDS(Test_Emitter, rate, color, start, flags, enabled, mode, hidden)

class UniformRecords : public Simulator_Gl_Test {
protected:
    void TearDown() override { release_programs(ctx); }

    // Points the context at a library built from the given sources. Only the Init slot is set up,
    // as a compute program from the named file. The library is a member, so it stays alive while
    // the program is in use.
    void compile(const std::vector<shaders::Shader_Source>& sources, const char* filename) {
        library = Shader_Library{sources, {}};
        ctx.shader_library = &library;
        Program& slot = ctx.programs[size_t(Program_Type::Init)];
        slot.kind = Program_Kind::Compute;
        slot.filename_compute = filename;
        ASSERT_TRUE(compile_programs(ctx, false));
    }

    // Runs the program once and reads back the first `count` floats it wrote.
    std::vector<float> run_and_read(size_t count) {
        std::vector<float> out(count, -1);
        uint32_t buffer = 0;
        glCreateBuffers(1, &buffer);
        glNamedBufferData(buffer, GLsizeiptr(out.size() * 4), nullptr, GL_DYNAMIC_READ);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
        execute_compute(ctx, Program_Type::Init, {1, 1, 1}, false);
        // Makes the shader's storage writes visible before glGetNamedBufferSubData reads them.
        glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
        glGetNamedBufferSubData(buffer, 0, GLsizeiptr(out.size() * 4), out.data());
        glDeleteBuffers(1, &buffer);
        return out;
    }

    Context ctx;
    Shader_Library library;  // views the calling test's sources
};

TEST_F(UniformRecords, FieldsReachTheUniformsOfTheirNames) {
    std::vector<shaders::Shader_Source> sources = {{"shaders/Test/cs_emitters.glsl", R"(#version 460 core
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
struct Emitter { float rate; vec3 color; int start; uint flags; bool enabled; int mode; float hidden; };
uniform Emitter emitter[2];
layout(std430, binding = 0) buffer Out { float values[]; };
void main() {
    Emitter e = emitter[1];
    values[0] = e.rate; values[1] = e.color.x; values[2] = e.color.y; values[3] = e.color.z;
    values[4] = float(e.start); values[5] = float(e.flags); values[6] = e.enabled ? 1.0 : 0.0;
    values[7] = float(e.mode); values[8] = e.hidden + emitter[0].rate;
}
)"}};
    compile(sources, "shaders/Test/cs_emitters.glsl");

    // The expected readback is the fields in declaration order: rate 2.5, the colour, start -3,
    // flags 9, enabled as 1, Third as 2. hidden is 100 here but is never uploaded.
    Test_Emitter e{2.5f, {0.25f, 0.5f, 0.75f}, -3, 9, true, Test_Mode::Third, 100};
    Gl_Hook<&epoxy_glUniform1f> uniform1f;
    // The prefix targets the second array element. hidden and emitter[0].rate are never set, so
    // values[8], their sum, reads 0.
    set_uniform_fields(ctx, Program_Type::Init, e, "emitter[1].", {"hidden"});
    // Among the uploaded fields, only rate is a scalar float. The colour goes out as a vector and
    // the remaining fields as integers or a bool.
    EXPECT_EQ(uniform1f.count(), 1);  // rate; hidden is skipped

    EXPECT_EQ(run_and_read(9), (std::vector<float>{2.5f, 0.25f, 0.5f, 0.75f, -3, 9, 1, 2, 0}));
}

// Uses an empty prefix, so the fields map to top-level uniforms. Each four-float row of
// modulation_noise_position lands in the matrix column of the same index: column 2 gives 7 and 8,
// and column 1's third component gives 6. The ivec4 keeps its negative w of -4.
TEST_F(UniformRecords, MaskingRecordUploadsItsMatrixAndIntegerVectors) {
    std::vector<shaders::Shader_Source> sources = {{"shaders/Test/cs_masking.glsl", R"(#version 460 core
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
uniform mat4 modulation_noise_position;
uniform ivec4 modulation_noise_seed;
uniform int modulation_count;
uniform uint show_sim;
layout(std430, binding = 0) buffer Out { float values[]; };
void main() {
    values[0] = modulation_noise_position[2].x; values[1] = modulation_noise_position[2].y;
    values[2] = modulation_noise_position[1].z; values[3] = float(modulation_noise_seed.w);
    values[4] = float(modulation_count); values[5] = float(show_sim);
}
)"}};
    compile(sources, "shaders/Test/cs_masking.glsl");
    Uniforms_Masking m;
    m.modulation_noise_position[2] = {7, 8, 9, 0};
    m.modulation_noise_position[1] = {4, 5, 6, 0};
    m.modulation_noise_seed = {1, 2, 3, -4};
    m.modulation_count = 3;
    m.show_sim = 1;
    set_uniform_fields(ctx, Program_Type::Init, m, "");
    EXPECT_EQ(run_and_read(6), (std::vector<float>{7, 8, 6, -4, 3, 1}));
}

}  // namespace
}  // namespace fumorant_simulator
