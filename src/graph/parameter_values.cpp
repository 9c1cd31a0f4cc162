// Resolving parameter ids, and reading, writing, comparing and copying values by kind.

#include <cstring>

#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/subgraph.h"

namespace graph {

// The lookup goes through get_exposed_parameter_by_id, so the reference carries the owner's node,
// which need not be the node passed in. Every accessor below then reads and writes that owner. A
// missing owner, node info, registry or parameter info gives nullopt, never a partial reference.
std::optional<Parameter_Ref> resolve_parameter(Node* node, int64_t id) {
    if (node == nullptr) return std::nullopt;
    const std::optional<Parameter_Owner> owner = get_exposed_parameter_by_id(node, id);
    if (!owner || owner->node == nullptr || owner->node->info == nullptr || owner->node->info->registry == nullptr)
        return std::nullopt;
    const Parameter_Info* info = owner->node->info->registry->get_parameter_info(owner->node->info, owner->index);
    if (info == nullptr) return std::nullopt;
    return Parameter_Ref{owner->node, owner->index, info};
}

// The value lives inside the node object, at the byte offset registry_add_node stored from the
// field's path in the node's record.
void* parameter_value(const Parameter_Ref& ref) { return reinterpret_cast<char*>(ref.node) + ref.info->offset; }

// The scalar a storage type is made of: itself, an array's element, or a record's first
// field (the value records are rows of one scalar type).
static const binser::Type_Info& scalar_of(const binser::Type_Info& type) {
    // The recursion goes down nested arrays and records, so an array of records of floats gives
    // the float.
    if (type.kind == binser::Type_Kind::Array) return scalar_of(*type.element);
    if (type.kind == binser::Type_Kind::Record && !type.fields.empty()) return scalar_of(*type.fields[0].type);
    return type;
}

// Widths 1, 2 and 4 are sign-extended, so a stored byte 200 reads back as -56; the default branch
// reads 8 bytes.
static int64_t read_integer(const void* at, size_t width) {
    switch (width) {
        case 1: { int8_t v; std::memcpy(&v, at, 1); return v; }
        case 2: { int16_t v; std::memcpy(&v, at, 2); return v; }
        case 4: { int32_t v; std::memcpy(&v, at, 4); return v; }
        default: { int64_t v; std::memcpy(&v, at, 8); return v; }
    }
}

// Narrow widths keep only the low bytes: 300 written at width 1 stores 44.
static void write_integer(void* at, size_t width, int64_t value) {
    switch (width) {
        case 1: { int8_t v = int8_t(value); std::memcpy(at, &v, 1); break; }
        case 2: { int16_t v = int16_t(value); std::memcpy(at, &v, 2); break; }
        case 4: { int32_t v = int32_t(value); std::memcpy(at, &v, 4); break; }
        default: std::memcpy(at, &value, 8); break;
    }
}

// Writes a non-text default into storage of its kind.
static void store_default(const Parameter_Default& d, void* at) {
    const binser::Type_Info& storage = d.kind->storage();
    const binser::Type_Info& scalar = scalar_of(storage);
    // Only as many slots as both the storage and the default list allow are written. A 12-byte
    // record of 4-byte floats has 3 slots, so a 4-value default writes 3, and a 2-value default
    // leaves the third slot as it was.
    const size_t count = std::min<size_t>(storage.size / scalar.size, d.values.size());
    auto* bytes = static_cast<unsigned char*>(at);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* slot = bytes + i * scalar.size;
        switch (scalar.kind) {
            case binser::Type_Kind::Bool: *reinterpret_cast<bool*>(slot) = d.values[i] != 0; break;
            case binser::Type_Kind::Float:
                // An 8-byte float slot takes the value's bytes as they are; a 4-byte slot takes it
                // narrowed to float.
                if (scalar.size == sizeof(double)) std::memcpy(slot, &d.values[i], sizeof(double));
                else { float f = float(d.values[i]); std::memcpy(slot, &f, sizeof f); }
                break;
            // Any other scalar kind is taken as an integer of the slot's width and truncated as
            // write_integer does.
            default: write_integer(slot, scalar.size, int64_t(d.values[i])); break;
        }
    }
}

