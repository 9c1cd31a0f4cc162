// The GLSL shape and force libraries run in a test-only compute stage at sample points,
// against the CPU reference evaluation.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "assetry/half.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "harness_program.h"
#include "shape_reference.h"

namespace fumorant_simulator {
namespace {

using shape_reference::Vec3;

// Name under which build_harness_program compiles the harness source assembled below.
constexpr std::string_view harness_name = "shaders/Tests/cs_shape_harness.glsl";
constexpr std::string_view harness_version = "#version 460 core\n";
// Compute shader that evaluates one point per invocation, in groups of 64. Invocations past
// harness_point_count return without writing. harness_mode selects which library function fills
// results[i]. Bindings 0–4 hold the emit, collide and mask op lists, the particles and the forces;
// binding 5 holds the input points and binding 6 the outputs.
constexpr std::string_view harness_body = R"(layout(local_size_x = 64) in;
#define SDF_STACK_SIZE COOL_COMPILE_TIME_CONSTANT0
#define SKIP_COLLIDER_SDF
#define INCLUDE_FORCE_MASK
#include "shaders/Common/library_SDF_DistanceOp.glinc"
#include "shaders/Simulation/Includes/forces_def.glinc"
#include "shaders/Common/particle_gpu.glinc"
layout(std430, binding = 0) readonly buffer Ops_Emit { DistanceOp ops_emit[]; };
layout(std430, binding = 1) readonly buffer Ops_Collide { DistanceOp ops_collide[]; };
layout(std430, binding = 2) readonly buffer Ops_Masks { DistanceOp ops_masks[]; };
layout(std430, binding = 3) readonly buffer Particles { Particle_GPU part[]; };
layout(std430, binding = 4) readonly buffer Forces { Force forces[]; };
layout(std430, binding = 5) readonly buffer Points { vec4 points[]; };
layout(std430, binding = 6) writeonly buffer Results { vec4 results[]; };
uniform float time_in_seconds;
uniform sampler3D vectorfield_sampler;
#include "shaders/Common/emitter.glinc"
#include "shaders/Common/collider.glinc"
uniform Emitter emitter[8];
uniform Collider collider[8];
#include "shaders/Common/emitter_mask.glinc"
#include "shaders/Common/collider_mask.glinc"
#include "shaders/Common/masks_mask.glinc"
#include "shaders/Simulation/Includes/forces.glinc"
uniform int harness_mode;
uniform int harness_index;
uniform int harness_start;
uniform int harness_count;
uniform vec3 harness_input_mask;
uniform int harness_point_count;

void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= harness_point_count) return;
    vec3 p = points[i].xyz;
    float w;
    int closest;
    vec3 speed;
    vec4 r = vec4(0.0);
    if (harness_mode == 0) r.x = get_emitter_mask_noramp(p, harness_index, w);
    if (harness_mode == 1) r.x = get_emitter_mask(p, harness_index, closest, speed, w);
    if (harness_mode == 2) r.x = get_collider_mask(p, harness_index, w);
    if (harness_mode == 3) r.x = get_masks_mask_noramp(p, harness_start, harness_count, w);
    if (harness_mode == 4) r = get_force(p, harness_index, time_in_seconds, harness_input_mask);
    if (harness_mode == 5) r.x = noise_in4D_out1D(points[i]);
    results[i] = r;
}
)";

// The values follow harness_mode's order in the shader (0 to 5), and run passes them as the int
// uniform.
enum Mode { emitter_distance, emitter_weight, collider_distance, masks_distance, force_value, noise_value };

// One depth shared by the GPU build and every list_distance and force_at call, so a list that
// needs more than four entries behaves the same on both sides.
constexpr int stack_size = 4;

