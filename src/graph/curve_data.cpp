// Named curves of a node and their samples.

#include "graph/curve_data.h"


#include "graph/node.h"
#include "runtime/fnv1a.h"

namespace graph {

// Appends to `curve_datas`, a vector, so a later add may move the curves and leave the reference
// returned here dangling.
Curve_Data& add_curve(Node* node, std::string_view name, std::string_view label, curve::Curve_Preset default_preset) {
    Curve_Data& curve_data = node->curve_datas.emplace_back();
    curve_data.name = name;
    curve_data.label = label;
    curve_data.default_preset = default_preset;
    return curve_data;
}

namespace {

// Hashes field by field, chaining each call on the running value from the offset basis, so padding
// bytes never enter the hash.
struct Fnv1a {
    uint64_t hash = runtime::fnv1a_64_offset;
    void bytes(const void* data, size_t size) {
        hash = runtime::fnv1a_64(std::span(static_cast<const std::byte*>(data), size), hash);
    }
    void f64(double v) { bytes(&v, sizeof v); }
    void i32(int32_t v) { bytes(&v, sizeof v); }
};

}  // namespace

uint64_t curve_keys_hash(const curve::Key_Array& keys) {
    Fnv1a h;
    for (const auto& key : keys) {
        for (const curve::Tangent& tangent : key->tangents) {
            // Casting to int32_t fixes the hashed width of the mode whatever the enum's underlying
            // type.
            h.i32(int32_t(tangent.mode));
            h.f64(tangent.delta_time);
            h.f64(tangent.delta_value);
        }
        h.i32(int32_t(key->handle_type));
        h.f64(key->value);
        h.f64(key->position);
    }
    return h.hash;
}

bool refresh_curve_data_values(Curve_Data& curve_data) {
    const uint64_t hash = curve_keys_hash(curve_data.keys);
    // An empty key list hashes to the offset basis rather than 0, so a never-sampled curve is
    // still resampled on its first refresh.
    if (hash == curve_data.values_hash) return false;
    curve_data.values_hash = hash;
    // Sample j sits at j / 255: j = 0 gives 0, j = 255 gives 1.0 and j = 128 gives about 0.502.
    for (size_t j = 0; j < curve_data.values.size(); ++j)
        curve_data.values[j] =
            float(curve::evaluate_keys(curve_data.keys, double(j) / 255.0, curve::Key_Loop_Mode::None, 0));
    return true;
}

}  // namespace graph
