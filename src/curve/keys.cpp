/*
 * Builds and maintains key arrays. A new key starts Auto_Clamped with placeholder handles and is
 * appended, then the array is stable-sorted by position, and then update_auto_tangents recomputes
 * every automatic key's handles from its neighbours' positions and values. End keys get flat
 * handles; inner keys get handles scaled by the distance to each neighbour, aligned on the mean
 * slope when Auto_Clamped. Handles set by hand survive later insertions only on Free or Aligned
 * keys.
 */
#include <algorithm>
#include <cmath>

#include "curve/curve.h"

namespace curve {

namespace {

// Cap on any automatic handle's delta_time, however far apart the keys are.
constexpr double max_handle_length = 3;
// Floor for half the distance between an inner key's neighbours, so coincident neighbours never
// make the divisions below divide by zero.
constexpr double min_neighbour_span = 0.001;

// A handle of no length has no direction; counting it as flat keeps coincident keys from
// turning their neighbours' handles into NaN.
double slope(double delta_value, double delta_time) { return delta_time != 0 ? delta_value / delta_time : 0.0; }

// Handles reach half the span to the one neighbour, capped: a span of 10 gives ±3, a span of 2
// gives ±1, and a neighbour at the same position gives handles of no length.
void set_end_handles(Key& key, double span) {
    const double h = std::min(span * 0.5, max_handle_length);
    key.tangents[0].delta_time = -h;
    key.tangents[0].delta_value = 0;
    key.tangents[1].delta_time = h;
    key.tangents[1].delta_value = 0;
}

// Example: with neighbours at 0 and 5 and the key at 1, l = 2.5 and m = 1.25, gl = sqrt(0.4) ≈
// 0.63 and gr = 1, so the left handle reaches back about 0.79 and the right one 1.25.
void set_inner_handles(Key& key, const Key& previous, const Key& next) {
    const double l = std::max(std::fabs(next.position - previous.position) * 0.5, min_neighbour_span);
    const double m = l * 0.5;
    // Shorter handles towards a close neighbour, so the curve cannot overshoot it.
    const double gl = std::sqrt(std::min(std::fabs(previous.position - key.position) / l, 1.0));
    const double gr = std::sqrt(std::min(std::fabs(key.position - next.position) / l, 1.0));
    Tangent& left = key.tangents[0];
    Tangent& right = key.tangents[1];
    left.delta_time = -std::min(m * gl, max_handle_length);
    right.delta_time = std::min(m * gr, max_handle_length);
    left.delta_value = (previous.value - key.value) * 0.5 * gl;
    right.delta_value = (next.value - key.value) * 0.5 * gr;
    // The left slope is taken against |delta_time|, as seen looking back, so subtracting it
    // averages the two forward slopes. Values 0, 1, 2 at positions 0, 1, 2 give s = 1; a peak of
    // 0, 1, 0 gives s = 0, a flat top.
    if (key.handle_type == Tangent_Handle_Type::Auto_Clamped) {
        // Both handles on the line of the mean slope.
        const double s =
            (slope(right.delta_value, right.delta_time) - slope(left.delta_value, std::fabs(left.delta_time))) * 0.5;
        left.delta_value = left.delta_time * s;
        right.delta_value = right.delta_time * s;
    }
}

}  // namespace

namespace {

// The ±3 handles are placeholders that update_auto_tangents replaces once the array holds two
// keys; a lone key keeps them.
std::unique_ptr<Key> new_auto_key(double position, double value, Tangent_Mode mode) {
    auto key = std::make_unique<Key>();
    key->handle_type = Tangent_Handle_Type::Auto_Clamped;
    key->value = value;
    key->position = position;
    key->tangents[0] = {mode, -3, 0};
    key->tangents[1] = {mode, 3, 0};
    return key;
}

// stable_sort keeps keys of equal position in their previous order, so an appended key lands after
// any key already at its position.
void sort_keys(Key_Array& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a->position < b->position; });
}

}  // namespace

Key* add_key_to_array(Key_Array& keys, double position, double value, bool constant) {
    auto key = new_auto_key(position, value, Tangent_Mode::Bezier);
    if (constant) {
        key->tangents[0].mode = key->tangents[1].mode = Tangent_Mode::Constant;
    } else if (!keys.empty()) {
        // The reference is the last key at or before the new position, or the first key when every
        // key lies after it.
        const Key* reference = keys.front().get();
        for (const auto& k : keys)
            if (k->position <= position) reference = k.get();
        // Crosswise: the new key continues the segment that it splits.
        key->tangents[0].mode = reference->tangents[1].mode;
        key->tangents[1].mode = reference->tangents[0].mode;
    }
    // The Key itself does not move when the vector reorders its unique_ptrs, so the returned
    // pointer stays valid until the key is removed.
    Key* added = key.get();
    keys.push_back(std::move(key));
    sort_keys(keys);
    update_auto_tangents(keys);
    return added;
}

void add_keys_to_array(Key_Array& keys, std::span<const double> positions, std::span<const double> values,
                       Tangent_Mode mode) {
    const size_t count = std::min(positions.size(), values.size());
    keys.reserve(keys.size() + count);
    for (size_t i = 0; i < count; ++i) keys.push_back(new_auto_key(positions[i], values[i], mode));
    sort_keys(keys);
    update_auto_tangents(keys);
}

void remove_key_from_array(Key_Array& keys, const Key* key) {
    // A pointer not in the array leaves it unchanged; erase destroys the unique_ptr and frees the
    // key.
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.get() == key; });
    if (it != keys.end()) keys.erase(it);
}

void clear_keys_array(Key_Array& keys) { keys.clear(); }

void delete_keys_array(Key_Array& keys) { Key_Array().swap(keys); }

void update_auto_tangents(Key_Array& keys) {
    const size_t n = keys.size();
    if (n < 2) return;
    // Only neighbours' positions and values are read, never their handles, so the order in which
    // keys are visited does not change the result.
    for (size_t i = 0; i < n; ++i) {
        Key& key = *keys[i];
        if (key.handle_type != Tangent_Handle_Type::Auto_Clamped && key.handle_type != Tangent_Handle_Type::Auto_Vectored)
            continue;
        if (i == 0) {
            set_end_handles(key, keys[1]->position - keys[0]->position);
        } else if (i == n - 1) {
            set_end_handles(key, keys[i]->position - keys[i - 1]->position);
        } else {
            set_inner_handles(key, *keys[i - 1], *keys[i + 1]);
        }
    }
}

}  // namespace curve
