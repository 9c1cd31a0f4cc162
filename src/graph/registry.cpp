/*
 * Registers node types in a Registry and answers lookups on it. registry_add_node rejects a type
 * id that clashes with another name and resolves each parameter's name as a path into the node's
 * record, giving its offset and kind. It then fills empty vtable slots from the registry's
 * defaults, and only after that records the type in node_traits, node_string_type_map and
 * registration_order. Parameters without a label get a generated one, kept in
 * registry.generated_labels and flagged Owned_Label. registry_fini resets those labels before
 * emptying that store, then clears every map.
 */
#include "graph/registry.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "graph/parameter.h"
#include "runtime/log.h"

namespace graph {

// ---------------------------------------------------------------------------------------
// Defaults

const Parameter_Info* node_info_parameter(const Node_Info_Base* info, int64_t idx) {
    // The cast requires info to be a Node_Info. An idx outside 0 to size-1, negatives included,
    // gives nullptr.
    const auto& parameters = static_cast<const Node_Info*>(info)->parameters;
    if (idx < 0 || idx >= int64_t(parameters.size())) return nullptr;
    return &parameters[size_t(idx)];
}

std::vector<const Pin_Info_Base*> node_info_input_pins(const Node_Info_Base* info) {
    return get_pin_infos(static_cast<const Node_Info*>(info)->input_pins);
}

std::vector<const Pin_Info_Base*> node_info_output_pins(const Node_Info_Base* info) {
    return get_pin_infos(static_cast<const Node_Info*>(info)->output_pins);
}

// Accepts every pair with a default-built result; the pins are not looked at.
Pin_Compatibility any_pins_compatible(Output_Pin*, Input_Pin*) { return {}; }
Context* no_root_graph_context() { return nullptr; }
// Reports no value and leaves the output untouched.
bool no_config_value(std::string_view, void**) { return false; }

void default_get_parameters(Node* node, std::string_view, std::vector<std::string>* res) {
    // Each id from 0 to parameter_count-1 goes through resolve_parameter, so an id that resolves
    // to nothing is skipped. The name appended is that of the resolved owner's parameter. The text
    // argument is ignored.
    for (int64_t i = 0; i < node->info->parameter_count; ++i)
        if (auto ref = resolve_parameter(node, i)) res->emplace_back(ref->info->name);
}

void default_get_tabs(Node* node, std::vector<std::string>* res) {
    for (std::string_view tab : node->info->tabs) res->emplace_back(tab);
}

// fill_node_info_defaults copies none of modulator_output, read_metadata or write_metadata. A node
// info keeps its own values for those, null included.
const Node_Vtable default_node_vtable = {
    .init = [](Node*) {},
    .delete_ = [](Node*) {},
    .update = [](Node*) {},
    .update_from_time = [](Node*, double) {},
    .get_parameters = default_get_parameters,
    .get_tabs = default_get_tabs,
    .read_data = [](Node*, binser::Reader*, binser::Object) {},
    .write_data = [](Node*, binser::Writer*) {},
    .modulator_output = nullptr,
    .add_transient_input_pins = [](Node*, Output_Pin*) {},
    .remove_transient_input_pins = [](Node*) {},
    .read_metadata = [](Node*, Metadata_Handler*) {},
    .write_metadata = [](Node*, Metadata_Handler*) {},
};

// ---------------------------------------------------------------------------------------
// Parameter names

// A decimal index, with an optional sign and base prefix ("0x", "0o", "0b").
static std::optional<int64_t> parse_index(std::string_view text) {
    // For example, "-0b101" drops the sign, takes base 2, parses "101" as 5 and returns -5, while
    // "0x1F" gives 31.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A prefix needs a digit after it: "0x" alone stays base 10 and then fails at the x. OR-ing
    // 0x20 folds an upper-case letter, so "0X1F" also works.
    if (text.size() > 2 && text[0] == '0') {
        const char p = char(text[1] | 0x20);
        base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
        if (base != 10) text.remove_prefix(2);
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing characters or an empty remainder fail, so "12a" and "" give nullopt.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<Resolved_Path> resolve_parameter_path(const binser::Type_Info& type, std::string_view path,
                                                    size_t base_offset) {
    const size_t dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    Resolved_Path step;
    // A segment that parses as a number is always an index, never a field name, and it must fall
    // within the array's extent.
    if (auto index = parse_index(segment)) {
        if (type.kind != binser::Type_Kind::Array || *index < 0 || size_t(*index) >= type.extent) return std::nullopt;
        // Offsets add up along the path. If field color is at offset 16 and holds 4-byte floats,
        // "color.1" gives 16 + 1 * 4 = 20.
        step = {type.element, base_offset + size_t(*index) * type.element->size};
    } else {
        const binser::Field_Info* field = binser::find_field(type, segment);
        if (field == nullptr) return std::nullopt;
        step = {field->type, base_offset + field->offset};
    }
    if (dot == std::string_view::npos) return step;
    return resolve_parameter_path(*step.type, path.substr(dot + 1), step.offset);
}

static std::optional<std::string> init_parameter_info(Registry& registry, const Node_Record_Type& type,
                                                      Parameter_Info& info) {
    const auto resolved = resolve_parameter_path(*type.record, info.name, 0);
    if (!resolved)
        return fmt::format("Node type {}: parameter \"{}\" names no field of the record", type.name, info.name);
    const Value_Kind* kind = info.default_value.kind;
    if (kind == nullptr) return fmt::format("Node type {}: parameter \"{}\" has no default", type.name, info.name);
    // The check is by identity: the kind's storage must be the field's very Type_Info object, not
    // just an equal one.
    if (&kind->storage() != resolved->type)
        return fmt::format("Node type {}: parameter \"{}\" has a default of kind {} that its field cannot hold",
                           type.name, info.name, kind->name);
    info.offset = int64_t(resolved->offset);
    info.type = kind;
    if (info.label.empty()) {
        // The label is kept in the registry's store and flagged so that registry_fini resets it.
        info.label = registry.generated_labels.emplace_back(prettify_identifier(info.name));
        info.display |= display::Owned_Label;
    }
    if (info.exponent == 0) info.exponent = 1;
    // Color kinds always get bounds 0 to 1, whatever the info gave.
    if (is_color_kind(*kind)) info.bounds = {0, 1};
    return std::nullopt;
}

static void fill_node_info_defaults(const Registry& registry, Node_Info* info) {
    const Node_Vtable& d = registry.node_default_vtable;
    Node_Vtable& v = info->vtable;
    auto fill = [](auto& slot, auto fallback) {
        if (slot == nullptr) slot = fallback;
    };
    fill(v.init, d.init);
    fill(v.delete_, d.delete_);
    fill(v.update, d.update);
    fill(v.update_from_time, d.update_from_time);
    fill(v.get_parameters, d.get_parameters);
    fill(v.get_tabs, d.get_tabs);
    fill(v.read_data, d.read_data);
    fill(v.write_data, d.write_data);
    fill(v.add_transient_input_pins, d.add_transient_input_pins);
    fill(v.remove_transient_input_pins, d.remove_transient_input_pins);
    // Texts cannot be keyframed, randomized or driven by a pin.
    for (Parameter_Info& p : info->parameters)
        if (p.type == &kind_string) p.fixed = true;
}

Registration registry_add_node(Registry& registry, Node_Info* info, const Node_Record_Type& type) {
    const Type_Id id = type_id_from_name(type.name);
    // Ids come from names, so two names can share an id. Registering the same name again returns a
    // default Registration and leaves info untouched.
    if (auto it = registry.node_traits.find(id); it != registry.node_traits.end()) {
        if (it->second.name == type.name) return {};
        return {false, fmt::format("Node types {} and {} have the same type id", it->second.name, type.name)};
    }
    info->parameter_count = int64_t(info->parameters.size());
    info->registry = &registry;
    for (size_t i = 0; i < info->parameters.size(); ++i) {
        Parameter_Info& p = info->parameters[i];
        // The first bad parameter returns at once, and the type is not recorded. By then
        // parameter_count, registry and the earlier parameters' offsets, kinds and labels are
        // already written into info.
        if (auto error = init_parameter_info(registry, type, p)) return {false, std::move(*error)};
        info->parameter_name_map[p.name] = int64_t(i);
    }
    info->type = id;
    // This must run after every parameter has its kind, because it marks text parameters fixed by
    // their kind.
    fill_node_info_defaults(registry, info);
    registry.node_traits[id] = {info, std::string(type.name), type};
    registry.node_string_type_map[std::string(type.name)] = id;
    registry.registration_order.push_back(id);
    return {};
}

void check_registry_for_bad_parameter_names(const Registry& registry) {
    for (const auto& [id, traits] : registry.node_traits) {
        // Any parameter name containing "previous" stops the program, except exactly
        // "previous_mode" on these two types.
        const bool whitelisted_type = traits.name == "Node_Shading" || traits.name == "Node_Simulation";
        for (const Parameter_Info& p : static_cast<const Node_Info*>(traits.info)->parameters) {
            if (p.name.find("previous") == std::string_view::npos) continue;
            if (p.name == "previous_mode" && whitelisted_type) continue;
            runtime::fatal_stop(fmt::format(
                "serializing parameter {} on node {} -- this has been a cause of bugs. If you actually want to do "
                "this, either rename the parameter or add it to the whitelist",
                p.name, traits.info->label));
        }
    }
}

void registry_fini(Registry& registry) {
    for (auto& [id, traits] : registry.node_traits) {
        for (Parameter_Info& p : traits.info->parameters) {
            // Only generated labels are reset, and this happens before generated_labels is cleared
            // below, so no parameter keeps a label taken from the cleared store.
            if (!(p.display & display::Owned_Label)) continue;
            p.label = {};
            p.display &= uint8_t(~display::Owned_Label);
        }
        traits.info->parameter_name_map.clear();
    }
    registry.generated_labels.clear();
    registry.node_traits.clear();
    registry.registration_order.clear();
    registry.node_string_type_map.clear();
}

// ---------------------------------------------------------------------------------------
// Lookups

const Node_Traits* find_node_traits(const Registry& registry, Type_Id type) {
    auto it = registry.node_traits.find(type);
    return it == registry.node_traits.end() ? nullptr : &it->second;
}

std::optional<Type_Id> find_node_type_by_name(const Registry& registry, std::string_view name) {
    auto it = registry.node_string_type_map.find(std::string(name));
    if (it == registry.node_string_type_map.end()) return std::nullopt;
    return it->second;
}

std::vector<const Pin_Info_Base*> get_pin_infos(std::span<const Pin_Info_Base> pin_infos) {
    std::vector<const Pin_Info_Base*> result;
    result.reserve(pin_infos.size());
    // The pointers point into the caller's span and are valid only while its storage lives.
    for (const Pin_Info_Base& p : pin_infos) result.push_back(&p);
    return result;
}

std::vector<std::string> get_all_importable_file_extensions(const Registry& registry) {
    std::vector<std::string> result;
    for (const auto& [id, traits] : registry.node_traits)
        for (std::string_view ext : traits.info->import_file_ext) result.emplace_back(ext);
    // Sorting before unique removes duplicates across types, so ["png", "jpg", "png"] gives
    // ["jpg", "png"].
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// A member-wise copy of the whole info.
Node_Info clone_node_info(const Node_Info& info) { return info; }

}  // namespace graph
