/*
 * Writes one parameter of a node as a tagged value record. Strings and enumerations go to the
 * writer's string heap, and the record holds a reference to them under the String tag. Every other
 * kind that has a tag is copied into the record as a plain value.
 */
#include <fmt/format.h>
#include <string>

#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/parameter_tag.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/parameter.h"
#include "runtime/log.h"

namespace serialize {

namespace {

std::string_view enum_member_name(graph::Node* node, int64_t index, const graph::Value_Kind& kind) {
    const int64_t value = graph::get_parameter_enum_value(node, index);
    for (const binser::Enum_Member_Info& member : kind.storage().members)
        if (member.value == value) return member.name;
    // A value that no member has gives an empty name, which is written like any other.
    return {};
}

}  // namespace

Parameter_Value write_parameter(Writer& writer, graph::Node* node, int64_t index) {
    const auto ref = graph::resolve_parameter(node, index);
    // An index that does not resolve gives a default record.
    if (!ref) return {};
    const graph::Value_Kind* base = graph::parameter_base_type(*ref->info);
    Parameter_Value value;
    // The tag is set first because both string branches keep it; the plain branch replaces the
    // whole record.
    value.tag = Value_Tag::String;
    if (base == &graph::kind_string) {
        encode_record(value.payload.data(), write_string(writer, *static_cast<const std::string*>(graph::parameter_value(*ref))));
    } else if (base == &graph::kind_parameter_enum) {
        encode_record(value.payload.data(), write_string(writer, enum_member_name(node, index, *ref->info->type)));
    } else if (const Value_Tag tag = parameter_value_tag(base); tag != Value_Tag::None) {
        value = plain_value(tag, graph::parameter_value(*ref));
    } else {
        // A base kind with no tag stops the program rather than writing a value the reader would
        // refuse.
        runtime::fatal_stop(fmt::format("Unhandled data type for writer: {}", ref->info->type->name));
    }
    return value;
}

}  // namespace serialize
