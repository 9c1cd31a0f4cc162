// Start-up compilation of the simulator's programs: every registered program compiled and
// linked, one stage at a time and on the driver's threads (GL_ARB_parallel_shader_compile),
// beside the anchor of one trivial compute program built the same way in the same run.
// "s_per_program" is the wall time per program. Runs on a hidden SDL window; under Xvfb
// that is Mesa's llvmpipe. The driver's on-disk shader cache is switched off so that every
// iteration really compiles.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "fumorant2/simulator/program_build.h"
#include "gl_bench_context.h"

namespace {

using namespace fumorant_simulator;

// The driver's on-disk cache is off, so that every iteration really compiles.
bool make_context() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    return make_gl_bench_context();
}

void build(benchmark::State& state, const std::vector<Program_Type>& types, const Shader_Library* library) {
    if (!make_context()) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    bool parallel = state.range(0) != 0;
    for (auto _ : state) {
        Context ctx;
        ctx.shader_library = library;
        for (Program_Type t : types) ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
        if (!compile_programs(ctx, parallel)) state.SkipWithError("compilation failed");
        glFinish();
        release_programs(ctx);
    }
    state.counters["programs"] = double(types.size());
    state.counters["s_per_program"] =
        benchmark::Counter(double(types.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

std::vector<Program_Type> registered_programs() {
    std::vector<Program_Type> types;
    for (const Program_Row& row : default_programs)
        if (program_sources_present(builtin_shader_library(), program_from_row(row))) types.push_back(row.type);
    return types;
}

// The anchor: a compute program that stores one value.
const Shader_Library& trivial_library() {
    static const shaders::Shader_Source source = {"shaders/Utils/cs_init.glsl", R"(#version 460 core
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(std430, binding = 0) buffer Out { uint value; };
void main() { value = 1u; }
)"};
    static const Shader_Library library{std::span(&source, 1), {}};
    return library;
}

void BM_TrivialProgram(benchmark::State& state) { build(state, {Program_Type::Init}, &trivial_library()); }
BENCHMARK(BM_TrivialProgram)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AllRegisteredPrograms(benchmark::State& state) { build(state, registered_programs(), nullptr); }
BENCHMARK(BM_AllRegisteredPrograms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
