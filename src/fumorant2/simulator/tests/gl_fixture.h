#pragma once
// GL tests of the simulator: the shared hidden context with the debug-output callback
// installed, and a context whose program array holds only the programs a test needs.

#include <initializer_list>

#include "fumorant2/simulator/context.h"
#include "gl_debug/gl_debug.h"
#include "spanprof/spanprof.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/texture_table.h"
#include "testsupport/gl_context.h"

namespace fumorant_simulator {

class Simulator_Gl_Test : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gl_debug::enable();
        // The passes name themselves as GL debug groups while the profiler asks for them,
        // as the program does from start-up; nothing is recorded.
        spanprof::global().state_flags.store(spanprof::GL_DEBUG_GROUPS);
    }
};

// Fills the slots of `types` from the built-in table and builds them; the others stay empty.
inline bool build_only(Context& ctx, std::initializer_list<Program_Type> types) {
    for (Program_Type t : types) ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
    return compile_programs(ctx, false);
}

// Every chain of the texture table at its start-up size; false when one cannot be made.
inline bool make_table_chains(Context& ctx) {
    for (const Chain_Spec& spec : texture_table) {
        if (spec.chain_length == 0) continue;
        std::optional<Texture_Swap_Chain> chain = make_texture_chain(spec);
        if (!chain) return false;
        ctx.textures[size_t(spec.name)] = *chain;
    }
    return true;
}

inline void delete_table_chains(Context& ctx) {
    for (Texture_Swap_Chain& chain : ctx.textures)
        if (chain.chain_length > 0 && chain.external_handles.empty()) delete_texture_chain(chain);
}

}  // namespace fumorant_simulator