// Fixture that builds the harness, uploads op and force lists into storage buffers indexed by
// binding, sets uniforms on the current program, and uses run to dispatch and read back one vec4
// per point.
class Shape_Evaluation : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Stops before building when the base setup skipped the test or failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        build("");
    }
    // The harness with the includer's switches in `defines`.
    void build(std::string_view defines) {
        // Uniforms belong to a program, so after a rebuild every uniform starts at its default and
        // must be set again.
        if (program) glDeleteProgram(program);
        // The defines go after the version line, which has to come first in GLSL source.
        const std::string harness = std::string(harness_version) + std::string(defines) + std::string(harness_body);
        const int64_t consts[] = {stack_size};
        program = build_harness_program(harness_name, harness, consts);
        // A failure here returns only from build. SetUp then carries on, and the test fails
        // through the recorded assertion.
        ASSERT_NE(program, 0u);
        glUseProgram(program);
    }
    void TearDown() override {
        if (program) glDeleteProgram(program);
        for (uint32_t& b : buffers) delete_ssbo(b);
    }

    // The location is looked up on each call. A name the compiler removed gives -1, which
    // glUniform ignores.
    void uniform_i(const char* name, int v) { glUniform1i(glGetUniformLocation(program, name), v); }
    void uniform_f(const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }
    // Builds the array-member name "emitter[e].field" for the uniform struct array.
    void emitter_f(int e, const char* field, float v) {
        uniform_f(("emitter[" + std::to_string(e) + "]." + field).c_str(), v);
    }
    void emitter_i(int e, const char* field, int v) {
        uniform_i(("emitter[" + std::to_string(e) + "]." + field).c_str(), v);
    }

    // Uploads the ops at binding 0 and points emitter 0 at all of them, marked active.
    void emit_list(const std::vector<Distance_Op>& ops) {
        ASSERT_TRUE(upload_distance_ops(buffers[0], ops, 0));
        emitter_i(0, "start_shapes", 0);
        emitter_i(0, "num_shapes", int(ops.size()));
        emitter_f(0, "emit_active", 1);
    }
    void force_list(const std::vector<Force>& fs) { ASSERT_TRUE(upload_forces(buffers[4], fs, 4)); }

    // Backs bindings 0–4, recreates the point and result buffers at 16 bytes per point, dispatches
    // one invocation per point, and reads back the results.
    std::vector<std::array<float, 4>> run(Mode mode, const std::vector<std::array<float, 4>>& points, float time = 0) {
        for (uint32_t binding = 0; binding < 5; ++binding) {
            // Buffers already filled by an upload are kept. Only missing ones get an empty
            // 1024-byte buffer, so every binding the shader declares is backed.
            if (!buffers[binding]) {
                auto b = create_ssbo(1024);
                if (b) buffers[binding] = *b;
            }
            bind_ssbo_raw(binding, buffers[binding]);
        }
        // The point and result buffers are sized per call, so the previous ones are freed first.
        delete_ssbo(buffers[5]);
        delete_ssbo(buffers[6]);
        buffers[5] = *create_ssbo(points.size() * 16);
        buffers[6] = *create_ssbo(points.size() * 16);
        // Each std::array<float, 4> is 16 bytes, matching the vec4 layout of the Points buffer.
        update_ssbo_bytes(buffers[5], std::as_bytes(std::span(points)), 5);
        bind_ssbo_raw(6, buffers[6]);
        uniform_i("harness_mode", mode);
        uniform_i("harness_point_count", int(points.size()));
        uniform_f("time_in_seconds", time);
        // Rounds up: 65 points need two groups of 64, and the shader's bound check drops the extra
        // invocations.
        glDispatchCompute(GLuint((points.size() + 63) / 64), 1, 1);
        // Makes the shader's writes visible before the results are read back from the buffer.
        glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
        std::vector<std::array<float, 4>> out(points.size());
        EXPECT_TRUE(get_ssbo_data(buffers[6], 0, std::as_writable_bytes(std::span(out))));
        return out;
    }

    GLuint program = 0;
    // Entry i is the buffer for binding i; 0 means it has not been created yet.
    std::array<uint32_t, 7> buffers{};
};

