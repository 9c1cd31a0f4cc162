/*
 * Applies one node record's metadata entries to a freshly created node in a fixed order. First the
 * node's cost is charged to the read budget and the entries are decoded once into a list. Then the
 * curve keys are rebuilt, and the node type's own read hook runs with a handler over that list and
 * the Reader. The built-in keys are applied last. Lookups by key scan the list and take the first
 * match, so for curves the first duplicate wins, while built-ins are applied in list order and the
 * last one wins.
 */
#include "fumorant2/serialize/node_metadata_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/metadata_handler.h"
#include "fumorant2/serialize/ranges_blob.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/automation.h"
#include "runtime/log.h"

namespace serialize {

namespace {

using Entries = std::vector<graph::Metadata_Entry>;

// A linear search: the first entry with the key wins, and a missing key gives null.
const graph::Metadata_Entry* find_entry(const Entries& entries, std::string_view key) {
    for (const graph::Metadata_Entry& entry : entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

template <typename T>
const T* find_value(const Entries& entries, std::string_view key) {
    const graph::Metadata_Entry* entry = find_entry(entries, key);
    // A present entry of another kind also gives null, so callers treat it as missing.
    return entry ? std::get_if<T>(&entry->value) : nullptr;
}

void log_malformed(const graph::Node* node, std::string_view key) {
    runtime::log_error("serialization: malformed metadata \"{}\" on a \"{}\" node skipped", key, node->info->label);
}

std::vector<double> f64_values(const Entries& entries, std::string_view key) {
    const auto* bytes = find_value<graph::Metadata_Bytes>(entries, key);
    // A missing entry, or one that is not bytes, gives no values.
    return bytes ? graph::metadata_records<double>(*bytes) : std::vector<double>{};
}

void read_current_curves(const Entries& entries, graph::Node* node) {
    for (size_t i = 0; i < node->curve_datas.size(); ++i) {
        // Only slots the node already has are filled, so "curvedata_keys_ver_5" on a node with
        // three curves is never looked at. A slot without its entry keeps the keys it has.
        const auto* bytes = find_value<graph::Metadata_Bytes>(entries, fmt::format("curvedata_keys_ver_{}", i));
        if (bytes == nullptr) continue;
        curve::Key_Array& keys = node->curve_datas[i].keys;
        // The keys are cleared only once the entry is found, so the stored keys replace the
        // defaults rather than add to them.
        curve::clear_keys_array(keys);
        const auto raw = std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        // Each decoded key gets its own heap copy in the array.
        for (const curve::Key& key : keys_from_images(raw)) keys.push_back(std::make_unique<curve::Key>(key));
    }
}

// Older files kept positions and values apart, with one interpolation per curve.
void read_older_curves(const Entries& entries, graph::Node* node) {
    for (size_t i = 0; i < node->curve_datas.size(); ++i) {
        const std::vector<double> positions = f64_values(entries, fmt::format("curvedata_key_positions_{}", i));
        const std::vector<double> values = f64_values(entries, fmt::format("curvedata_key_values_{}", i));
        const std::string interpolation_key = fmt::format("curve_data_interpolation_{}", i);
        // A missing entry means interpolation 0; an entry of another kind is logged and also gives
        // 0.
        int64_t interpolation = 0;
        if (const graph::Metadata_Entry* entry = find_entry(entries, interpolation_key)) {
            if (const auto* stored = std::get_if<int64_t>(&entry->value)) interpolation = *stored;
            else log_malformed(node, interpolation_key);
        }
        curve::Key_Array& keys = node->curve_datas[i].keys;
        // Unlike the current layout, every slot is cleared here, so a curve with no stored
        // positions ends up without keys.
        curve::clear_keys_array(keys);
        // Constant, Linear and Cosine become the tangent modes Constant, Linear and Smooth.
        const bool known = interpolation >= 0 && interpolation <= 2;
        // Interpolations 0, 1 and 2 map to modes 3, 2 and 1; any other number, negative ones
        // included, gives Bezier.
        const auto mode = known ? curve::Tangent_Mode(3 - interpolation) : curve::Tangent_Mode::Bezier;
        curve::add_keys_to_array(keys, positions, values, mode);
    }
}

void read_curves(const Entries& entries, graph::Node* node) {
    const graph::Metadata_Entry* version = find_entry(entries, "curvedata_keys_version");
    // Only the presence and kind of the version entry count, not its number. A version that is not
    // an i64 leaves all curves as they are.
    if (version == nullptr) read_older_curves(entries, node);
    else if (std::holds_alternative<int64_t>(version->value)) read_current_curves(entries, node);
    else log_malformed(node, version->key);
}

int32_t saturated_z_index(double z) {
    // NaN has no int32 value and converting it is undefined, so it is mapped to 0 first. Other
    // values are clamped before the truncating cast, so 3e9 becomes 2147483647 and -1e12 becomes
    // -2147483648.
    if (std::isnan(z)) return 0;
    constexpr double lowest = double(std::numeric_limits<int32_t>::min());
    constexpr double highest = double(std::numeric_limits<int32_t>::max());
    return int32_t(std::clamp(z, lowest, highest));
}

void read_ranges(const graph::Metadata_Entry& entry, graph::Node* node,
                 std::unordered_map<int64_t, Parameter_Ranges>& map) {
    const auto* bytes = std::get_if<graph::Metadata_Bytes>(&entry.value);
    if (bytes == nullptr) return log_malformed(node, entry.key);
    read_ranges_blob(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), node, map);
}

// "plo.<index>" with an index of one of the type's parameters.
void read_label_override(const graph::Metadata_Entry& entry, graph::Node* node) {
    // Drops "plo." so only the digits remain, such as "12" from "plo.12".
    const std::string_view digits = std::string_view(entry.key).substr(4);
    int64_t index = -1;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The digits must parse and fill the whole rest of the key, so "plo.12x" and "plo." are
    // ignored without a log line.
    if (parsed.ec != std::errc{} || parsed.ptr != digits.data() + digits.size()) return;
    // "plo.-1" parses but fails here, as does any index past the type's parameters.
    if (index < 0 || index >= node->info->parameter_count) return;
    node->parameter_label_overrides[index] = value_or_zero<std::string>(entry.value);
}

void read_built_in(const graph::Metadata_Entry& entry, graph::Node* node) {
    const std::string_view key = entry.key;
    // Both keys set the same flag; of the two, the later entry in the list decides.
    if (key == "on" || key == "visible") {
        node->on = value_or_zero<bool>(entry.value);
    } else if (key == "disabled") {
        node->disabled = value_or_zero<bool>(entry.value);
    } else if (key == "label") {
        node->label = value_or_zero<std::string>(entry.value);
    } else if (key == "pos") {
        // Only x and y go to pos; the third component becomes the z index, saturated to int32.
        const auto pos = value_or_zero<std::array<double, 3>>(entry.value);
        node->pos = {pos[0], pos[1]};
        node->z_index = saturated_z_index(pos[2]);
    } else if (key == "parameter_randomization") {
        read_ranges(entry, node, node->parameter_randomization);
        // Older files kept ranges for fixed parameters and texts too; randomizing those
        // would write drawn numbers into values nothing may drive.
        std::erase_if(node->parameter_randomization,
                      [node](const auto& range) { return !graph::is_parameter_drivable(node, range.first); });
    } else if (key == "parameter_modulation_bounds") {
        // Modulation bounds are kept for every parameter the blob names, without the drivable
        // filter used for randomization.
        read_ranges(entry, node, node->parameter_modulation_bounds);
    } else if (key.starts_with("plo.")) {
        // Keys not matched above are ignored here.
        read_label_override(entry, node);
    }
}

}  // namespace

void read_node_metadata(const Reader& reader, graph::Node* node, Array<Metadata_Entry> metadata) {
    // A node takes far more memory than its 56-byte record. A file holds a parameter
    // record for each of its parameters, so a node costs what those would, whether the file
    // holds them or not: a file of bare node records cannot make thousands of nodes.
    spend_read_budget(reader, uint64_t(node->info->parameter_count) * Layout<Parameter>::size);
    // The entries are decoded once, so the curves, the type hook and the built-ins all see the
    // same list.
    Entries entries = read_metadata_entries(reader, metadata);
    read_curves(entries, node);
    // The hook is optional. The handler carries the entries and, as user data, the Reader, which
    // metadata_read_keys casts back to a const Reader; the const_cast is needed only to fit the
    // void* slot.
    if (node->vtable->read_metadata != nullptr) {
        graph::Metadata_Handler handler{&metadata_vtable, &entries,
                                        const_cast<void*>(static_cast<const void*>(&reader))};
        node->vtable->read_metadata(node, &handler);
    }
    // Built-ins come after the hook, so a built-in entry overwrites anything the hook set on the
    // same fields.
    for (const graph::Metadata_Entry& entry : entries) read_built_in(entry, node);
}

}  // namespace serialize
