#pragma once
// Running a program: bind it (UseProgram only when another one is current), set its
// uniforms by name from the table built at link time, dispatch it over an extent.
// A name the program does not have (misspelt, or optimised away by the driver) is
// ignored; the program is still bound.

#include <array>
#include <cstdint>
#include <string_view>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void bind_program(Context& ctx, Program_Type type);

void set_uniform_f32(Context& ctx, Program_Type type, std::string_view name, float v);
void set_uniform_f32x2(Context& ctx, Program_Type type, std::string_view name, std::array<float, 2> v);
void set_uniform_f32x3(Context& ctx, Program_Type type, std::string_view name, std::array<float, 3> v);
void set_uniform_f32x4(Context& ctx, Program_Type type, std::string_view name, std::array<float, 4> v);
// Column by column.
void set_uniform_f32x4x4(Context& ctx, Program_Type type, std::string_view name, const std::array<float, 16>& v);
void set_uniform_i32(Context& ctx, Program_Type type, std::string_view name, int32_t v);
void set_uniform_i32x2(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 2> v);
void set_uniform_i32x3(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 3> v);
void set_uniform_i32x4(Context& ctx, Program_Type type, std::string_view name, std::array<int32_t, 4> v);
// The unsigned bit patterns go to an ivec3.
void set_uniform_i32x3_from_u32x3(Context& ctx, Program_Type type, std::string_view name,
                                  std::array<uint32_t, 3> v);
void set_uniform_u32(Context& ctx, Program_Type type, std::string_view name, uint32_t v);
void set_uniform_u32x3(Context& ctx, Program_Type type, std::string_view name, std::array<uint32_t, 3> v);
void set_uniform_u32x4(Context& ctx, Program_Type type, std::string_view name, std::array<uint32_t, 4> v);
void set_uniform_bool(Context& ctx, Program_Type type, std::string_view name, bool v);

// ceil(extent / local size) per axis in 32-bit arithmetic, at least 1 on every axis.
std::array<uint32_t, 3> workgroup_counts(std::array<uint32_t, 3> extent, std::array<uint32_t, 3> local_size);

// Dispatches a compute program over `extent` invocations. With `barrier`, image stores of
// this dispatch become visible to texture fetches of the next. A slot that holds no
// compute program is a programming error that stops the program.
void execute_compute(Context& ctx, Program_Type type, std::array<uint32_t, 3> extent, bool barrier);

}  // namespace fumorant_simulator
