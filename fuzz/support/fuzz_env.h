#pragma once
// What the fuzz targets share: one job system, file system (with "sys" and "mem") and
// asset registry (with every reader the program registers) per process, made on first use and never finished, since libFuzzer
// ends the process without telling the target.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "vfsys/stream.h"

namespace fuzz {

struct Env {
    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
};

Env& env();

// The bytes as a file of the mem mount, opened for reading at position 0; the file
// borrows the bytes and goes when the stream closes. nullptr when it cannot be made.
vfsys::Stream open_input(std::span<const uint8_t> bytes);

// The mem-mount path of the same kind of file, for callers that open it themselves.
std::string input_path(std::span<const uint8_t> bytes);

}  // namespace fuzz