// Sets the same current and previous pose, with identity rotation, so the op has no motion unless
// a test changes a previous_* field.
Distance_Op op(int32_t type, std::array<float, 7> params = {}, Vec3 pos = {}, float scale = 1) {
    Distance_Op o{};
    o.rot = o.previous_rot = {0, 0, 0, 1};
    o.pos = o.previous_pos = pos;
    o.scale = o.previous_scale = scale;
    o.type = type;
    o.params = params;
    return o;
}

// The tolerance is absolute below magnitude 1 and relative above it. For example, a cpu value of
// 1e9 allows a difference of 1e5.
void expect_close(float gpu, float cpu, const std::string& what) {
    EXPECT_LE(std::abs(gpu - cpu), 1e-4f * std::max(1.0f, std::abs(cpu))) << what << ": gpu " << gpu << " cpu " << cpu;
}

TEST_F(Shape_Evaluation, ListsAgreeWithTheReference) {
    struct Case {
        const char* name;
        std::vector<Distance_Op> ops;
        std::vector<Vec3> points;
        std::vector<float> expected;  // empty: only the reference decides
    };
    const Distance_Op sphere2 = op(0, {2});
    // The scaled sphere expects 0 at x = 4 and −4 at the centre, so scale 2 doubles both the
    // radius and the distance. Empty lists and lists deeper than the stack expect 1e9.
    const Case cases[] = {
        {"sphere r 2", {sphere2}, {{0, 0, 0}, {3, 0, 0}}, {-2, 1}},
        {"sphere with scale 2", {op(0, {2}, {}, 2)}, {{4, 0, 0}, {0, 0, 0}}, {0, -4}},
        {"union", {op(0, {1}), op(0, {1}, {4, 0, 0}), op(200)}, {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, {-1, -1, 1}},
        {"subtraction grows the cut by 3",
         {op(0, {6}), op(0, {1}, {5, 0, 0}), op(202)},
         {{0, 0, 0}, {1, 0, 0}, {-5, 0, 0}},
         {}},
        {"smooth union of equal distances", {op(0, {1}), op(0, {1}), op(201, {4})}, {{3, 0, 0}}, {1}},
        {"box, rounding and morph",
         {op(1, {2, 4, 6}), op(100, {0.5f}), op(0, {1}), op(207, {0, 0, 0, 0.25f})},
         {{0, 0, 0}, {2, 1, 0}, {0, 0, 5}},
         {}},
        {"noise at integer points", {op(15, {std::bit_cast<float>(50356407u), 2, 0.5f, 1, 0.1f, 0})},
         {{0, 0, 0}, {1, 2, 3}, {-4, 5, -6}}, {}},
        {"particles without particles", {op(13)}, {{0, 0, 0}}, {1e9f}},
        {"burst spheres fold into one entry",
         {op(20, {1}, {-3, 0, 0}), op(110, {2}, {3, 0, 0}, 0.5f), op(110, {-100}, {0, 0, 0}), op(0, {1}, {0, 4, 0}),
          op(204)},
         {{-3, 0, 0}, {3, 0, 0}, {0, 0, 0}, {0, 3, 0}},
         {}},
        {"empty list", {}, {{0, 0, 0}}, {1e9f}},
        {"one entry deeper than the stack", {op(0, {1}), op(0, {1}), op(0, {1}), op(0, {1}), op(0, {1}), op(200),
                                             op(200), op(200), op(200)},
         {{0, 0, 0}}, {1e9f}},
        {"blends without operands are skipped", {op(200), op(0, {1}), op(200)}, {{0, 0, 0}}, {-1}},
    };
    for (const Case& c : cases) {
        std::vector<std::array<float, 4>> points;
        for (const Vec3& p : c.points) points.push_back({p[0], p[1], p[2], 0});
        std::vector<Distance_Op> ops = c.ops;
        if (ops.empty()) ops.push_back(op(0, {1}));  // the buffer needs a record; the run is empty
        emit_list(ops);
        // Restores the true count after emit_list, so an empty case runs zero shapes over the
        // placeholder record.
        emitter_i(0, "num_shapes", int(c.ops.size()));
        const auto gpu = run(emitter_distance, points, 0.5f);
        for (size_t i = 0; i < points.size(); ++i) {
            // The reference gets the unpadded list and the same time of 0.5 as the GPU.
            const float cpu = shape_reference::list_distance(c.ops, c.points[i], 0.5f, stack_size);
            expect_close(gpu[i][0], cpu, std::string(c.name) + " #" + std::to_string(i));
            // Where expected values exist, the reference is also checked against them, so the GPU
            // and the reference cannot agree on a wrong value unnoticed.
            if (!c.expected.empty()) expect_close(cpu, c.expected[i], std::string(c.name) + " expected");
        }
    }
}

TEST_F(Shape_Evaluation, PrimitivesAtKnownPoints) {
    struct Case {
        const char* name;
        Distance_Op shape;
        Vec3 point;
        float expected;
    };
    // The cylinder expects −2 at its centre, 3 at x = 5 and 2 at z = 5, so params 2 and 3 act as
    // the radius and the half-height.
    const Case cases[] = {
        {"cylinder centre", op(5, {2, 3}), {0, 0, 0}, -2},
        {"cylinder side", op(5, {2, 3}), {5, 0, 0}, 3},
        {"cylinder cap", op(5, {2, 3}), {0, 0, 5}, 2},
        {"torus ring", op(4, {3, 1}), {3, 0, 0}, -1},
        {"torus hole", op(4, {3, 1}), {0, 0, 0}, 2},
        {"capsule end", op(3, {4, 1}), {0, 0, 3}, 0},
        {"capsule side", op(3, {4, 1}), {2, 0, 0}, 1},
        {"capsule of no length", op(3, {0, 1}), {0, 0, 3}, 2},
        {"hemisphere inside", op(11, {2}), {0, 0, 1}, -1},
        {"hemisphere below its cut", op(11, {2}), {0, 0, -1}, 1},
        {"hemisphere above", op(11, {2}), {0, 0, 3}, 1},
        {"ellipsoid along z", op(10, {1, 2, 3}), {0, 0, 6}, 3},
        {"rounded cone base", op(9, {1, 0.5f, 4}), {0, 0, -2}, 1},
        {"rounded cone tip", op(9, {1, 0.5f, 4}), {0, 0, 6}, 1.5f},
        {"cone below", op(8, {2, 1, 2}), {0, 0, -3}, 1},
        {"cone above", op(8, {2, 1, 2}), {0, 0, 3}, 1},
        {"rounded box", op(2, {4, 4, 4, 0.5f}), {4, 0, 0}, 4 - 0.5f * (4 - 0.5f * std::sqrt(2.0f)) - 0.5f},
        {"rotated box", [] {
             // Turning the box 90 degrees about z moves its extent of 8 onto x, so x = 3 lies 1
             // inside it (3 − 8/2).
             Distance_Op o = op(1, {2, 8, 2});
             o.rot = o.previous_rot = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};  // 90 degrees about z
             return o;
         }(), {3, 0, 0}, -1},
        {"burst ring hole", op(22, {3, 1, 1}), {0, 0, 0}, 2},
        {"burst hollow sphere shell", op(23, {3, 0, 1}), {2.5f, 0, 0}, -0.5f},
    };
    for (const Case& c : cases) {
        emit_list({c.shape});
        const float gpu = run(emitter_distance, {{c.point[0], c.point[1], c.point[2], 0}})[0][0];
        // Checks the GPU directly against the hand-worked value, with no reference involved.
        EXPECT_NEAR(gpu, c.expected, 1e-4) << c.name;
    }
}

