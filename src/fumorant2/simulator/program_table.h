#pragma once
// The built-in program table: for every Program_Type, whether it is a compute or a
// vertex-and-fragment program, its source file(s) among the built-in shader texts and
// the integer constants substituted into them. Start-up copies it into the simulator
// context and builds every program from that copy (program_build.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fumorant2/simulator/program_type.h"

namespace fumorant_simulator {

// A GL object name.
using Handle = uint64_t;

enum class Program_Kind : uint8_t { None, Compute, Raster };

struct Program_Row {
    Program_Type type = Program_Type::Invalid;
    Program_Kind kind = Program_Kind::None;
    std::string_view first_file;   // compute stage, or vertex stage of a raster program
    std::string_view second_file;  // fragment stage of a raster program
    std::array<int64_t, 8> consts = {};
    int32_t consts_cnt = 0;
};

// Indexed by Program_Type; row 0 (Invalid) has no program.
extern const std::array<Program_Row, program_type_count> default_programs;

struct Uniform_Info {
    int32_t location = -1;
    int32_t size = 0;
    uint32_t kind = 0;  // the GL type enumerant
    std::string name;   // as the driver reports it: "emitter[0].fuel_rate", "weights[0]"
};

// One slot of the context's program array: the row it was built from plus what linking
// gave it.
struct Program {
    Program_Kind kind = Program_Kind::None;
    Handle handle = 0;
    std::unordered_map<std::string, Uniform_Info> uniforms;
    std::string_view filename_compute;
    std::string_view filename_vertex;
    std::string_view filename_fragment;
    std::array<uint32_t, 3> local_size = {};  // compute only; read from the source when linked
    std::array<int64_t, 8> consts = {};
    int64_t consts_cnt = 0;
};

Program program_from_row(const Program_Row& row);

}  // namespace fumorant_simulator
