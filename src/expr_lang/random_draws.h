#pragma once
// Random numbers for rand and the normal functions, drawn from the thread's generator.

namespace expr_lang {

// Uniform in [0, 1): the low 53 bits of one 64-bit word times 2^-53.
double uniform_random();

// Standard normal (mean 0, deviation 1), by the 128-layer ziggurat method.
double standard_normal();

}  // namespace expr_lang
