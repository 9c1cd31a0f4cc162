// Curve keys from node data (an array value of the tagged binary format), then the
// handles and values computed from whatever keys were loaded.

#include "binser/binser.h"
#include "curve/curve.h"
#include "curve/serialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    binser::Reader reader = binser::make_memory_reader({data, size});
    binser::Value first = binser::read_value(reader);
    const auto* array = std::get_if<binser::Array>(&first);
    if (array == nullptr) return 0;
    curve::Key_Array keys;
    curve::load_curve_keys(reader, array->level, keys);
    curve::update_auto_tangents(keys);
    for (curve::Key_Loop_Mode mode : {curve::Key_Loop_Mode::None, curve::Key_Loop_Mode::Loop, curve::Key_Loop_Mode::Ping_Pong})
        for (double position : {-1.5, 0.0, 0.25, 1.0, 7.75})
            curve::evaluate_keys(keys, position, mode, 1e-6);
    curve::delete_keys_array(keys);
    return 0;
}