static bool is_string(const Parameter_Ref& ref) { return ref.info->type == &kind_string; }
static std::string& string_value(const Parameter_Ref& ref) { return *static_cast<std::string*>(parameter_value(ref)); }

int64_t get_parameter_enum_value(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref || is_string(*ref)) return 0;
    // Texts always read as 0. Other kinds read at most 8 bytes of their value as a signed integer.
    return read_integer(parameter_value(*ref), std::min<size_t>(value_size(*ref->info->type), 8));
}

void set_parameter_enum_value(Node* node, int64_t id, int64_t value) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    const binser::Type_Info& storage = ref->info->type->storage();
    // Float, bool and text storage are left unchanged, with no report.
    if (storage.kind != binser::Type_Kind::Enum && storage.kind != binser::Type_Kind::Signed &&
        storage.kind != binser::Type_Kind::Unsigned)
        return;
    write_integer(parameter_value(*ref), storage.size, value);
}

bool is_parameter_enum(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    return ref && is_enum_kind(*ref->info->type);
}

bool is_parameter_enum_or_bool(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    return ref && (is_enum_kind(*ref->info->type) || ref->info->type == &kind_bool);
}

bool is_parameter_numeric(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    return ref && is_numeric_kind(*ref->info->type);
}

bool is_parameter_default(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return false;
    // Texts compare by content with the default's text; every other kind compares raw bytes.
    if (is_string(*ref)) return string_value(*ref) == ref->info->default_value.text;
    const size_t size = value_size(*ref->info->type);
    // The zeroed buffer makes slots the default list does not cover compare as zero. Values over
    // 64 bytes always report as not default.
    alignas(8) unsigned char expected[64] = {};
    if (size > sizeof expected) return false;
    store_default(ref->info->default_value, expected);
    return std::memcmp(expected, parameter_value(*ref), size) == 0;
}

bool is_parameter_automation_visible(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return false;
    // The map is looked up on the node passed in, not on the resolved owner. One lane per
    // component is checked, and all must be visible; an id with no automation entry gives false.
    auto it = node->parameter_automation.find(id);
    if (it == node->parameter_automation.end()) return false;
    for (int64_t c = 0; c < parameter_component_count(*ref->info); ++c)
        if (!it->second.lanes[size_t(c)].visible) return false;
    return true;
}

void set_parameter_to_default(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    if (is_string(*ref)) string_value(*ref) = ref->info->default_value.text;
    else store_default(ref->info->default_value, parameter_value(*ref));
}

void copy_parameter(Node* source, Node* destination, int64_t id) {
    // Copying a node onto itself is skipped before any lookup.
    if (source == destination) return;
    auto from = resolve_parameter(source, id);
    auto to = resolve_parameter(destination, id);
    // Kinds are compared by pointer, so only parameters of the very same kind are copied. Texts go
    // through std::string assignment, not memcpy.
    if (!from || !to || from->info->type != to->info->type) return;
    if (is_string(*from)) string_value(*to) = string_value(*from);
    else std::memcpy(parameter_value(*to), parameter_value(*from), value_size(*from->info->type));
}

const Value_Kind* parameter_base_type(const Parameter_Info& info) {
    return info.type == nullptr ? nullptr : info.type->base;
}

int64_t parameter_component_count(const Parameter_Info& info) {
    // A parameter with no kind counts as one component.
    return info.type == nullptr ? 1 : info.type->base->components;
}

Parameter_Override get_parameter_override(Node* node, int64_t id) {
    // When an id is in several maps, a pin wins over automation, and automation wins over
    // randomization.
    if (node->parameter_pins.contains(id)) return Parameter_Override::Pin;
    if (node->parameter_automation.contains(id)) return Parameter_Override::Automation;
    if (node->parameter_randomization.contains(id)) return Parameter_Override::Randomization;
    return Parameter_Override::None;
}

}  // namespace graph
