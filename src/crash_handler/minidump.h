#pragma once
// The minidump file format (as debuggers read it) of a process snapshot.

#include <cstdint>
#include <vector>

#include "crash_handler/process_capture.h"

namespace crash_handler {

// System information (x86-64, Linux), the threads with their registers and stacks, the
// modules with their build ids, the memory map and the exception.
std::vector<uint8_t> minidump_bytes(const Process_Snapshot& snapshot);

}  // namespace crash_handler