TEST_F(Shape_Evaluation, SubtractionFormula) {
    // [A, B, 202] with params[3] = 0 is max(3 - dB, dA).
    const float da = shape_reference::list_distance(std::vector{op(0, {6})}, {1, 0, 0}, 0, 4);
    const float db = shape_reference::list_distance(std::vector{op(0, {1}, {5, 0, 0})}, {1, 0, 0}, 0, 4);
    const float both =
        shape_reference::list_distance(std::vector{op(0, {6}), op(0, {1}, {5, 0, 0}), op(202)}, {1, 0, 0}, 0, 4);
    // At x = 1, da = 1 − 6 = −5 and db = 4 − 1 = 3, so the combined value is max(0, −5) = 0.
    EXPECT_FLOAT_EQ(both, std::max(3 - db, da));
}

TEST_F(Shape_Evaluation, EmitterPulse) {
    // A radius-10 sphere at the origin gives the distance −10 that is passed to emission_weight
    // below.
    emit_list({op(0, {10})});
    emitter_f(0, "emit_pulse_cycle", 2);
    emitter_f(0, "emit_pulse_active", 0.5f);
    emitter_f(0, "emission_smoothness", 0);
    // The times fall on both sides of the active window within the first two 2-second cycles.
    for (float time : {0.25f, 0.9f, 1.5f, 2.4f, 3.1f}) {
        const float gpu = run(emitter_weight, {{0, 0, 0, 0}}, time)[0][0];
        expect_close(gpu, shape_reference::emission_weight(-10, 0, 2, 0.5f, 1, time), "time " + std::to_string(time));
    }
    // Without a cycle there is no pulse: always on.
    emitter_f(0, "emit_pulse_cycle", 0);
    EXPECT_EQ(run(emitter_weight, {{0, 0, 0, 0}}, 1.5f)[0][0], 1.0f);
    // emit_active 0 switches the emitter off, giving weight 0 even without a pulse.
    emitter_f(0, "emit_active", 0);
    EXPECT_EQ(run(emitter_weight, {{0, 0, 0, 0}}, 1.5f)[0][0], 0.0f);
}

