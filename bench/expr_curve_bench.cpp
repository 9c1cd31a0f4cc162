// Evaluating an expression text (as a number field or the math node does) and a 16-key
// curve (as an automation lane does every frame), a million times each.

#include <benchmark/benchmark.h>

#include <cmath>

#include "curve/curve.h"
#include "expr_lang/expr_lang.h"

namespace {

expr_lang::Value resolve_time(std::string_view name, void* data) {
    if (name == "time") return *static_cast<const double*>(data);
    return {};
}

void expression_text(benchmark::State& state) {
    double time = 0.25;
    for (auto _ : state) {
        const expr_lang::Evaluation e =
            expr_lang::evaluate("sin(time * 2 * pi) * 0.5 + clamp(time ^ 2, 0, 1) - 3 % 2", resolve_time, &time);
        benchmark::DoNotOptimize(e.value);
        time += 1e-6;
    }
}
BENCHMARK(expression_text)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

void number_field_text(benchmark::State& state) {
    for (auto _ : state) {
        const expr_lang::Evaluation e = expr_lang::evaluate("12,5");
        benchmark::DoNotOptimize(e.value);
    }
}
BENCHMARK(number_field_text)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

curve::Key_Array sixteen_keys() {
    curve::Key_Array keys;
    for (int i = 0; i < 16; ++i) curve::add_key_to_array(keys, i * 0.5, std::sin(i * 0.7), false);
    // A mix of segment kinds, Bezier being the common and the costly one.
    keys[3]->tangents[1].mode = curve::Tangent_Mode::Linear;
    keys[7]->tangents[1].mode = curve::Tangent_Mode::Smooth;
    keys[11]->tangents[1].mode = curve::Tangent_Mode::Constant;
    return keys;
}

void curve_16_keys(benchmark::State& state) {
    const curve::Key_Array keys = sixteen_keys();
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve::evaluate_keys(keys, t, curve::Key_Loop_Mode::Loop, 0));
        t += 0.0000173;  // sweeps the curve about twice over a million calls
    }
}
BENCHMARK(curve_16_keys)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
