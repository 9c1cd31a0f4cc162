#include "fumorant2/simulator/uniform_records.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_fixture.h"
#include "gl_hook.h"

namespace fumorant_simulator {
namespace {

enum class Test_Mode : int32_t { First, Second, Third };

struct Test_Emitter {
    float rate = 0;
    std::array<float, 3> color = {};
    int32_t start = 0;
    uint32_t flags = 0;
    bool enabled = false;
    Test_Mode mode = Test_Mode::First;
    float hidden = 0;
};
FUMO_RECORD_FIELDS(Test_Emitter, rate, color, start, flags, enabled, mode, hidden)

class UniformRecords : public Simulator_Gl_Test {
protected:
    void TearDown() override { release_programs(ctx); }
    Context ctx;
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
    Shader_Library library{sources, {}};
    ctx.shader_library = &library;
    Program& slot = ctx.programs[size_t(Program_Type::Init)];
    slot.kind = Program_Kind::Compute;
    slot.filename_compute = "shaders/Test/cs_emitters.glsl";
    ASSERT_TRUE(compile_programs(ctx, false));

    Test_Emitter e{2.5f, {0.25f, 0.5f, 0.75f}, -3, 9, true, Test_Mode::Third, 100};
    Gl_Hook<&epoxy_glUniform1f> uniform1f;
    set_uniform_fields(ctx, Program_Type::Init, e, "emitter[1].", {"hidden"});
    EXPECT_EQ(uniform1f.count(), 1);  // rate; hidden is skipped

    std::vector<float> out(9, -1);
    uint32_t buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, GLsizeiptr(out.size() * 4), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    execute_compute(ctx, Program_Type::Init, {1, 1, 1}, false);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    glGetNamedBufferSubData(buffer, 0, GLsizeiptr(out.size() * 4), out.data());
    EXPECT_EQ(out, (std::vector<float>{2.5f, 0.25f, 0.5f, 0.75f, -3, 9, 1, 2, 0}));
    glDeleteBuffers(1, &buffer);
}

}  // namespace
}  // namespace fumorant_simulator
