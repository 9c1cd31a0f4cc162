/*
 * Turns stored parameter values into a node's parameter storage and holds numeric parameters to
 * their bounds. Each value is checked against the tag its parameter's base kind is written under,
 * and then routed by kind. Enumerations are looked up by member name, strings are read from the
 * heap, and every other kind is decoded and copied in as raw bytes. Clamping is a separate pass
 * over all of the node's parameters.
 */
#include "fumorant2/serialize/parameter_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "fumorant2/serialize/parameter_tag.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/parameter.h"
#include "runtime/log.h"

namespace serialize {

namespace {

void store_enum(const Reader& reader, graph::Node* node, int64_t id, const graph::Value_Kind& kind,
                const Parameter_Value& value) {
    // The payload refers to the member's name in the string heap. Names must match exactly, and
    // the first matching member sets the value.
    const std::string_view name = read_string(reader, payload_reference(value));
    for (const binser::Enum_Member_Info& member : kind.storage().members) {
        if (member.name != name) continue;
        graph::set_parameter_enum_value(node, id, member.value);
        return;
    }
    // A name that no member has leaves the parameter's current value.
    runtime::log_error("serialization: missing enum: {} {}", kind.name, name);
}

bool enforces_min(graph::Bounds_Enforcement e) {
    return e == graph::Bounds_Enforcement::Both || e == graph::Bounds_Enforcement::Min;
}
bool enforces_max(graph::Bounds_Enforcement e) {
    return e == graph::Bounds_Enforcement::Both || e == graph::Bounds_Enforcement::Max;
}

}  // namespace

void store_parameter_value(const Reader& reader, graph::Node* node, int64_t id, const Parameter_Value& value) {
    // None marks a value that was not stored, so nothing is done and nothing is logged; an id that
    // does not resolve is dropped as well.
    if (value.tag == Value_Tag::None) return;
    const auto ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    const graph::Value_Kind& kind = *ref->info->type;
    // Comparing with the writer's tag refuses, for example, a Float2 value for an f64 parameter.
    if (value.tag != parameter_value_tag(kind.base)) {
        runtime::log_error("serialization: a value of kind {} refused for the {} parameter \"{}\"",
                           binser::enum_name(value.tag), kind.name, ref->info->name);
        return;
    }
    if (kind.base == &graph::kind_parameter_enum) return store_enum(reader, node, id, kind, value);
    if (kind.base == &graph::kind_string) {
        *static_cast<std::string*>(graph::parameter_value(*ref)) = read_string(reader, payload_reference(value));
        return;
    }
    const auto decoded = read_value(reader, value);
    // Decoded like metadata values, so that bool bytes come out as 0 or 1.
    std::visit(
        [&](const auto& plain) {
            using T = std::decay_t<decltype(plain)>;
            if constexpr (!std::is_same_v<T, std::monostate> && std::is_trivially_copyable_v<T> &&
                          !std::is_same_v<T, graph::Metadata_Bytes>) {
                // The copy happens only when the decoded type has exactly the parameter's size; a
                // mismatch leaves the default in place without a log line.
                if (sizeof(T) == graph::value_size(kind)) std::memcpy(graph::parameter_value(*ref), &plain, sizeof(T));
            }
        },
        decoded);
}

void clamp_parameters_to_bounds(graph::Node* node) {
    for (int64_t id = 0; id < node->info->parameter_count; ++id) {
        const auto ref = graph::resolve_parameter(node, id);
        if (!ref || !graph::is_numeric_kind(*ref->info->type)) continue;
        const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
        // The value is read as consecutive doubles, one per component.
        auto* components = static_cast<double*>(graph::parameter_value(*ref));
        for (int64_t c = 0; c < graph::parameter_component_count(*ref->info); ++c) {
            double& v = components[c];
            // The comparisons are negated so that NaN also fails them: with both ends enforced,
            // NaN becomes the minimum. With bounds [0, 1], a value of 1.5 becomes 1 and -2 becomes
            // 0.
            if (enforces_min(ref->info->enforced) && !(v >= bounds.min)) v = bounds.min;
            if (enforces_max(ref->info->enforced) && !(v <= bounds.max)) v = bounds.max;
        }
    }
}

}  // namespace serialize
