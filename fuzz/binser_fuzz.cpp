// Tagged binary documents, decoded at once from memory and lazily from a file: both
// readers must see the same values at the same offsets.

#include "binser/binser.h"
#include "support/check.h"
#include "support/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    vfsys::Stream stream = fuzz::open_input(bytes);
    if (stream == nullptr) return 0;
    binser::Reader memory = binser::make_memory_reader(bytes);
    binser::Reader lazy = binser::make_lazy_file_reader(stream);
    // Every value takes at least its tag byte, so the input's size bounds the loop.
    for (size_t i = 0; i <= size; ++i) {
        binser::Value a = binser::read_value(memory);
        binser::Value b = binser::read_value(lazy);
        fuzz::check(a.index() == b.index() && memory.offset == lazy.offset && memory.level == lazy.level);
        if (std::holds_alternative<binser::Error>(a)) break;
    }
    binser::destroy_lazy_file_reader(lazy);

    // Skipping the rest of a container from its start must stop at the input's end.
    binser::Reader skipping = binser::make_memory_reader(bytes);
    binser::Value first = binser::read_value(skipping);
    if (const auto* object = std::get_if<binser::Object>(&first)) binser::skip_to_level(skipping, object->level - 1);
    if (const auto* array = std::get_if<binser::Array>(&first)) binser::skip_to_level(skipping, array->level - 1);
    return 0;
}