TEST_F(Shape_Evaluation, NoiseAtIntegerPointsIsTheCornerHash) {
    // Mixes integer and fractional points. The shader passes points[i] whole, so the fourth
    // component is the noise's fourth coordinate.
    const std::vector<std::array<float, 4>> points = {{0, 0, 0, 0}, {1, 2, 3, 4}, {-7, 5, -2, 9}, {0.5f, 1.25f, 2, 3.5f}};
    const auto gpu = run(noise_value, points);
    for (size_t i = 0; i < points.size(); ++i) expect_close(gpu[i][0], shape_reference::noise_in4D_out1D(points[i]), "noise");
}

TEST_F(Shape_Evaluation, CollidersAndMasksRunTheirOwnLists) {
    // The same two ops go to the collider list and the masks list, and each selects a different
    // entry below.
    std::vector<Distance_Op> ops{op(1, {1, 1, 1}), op(0, {3})};
    ASSERT_TRUE(upload_distance_ops(buffers[1], ops, 1));
    ASSERT_TRUE(upload_distance_ops(buffers[2], ops, 2));
    // Collider 0 starts at entry 1, so it sees only the radius-3 sphere: −3 at the origin.
    uniform_i("collider[0].start_shapes", 1);
    uniform_i("collider[0].num_shapes", 1);
    // The masks run starts at entry 0 with one shape, the box of size 1: −0.5 at its centre.
    uniform_i("harness_start", 0);
    uniform_i("harness_count", 1);
    EXPECT_NEAR(run(collider_distance, {{0, 0, 0, 0}})[0][0], -3, 1e-5);
    EXPECT_NEAR(run(masks_distance, {{0, 0, 0, 0}})[0][0], -0.5, 1e-5);
}

