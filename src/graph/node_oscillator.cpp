// The oscillator's waveforms, and its drawn waveform in project data and node metadata.

#include "graph/node_oscillator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "curve/serialize.h"
#include "graph/metadata.h"
#include "graph/modulator_node.h"
#include "graph/registry.h"
#include "runtime/context.h"
#include "runtime/log.h"

namespace graph {

// ---------------------------------------------------------------------------------------
// Signal

double oscillator_hash(uint32_t n) {
    // Unsigned arithmetic wraps modulo 2^32, and the mask keeps k in 0..2^31-1. Dividing by 2^30
    // and subtracting from 1 maps k = 0 to 1 and the largest k to just above -1, so results lie in
    // (-1, 1].
    n = (n << 13) ^ n;
    const uint32_t k = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7fffffffu;
    return 1.0 - double(k) / 1073741824.0;
}

// Toward zero, saturating at the ends of the range; NaN gives 0.
static int64_t saturate_to_i64(double x) {
    // NaN is checked first because casting NaN, or a value outside the int64 range, to an integer
    // is undefined.
    if (std::isnan(x)) return 0;
    if (x <= double(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
    if (x >= double(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return int64_t(x);
}

// The low 32 bits, as the lattice is indexed.
static uint32_t lattice_index(double x) { return uint32_t(uint64_t(saturate_to_i64(x))); }

// Cubic interpolation between H(n + 1) and H(n + 2) at m.
static double value_noise(uint32_t n, double m) {
    const double h0 = oscillator_hash(n), h1 = oscillator_hash(n + 1), h2 = oscillator_hash(n + 2),
                 h3 = oscillator_hash(n + 3);
    // At m = 0 the result is h1; at m = 1 it is p + q + r + h1, which reduces to h2, so each noise
    // segment joins its neighbours.
    const double p = (h3 - h2) - (h0 - h1);
    const double q = (h0 - h1) - p;
    const double r = h2 - h0;
    return ((p * m + q) * m + r) * m + h1;
}

static double custom_waveform(curve::Key_Array& keys, double f) {
    // With no keys the custom waveform sits at the bottom of the range, -1.
    if (keys.empty()) return -1;
    // Key values 0..1 map to -1..1 through 2v - 1, so a single key with value 0.75 gives a
    // constant 0.5.
    if (keys.size() == 1) return 2 * keys[0]->value - 1;
    // The node's own keys are sorted in place on every call; the stable sort keeps keys with equal
    // positions in their current order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a->position < b->position; });
    if (f <= keys.front()->position) return 2 * keys.front()->value - 1;
    if (f >= keys.back()->position) return 2 * keys.back()->value - 1;
    size_t k = 1;
    while (keys[k]->position < f) ++k;
    // k is the first key at or past f, and key k - 1 lies strictly before f, so span is positive
    // and u stays within 0..1.
    const double span = keys[k]->position - keys[k - 1]->position;
    const double u = (f - keys[k - 1]->position) / span;
    return 2 * curve::evaluate_segment(keys, k - 1, u) - 1;
}

static double waveform_value(Node_Oscillator* self, size_t i, double t) {
    // Phase in degrees becomes cycles: phase 90, frequency 2 and t 0.5 give p = 1.25, so cycle is
    // 1 and f is 0.25, where Sine gives 1.
    const double p = self->phase[i] / 360 + self->frequency[i] * t;
    const double cycle = std::trunc(p);
    const double f = p - cycle;
    // The seed changes with each whole cycle, so the random waveforms pick a new value once per
    // cycle, and different phases give different seeds.
    const uint32_t seed = lattice_index(self->phase[i] * 10000 + cycle);
    switch (self->waveforms[i]) {
        case Waveform::None: return 0;
        case Waveform::Sine: return std::sin(2 * std::numbers::pi * f);
        case Waveform::Saw: return 2 * f - 1;
        case Waveform::Pulse: return f < 0.5 ? -1 : 1;
        case Waveform::Noise: {
            // The noise lattice advances twice per cycle, and each lattice point is offset by the
            // phase seed.
            const double q = 2 * self->frequency[i] * t;
            const double whole = std::trunc(q);
            const uint32_t n = lattice_index(whole) + lattice_index(self->phase[i] * 10000);
            return value_noise(n, q - whole);
        }
        // Random_Saw rises from -1 at f = 0 toward hash(seed) near the end of the cycle.
        case Waveform::Random_Saw: return f * (oscillator_hash(seed) + 1) - 1;
        // Random_Pulse is -1 in the first half of the cycle and a per-cycle random height in the
        // second half.
        case Waveform::Random_Pulse: return f < 0.5 ? -1 : oscillator_hash(seed);
        case Waveform::Random_Step: return oscillator_hash(seed);
        case Waveform::Custom: return custom_waveform(self->custom_waveform_keys, f);
    }
    // Reached only for a value outside the listed waveforms.
    return 0;
}

static std::array<double, 3> oscillator_output(Node* node, double t) {
    auto* self = node_as<Node_Oscillator>(node);
    std::array<double, 3> signal{};
    for (size_t i = 0; i < 3; ++i) {
        double w = waveform_value(self, i, t);
        // NaN is replaced by -1 before clamping, since std::clamp would pass NaN through.
        w = std::isnan(w) ? -1 : std::clamp(w, -1.0, 1.0);
        // For example, base 0, amount 100, attenuation 50 and w = 1 give 0 + 1 * 0.5 * 1 = 0.5.
        signal[i] = self->base[i] / 100 + (self->amount[i] / 100) * (self->attenuation / 100) * w;
    }
    return signal;
}

// ---------------------------------------------------------------------------------------
// Life and parameter lists

static void oscillator_init(Node* node) {
    node->info->registry->node_default_vtable.init(node);
    auto* self = node_as<Node_Oscillator>(node);
    // A new node starts with two keys, (0, 0) and (1, 1), so the custom waveform runs from -1 at
    // the start of the cycle to 1 at its end.
    curve::add_key_to_array(self->custom_waveform_keys, 0, 0, false);
    curve::add_key_to_array(self->custom_waveform_keys, 1, 1, false);
}

static void oscillator_delete(Node* node) {
    // The keys are freed before the default delete, which goes on to clean up the rest of the
    // node.
    curve::delete_keys_array(node_as<Node_Oscillator>(node)->custom_waveform_keys);
    node->info->registry->node_default_vtable.delete_(node);
}

static void oscillator_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    const auto& waveforms = node_as<Node_Oscillator>(node)->waveforms;
    // The curve editor entry is listed only when at least one component uses the Custom waveform.
    if (tab == modulator_main_tab && std::find(waveforms.begin(), waveforms.end(), Waveform::Custom) != waveforms.end())
        res->emplace_back("#custom_waveform");
    modulator_get_parameters(node, tab, res);
}

// ---------------------------------------------------------------------------------------
// Stored keys
//
// The current form is a curve key array. Older projects hold the curve as (x, y) points
// whose x runs backwards across the cycle; their keys are linear. A malformed value is
// logged and skipped, and the node keeps the keys it had.

static void replace_with_linear_points(curve::Key_Array& keys, std::span<const double> xs, std::span<const double> ys) {
    curve::clear_keys_array(keys);
    for (size_t j = 0; j < xs.size(); ++j) {
        // Old x values are mirrored: x = 0.25 becomes position 0.75.
        curve::Key* key = curve::add_key_to_array(keys, 1 - xs[j], ys[j], false);
        key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
    }
}

// Decodes the key array whose Array value was just read; the keys change only on success.
static void load_keys_or_log(binser::Reader& reader, int64_t level, curve::Key_Array& keys, std::string_view where) {
    curve::Key_Array loaded;
    if (curve::load_curve_keys(reader, level, loaded)) {
        keys = std::move(loaded);
        return;
    }
    runtime::log_warn("Mod: Oscillator: {} is malformed and was skipped: {}", where, reader.log);
}

// The older point list whose Array value was just read.
static void load_points(binser::Reader& reader, int64_t level, curve::Key_Array& keys) {
    std::vector<double> xs, ys;
    for (;;) {
        // An element that cannot be reached at the array's level is treated as an error.
        const binser::Value element =
            binser::skip_to_level(reader, level) ? binser::read_value(reader) : binser::Value(binser::Error{});
        if (std::holds_alternative<binser::Error>(element)) {
            runtime::log_warn("Mod: Oscillator: \"custom_waveform\" ends early and was skipped");
            // An early return leaves the keys untouched, so a truncated list keeps the keys the
            // node had.
            return;
        }
        if (std::holds_alternative<binser::End>(element)) break;
        const auto* point = std::get_if<binser::Float2>(&element);
        if (point == nullptr) {
            runtime::log_warn("Mod: Oscillator: a \"custom_waveform\" point is not a pair of numbers; skipped");
            // A bad element is dropped, but the points read before and after it are still used.
            continue;
        }
        xs.push_back((*point)[0]);
        ys.push_back((*point)[1]);
    }
    replace_with_linear_points(keys, xs, ys);
}

static void oscillator_read_data(Node* node, binser::Reader* reader, binser::Object object) {
    // The default fields are read first; the loop then picks out the two curve members and ignores
    // the others.
    node->info->registry->node_default_vtable.read_data(node, reader, object);
    auto* self = node_as<Node_Oscillator>(node);
    binser::Member member;
    while (!binser::read_member(*reader, object.level, member)) {
        const auto* array = std::get_if<binser::Array>(&member.value);
        // If both members are present, each replaces the keys in turn, so the one read last wins.
        const bool keys = member.name == "custom_waveform_keys", points = member.name == "custom_waveform";
        if (!keys && !points) continue;
        if (array == nullptr) {
            runtime::log_warn("Mod: Oscillator: \"{}\" is not an array; skipped", member.name);
            continue;
        }
        if (keys) load_keys_or_log(*reader, array->level, self->custom_waveform_keys, "\"custom_waveform_keys\"");
        if (points) load_points(*reader, array->level, self->custom_waveform_keys);
    }
}

static void oscillator_write_data(Node* node, binser::Writer* writer) {
    node->info->registry->node_default_vtable.write_data(node, writer);
    // The member name is written first, followed by the key array value, after the default fields.
    binser::write(*writer, std::string_view("custom_waveform_keys"));
    curve::write_curve_keys(*writer, node_as<Node_Oscillator>(node)->custom_waveform_keys);
}

static void oscillator_write_metadata(Node* node, Metadata_Handler* handler) {
    binser::Writer writer = binser::make_writer();
    curve::write_curve_keys(writer, node_as<Node_Oscillator>(node)->custom_waveform_keys);
    // The entry views its bytes; the temporary arena keeps them until the frame ends.
    std::span<std::byte> bytes = runtime::temp_allocator().alloc_array<std::byte>(writer.data.size());
    // The copy is skipped for an empty buffer, so memcpy is never given a null pointer.
    if (!bytes.empty()) std::memcpy(bytes.data(), writer.data.data(), bytes.size());
    // The writer can be destroyed here because its bytes now live in the temporary arena.
    binser::destroy_writer(writer);
    add_metadata_entry(handler, "custom_waveform_keys", Metadata_Bytes(bytes));
}

static std::span<const uint8_t> as_u8(Metadata_Bytes bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

static void oscillator_read_metadata(Node* node, Metadata_Handler* handler) {
    auto* self = node_as<Node_Oscillator>(node);
    const Metadata_Bytes* positions = nullptr;
    const Metadata_Bytes* values = nullptr;
    // The new key format is decoded as soon as it is found; the older positions and values are
    // only collected here.
    for (const Metadata_Entry& entry : *handler->entries) {
        const auto* bytes = std::get_if<Metadata_Bytes>(&entry.value);
        if (bytes == nullptr) continue;
        if (entry.key == "custom_waveform_keys") {
            binser::Reader reader = binser::make_memory_reader(as_u8(*bytes));
            const binser::Value value = binser::read_value(reader);
            if (const auto* array = std::get_if<binser::Array>(&value))
                load_keys_or_log(reader, array->level, self->custom_waveform_keys, "metadata \"custom_waveform_keys\"");
            else
                runtime::log_warn("Mod: Oscillator: metadata \"custom_waveform_keys\" is not an array; skipped");
        }
        if (entry.key == "custom_waveform_positions") positions = bytes;
        if (entry.key == "custom_waveform_values") values = bytes;
    }
    // The older position and value lists are applied after the loop, so when present they override
    // a "custom_waveform_keys" entry.
    if (positions == nullptr) return;
    const std::vector<double> xs = metadata_records<double>(*positions);
    // With positions but no values, ys is empty, so the counts disagree unless positions is also
    // empty; in that case the keys are cleared.
    const std::vector<double> ys = values != nullptr ? metadata_records<double>(*values) : std::vector<double>{};
    if (xs.size() != ys.size()) {
        runtime::log_warn("Mod: Oscillator: {} waveform positions but {} values; skipped", xs.size(), ys.size());
        return;
    }
    replace_with_linear_points(self->custom_waveform_keys, xs, ys);
}

// ---------------------------------------------------------------------------------------
// Description

static Parameter_Info waveform_parameter(std::string_view name, std::string_view label, std::string_view description) {
    // Each component's waveform defaults to Sine.
    return {.name = name, .label = label, .description = description, .default_value = default_enum(Waveform::Sine)};
}

Node_Info node_oscillator_info() {
    Node_Info info;
    info.label = "Mod: Oscillator";
    info.description =
        "Uses an oscillator to generate a waveform signal which can be used to drive the values of exposed "
        "parameters on other nodes. Supports various wave forms such as sine and noise.";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.init = oscillator_init;
    info.vtable.delete_ = oscillator_delete;
    info.vtable.get_parameters = oscillator_get_parameters;
    info.vtable.read_data = oscillator_read_data;
    info.vtable.write_data = oscillator_write_data;
    info.vtable.modulator_output = oscillator_output;
    info.vtable.read_metadata = oscillator_read_metadata;
    info.vtable.write_metadata = oscillator_write_metadata;
    info.parameters = {
        waveform_parameter("waveforms.0", "Waveform X", "Waveform for the first oscillator"),
        waveform_parameter("waveforms.1", "Waveform Y", "Waveform for the second oscillator"),
        waveform_parameter("waveforms.2", "Waveform Z", "Waveform for the third oscillator"),
        {.name = "base", .label = "Base", .description = "Center value for the parameter", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "frequency", .label = "Frequency", .description = "Frequency of the oscillators", .unit = "Hz",
         .bounds = {0.001, 10}, .exponent = 2, .default_value = default_value(kind_f64x3, {1, 1, 1})},
        {.name = "phase", .label = "Phase", .description = "Phase of the oscillators", .unit = "°", .bounds = {0, 360},
         .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "amount", .label = "Amount", .description = "Oscillator modifier amount for the value", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {100, 100, 100})},
        {.name = "attenuation", .label = "Attenuation", .description = "Amount multiplier for all oscillators",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
