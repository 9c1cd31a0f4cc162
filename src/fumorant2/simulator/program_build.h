#pragma once
// Builds the simulator's programs: every slot of the context's program array is
// preprocessed, compiled and linked, on the driver's own threads when it offers
// GL_ARB_parallel_shader_compile; each linked program gets its uniform table and, for
// compute programs, the work-group size its source declares.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// True when every stage file of the slot is among the library's sources. Rows whose
// sources have not been written yet are left unbuilt.
bool program_sources_present(const Shader_Library& library, const Program& program);

// Builds every slot with sources present. On the first failure (its preprocessing
// message, the compile error with the source listing on standard output, or the link
// log) everything built in this call is released and the result is false.
bool compile_programs(Context& ctx, bool allow_parallel = true);

// Copies the built-in table into the context and builds it; on failure logs
// "Shader compilation error" and gives false, which must stop start-up.
bool init_programs(Context& ctx);

// Deletes every built program; the slots keep their rows.
void release_programs(Context& ctx);

}  // namespace fumorant_simulator