// Builds a force with identity rotation and params 3–6 set to 1. Each weighting_params word packs
// two half floats in its low and high 16 bits. Word 1 has 1 in its high half; words 2 and 3 have
// 60000, near the largest finite half.
Force base_force(int32_t type) {
    Force f{};
    f.rot = {0, 0, 0, 1};
    f.type = type;
    f.params[3] = f.params[4] = f.params[5] = f.params[6] = 1;
    const uint32_t one = assetry::float_to_half(1), big = assetry::float_to_half(60000);
    f.weighting_params = {0, one << 16, big << 16, big << 16};
    return f;
}

TEST_F(Shape_Evaluation, ForcesAgreeWithTheReference) {
    struct Case {
        const char* name;
        Force force;
        std::vector<Vec3> points;
        Vec3 input_mask{};
    };
    Force point = base_force(0);
    point.params[0] = 5;
    point.pos = {1, 1, 1};
    Force line = base_force(1);
    line.params[0] = 2, line.params[1] = 3, line.params[2] = 4, line.params[8] = -1;
    line.scale = 0.5f;
    Force segment = line;
    segment.params[8] = 4, segment.params[6] = 2, segment.params[7] = 1, segment.params[4] = 0.25f;
    Force chaos = point;
    chaos.chaos_params = {0.3f, 1, 400, 2};
    Force noise = base_force(2);
    // {0, 0, 0.6, 0.8} is a unit quaternion, since 0.6² + 0.8² = 1. The toroidal rotation uses the
    // same pair on x.
    noise.rot = {0, 0, 0.6f, 0.8f};
    noise.scale = 3;
    noise.params[0] = std::bit_cast<float>((3u << 24) | 24759u);
    noise.params[1] = 2, noise.params[2] = 0.5f, noise.params[3] = 1.5f, noise.params[4] = 0.25f, noise.params[7] = 0.5f;
    Force curl = noise;
    curl.curl_noise = 1;
    Force toroidal = base_force(4);
    toroidal.rot = {0.6f, 0, 0, 0.8f};
    toroidal.params[0] = 2, toroidal.params[1] = -1, toroidal.params[2] = 3, toroidal.params[8] = 5;
    toroidal.params[4] = 0, toroidal.params[6] = 4, toroidal.params[5] = 0.5f;
    Force weighted = point;
    // Word 0 becomes 0.5 in the low half and 2 in the high half, while word 2 keeps its 0 low
    // half.
    weighted.weighting_params[0] = assetry::float_to_half(0.5f) | (uint32_t(assetry::float_to_half(2)) << 16);
    weighted.weighting_params[2] = uint32_t(assetry::float_to_half(1)) << 16;  // smoke up to 1
    const Case cases[] = {
        {"point force 5 without falloff", point, {{4, 1, 1}, {1, 1, 31}, {0, 0, 0}}},
        {"line force on its axis", line, {{0, 0, 0}, {0, 0, 7}}},
        {"line force off its axis", line, {{3, 0, 1}, {0, -2, 5}}},
        {"segment falloff", segment, {{0.5f, 0, 0}, {4, 0, 1}, {0, 3, 6}}},
        {"chaos", chaos, {{3, 0, 0}, {-2, 7, 1}, {0, 5, 5}, {9, 9, 9}}},
        {"noise", noise, {{3.1f, 0.2f, 0.7f}, {-2.3f, 7.9f, 1.1f}, {10.4f, -5.6f, 2.2f}}},
        {"curl noise", curl, {{3.1f, 0.2f, 0.7f}, {-2.3f, 7.9f, 1.1f}, {10.4f, -5.6f, 2.2f}}},
        {"toroidal", toroidal, {{5, 0, 0}, {0, 3, 1}, {-2, -6, 4}, {0, 0, 0}}},
        {"smoke and temperature weights", weighted, {{4, 1, 1}}, {0.2f, 1000, 0}},
        {"smoke beyond its range", weighted, {{4, 1, 1}}, {0.3f, 1000, 0}},
    };
    for (const Case& c : cases) {
        force_list({c.force});
        std::vector<std::array<float, 4>> points;
        for (const Vec3& p : c.points) points.push_back({p[0], p[1], p[2], 0});
        uniform_i("harness_index", 0);
        // Cases without an input mask pass zeros for smoke, temperature and the third channel.
        glUniform3f(glGetUniformLocation(program, "harness_input_mask"), c.input_mask[0], c.input_mask[1],
                    c.input_mask[2]);
        // The GPU and the reference both use time 0.75, so time-dependent forces such as chaos and
        // noise are compared at the same moment.
        const auto gpu = run(force_value, points, 0.75f);
        for (size_t i = 0; i < points.size(); ++i) {
            const auto cpu = shape_reference::force_at(c.force, c.points[i], 0.75f, c.input_mask, {}, stack_size);
            for (int k = 0; k < 3; ++k) expect_close(gpu[i][k], cpu.force[k], std::string(c.name) + " #" + std::to_string(i));
            // The fourth channel of each result is compared with the reference's divergence.
            expect_close(gpu[i][3], cpu.divergence, std::string(c.name) + " divergence");
        }
    }
    // The point force pushes with magnitude 5 at every distance; on its axis the line
    // force pushes only along the axis; weights scale the force until smoke or temperature
    // leave their range; chaos scales by at most 2.
    const auto magnitude = [](Vec3 v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    // The point force at (1, 1, 1), checked 30 units away along z, still has magnitude 5.
    EXPECT_NEAR(magnitude(shape_reference::force_at(point, {1, 1, 31}, 0, {}, {}, 4).force), 5, 1e-5);
    EXPECT_EQ(shape_reference::force_at(line, {0, 0, 3}, 0, {}, {}, 4).force, (Vec3{0, 0, 2}));
    EXPECT_NEAR(shape_reference::force_at(weighted, {4, 1, 1}, 0, {0.2f, 1000, 0}, {}, 4).force[0], 5 * 1.9f, 1e-3);
    EXPECT_EQ(shape_reference::force_at(weighted, {4, 1, 1}, 0, {0.3f, 1000, 0}, {}, 4).force, (Vec3{0, 0, 0}));
    // Time follows x along the sampled line. 10 is twice the point force's magnitude of 5.
    for (float x = -20; x < 20; x += 0.5f) {
        const float m = magnitude(shape_reference::force_at(chaos, {x, 0.5f * x, 3}, x, {}, {}, 4).force);
        EXPECT_GE(m, 0);
        EXPECT_LE(m, 10 + 1e-4);
    }
}

TEST_F(Shape_Evaluation, MaskedForceGivesExactlyNothing) {
    std::vector<Distance_Op> mask{op(0, {1})};
    ASSERT_TRUE(upload_distance_ops(buffers[0], mask, 0));
    Force f = base_force(0);
    f.params[0] = 5;
    f.scale = 1;
    // With one mask shape, the force is limited by the unit sphere uploaded at binding 0.
    f.num_shapes = 1;
    force_list({f});
    // x = 3 lies outside the unit sphere and x = 0.5 inside it, where the full force 5 and
    // divergence 1 are expected.
    const auto gpu = run(force_value, {{3, 0, 0, 0}, {0.5f, 0, 0, 0}});
    EXPECT_EQ(gpu[0], (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_NEAR(gpu[1][0], 5, 1e-5);
    EXPECT_NEAR(gpu[1][3], 1, 1e-5);
}

TEST_F(Shape_Evaluation, NoiseForcesAreSteadyOrCrossFadeBetweenSeconds) {
    Force f = base_force(2);
    f.scale = 4;
    f.params[0] = std::bit_cast<float>((3u << 24) | 24759u);
    f.params[1] = 2, f.params[2] = 0.5f, f.params[3] = 1;
    const std::vector<std::array<float, 4>> points = {{1, 2, 3, 0}, {7, -3, 5, 0}, {-9, 4, 11, 0}};
    for (bool curl : {false, true}) {
        f.curl_noise = curl;
        // With params[7] = 0, the field must be identical at times 0.3 and 5.7, finite, and not
        // all zero.
        f.params[7] = 0;
        force_list({f});
        uniform_i("harness_index", 0);
        const auto early = run(force_value, points, 0.3f);
        const auto late = run(force_value, points, 5.7f);
        float largest = 0;
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(early[i][k], late[i][k]) << curl;
                EXPECT_TRUE(std::isfinite(early[i][k]));
                largest = std::max(largest, std::abs(early[i][k]));
            }
        EXPECT_GT(largest, 0) << curl;
        // With params[7] = 1, the field is compared just before and at a whole second, so the
        // cross-fade leaves no jump at that boundary.
        f.params[7] = 1;
        force_list({f});
        const auto before = run(force_value, points, 1.9999f);
        const auto after = run(force_value, points, 2.0f);
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(before[i][k], after[i][k], 1e-3) << curl;
    }
}

TEST_F(Shape_Evaluation, MovingSpheresSweepWhenEmitting) {
    // A unit sphere that moved from x = -4 to the origin with an unchanged radius: the
    // capsule between the two positions, minus the sphere at the previous one.
    Distance_Op moved = op(0, {1, std::bit_cast<float>(2u), 1});
    moved.previous_pos = {-4, 0, 0};
    const std::vector<std::array<float, 4>> points = {{-2, 0, 0, 0}, {-4, 0, 0, 0}, {0, 0, 0, 0}};
    emit_list({moved});
    // Without EMISSION_USAGE only the current sphere counts, so x = −2 lies 1 outside it.
    const auto still = run(emitter_distance, points);
    EXPECT_NEAR(still[0][0], 1, 1e-5);
    // The new program starts with default uniforms, so emit_list runs again after the rebuild.
    build("#define EMISSION_USAGE\n");
    emit_list({moved});
    const auto swept = run(emitter_distance, points);
    // x = −2 is on the capsule axis, 1 inside it. At x = −4 the capsule gives −1, but the cut-out
    // previous sphere gives max(−1, 1) = 1.
    EXPECT_NEAR(swept[0][0], -1, 1e-5);
    EXPECT_NEAR(swept[1][0], 1, 1e-5);
    EXPECT_NEAR(swept[2][0], -1, 1e-5);
}

TEST_F(Shape_Evaluation, LongListsGrowTheirBuffer) {
    // Three hundred unit spheres, 10 apart, so the upload has to hold at least 300 records.
    std::vector<Distance_Op> ops(300, op(0, {1}));
    for (size_t i = 0; i < ops.size(); ++i) ops[i].pos = {float(i) * 10, 0, 0};
    ASSERT_TRUE(upload_distance_ops(buffers[0], ops, 0));
    EXPECT_GE(ssbo_size(buffers[0]), ops.size() * sizeof(Distance_Op));
    Distance_Op last{};
    // Reads the last record back at its byte offset to confirm the grown buffer kept the data.
    ASSERT_TRUE(get_ssbo_data(buffers[0], 299 * sizeof(Distance_Op), std::as_writable_bytes(std::span(&last, 1))));
    EXPECT_EQ(last.pos[0], 2990.0f);
    // Starting at entry 299 evaluates only the last sphere, giving −1 at its centre.
    emitter_i(0, "start_shapes", 299);
    emitter_i(0, "num_shapes", 1);
    EXPECT_NEAR(run(emitter_distance, {{2990, 0, 0, 0}})[0][0], -1, 1e-4);
}

}  // namespace
}  // namespace fumorant_simulator
