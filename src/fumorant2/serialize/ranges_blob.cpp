/*
 * Writes and reads the per-parameter ranges of one node as a tagged binary array of objects.
 * Parameters are written by name and read back through the type's name map, so the blob does not
 * depend on parameter indices. Each object's component ranges come from a fixed array of four.
 * Reading fills a zeroed array, skips objects whose name is unknown, and stops at the first
 * malformed object.
 */
#include "fumorant2/serialize/ranges_blob.h"

#include <optional>
#include <string_view>
#include <variant>

#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "runtime/log.h"

namespace serialize {

namespace {

// An index that does not resolve gives an empty name.
std::string_view parameter_name(graph::Node* node, int64_t index) {
    const auto ref = graph::resolve_parameter(node, index);
    return ref ? ref->info->name : std::string_view{};
}

// An index that does not resolve counts as one component, so its first range is still written.
int64_t component_count(graph::Node* node, int64_t index) {
    const auto ref = graph::resolve_parameter(node, index);
    return ref ? graph::parameter_component_count(*ref->info) : 1;
}

// The elements of a ranges array whose Array marker has just been read, up to its End.
bool read_ranges(binser::Reader& reader, Parameter_Ranges& ranges) {
    for (size_t i = 0;; ++i) {
        const binser::Value value = binser::read_value(reader);
        if (std::holds_alternative<binser::End>(value)) return true;
        const auto* range = std::get_if<binser::Float2>(&value);
        if (range == nullptr) return false;
        // Ranges past the array's four are still read, so the stream stays in step, but they are
        // dropped. Any element that is not 2 x f64 makes the whole object malformed.
        if (i < ranges.size()) ranges[i] = {(*range)[0], (*range)[1]};
    }
}

}  // namespace

void write_parameter_ranges(binser::Writer& writer, graph::Node* node, int64_t index, const Parameter_Ranges& ranges) {
    binser::write_marker(writer, binser::Value_Tag::Object);
    binser::write(writer, std::string_view("name"));
    binser::write(writer, parameter_name(node, index));
    binser::write(writer, std::string_view("ranges"));
    binser::write_marker(writer, binser::Value_Tag::Array);
    // One pair is written per component: a 3-component parameter writes ranges 0 to 2 and leaves
    // out the fourth.
    for (int64_t c = 0; c < component_count(node, index); ++c)
        binser::write(writer, binser::Float2{ranges[size_t(c)].min, ranges[size_t(c)].max});
    binser::write_marker(writer, binser::Value_Tag::End);
    binser::write_marker(writer, binser::Value_Tag::End);
}

std::vector<uint8_t> ranges_blob(graph::Node* node, const std::unordered_map<int64_t, Parameter_Ranges>& map) {
    binser::Writer writer = binser::make_writer();
    binser::write_marker(writer, binser::Value_Tag::Array);
    // Walking the indices rather than the map keeps the output in index order; map keys outside 0
    // to count minus one are never written.
    for (int64_t i = 0; i < node->info->parameter_count; ++i)
        if (const auto it = map.find(i); it != map.end()) write_parameter_ranges(writer, node, i, it->second);
    binser::write_marker(writer, binser::Value_Tag::End);
    std::vector<uint8_t> blob = std::move(writer.data);
    binser::destroy_writer(writer);
    return blob;
}

std::optional<Read_Ranges> read_parameter_ranges(binser::Reader& reader, int64_t level, graph::Node* node) {
    Read_Ranges result;
    binser::Member member;
    while (true) {
        const auto end = binser::read_member(reader, level, member);
        if (end) {
            // An object that ends in any way other than closed fails.
            if (*end == binser::Object_End::Closed) return result;
            return std::nullopt;
        }
        if (member.name == "name") {
            const auto* name = std::get_if<std::string_view>(&member.value);
            if (name == nullptr) return std::nullopt;
            const auto& names = node->info->parameter_name_map;
            // An unknown name leaves the id at -1, but the object is still read to its end. A
            // later name member replaces the id only if that name is known.
            if (const auto it = names.find(*name); it != names.end()) result.id = it->second;
        } else if (member.name == "ranges") {
            const auto* array = std::get_if<binser::Array>(&member.value);
            // A ranges member that is not an array, or that holds a bad element, fails the object;
            // members with other names are ignored.
            if (array == nullptr || !read_ranges(reader, result.ranges)) return std::nullopt;
        }
    }
}

void read_ranges_blob(std::span<const uint8_t> blob, graph::Node* node,
                      std::unordered_map<int64_t, Parameter_Ranges>& map) {
    binser::Reader reader = binser::make_memory_reader(blob);
    const binser::Value first = binser::read_value(reader);
    const auto* array = std::get_if<binser::Array>(&first);
    while (array != nullptr) {
        const binser::Value element = binser::read_value(reader);
        // The array's End is the only exit without a log line.
        if (std::holds_alternative<binser::End>(element)) return;
        const auto* object = std::get_if<binser::Object>(&element);
        const auto read = object ? read_parameter_ranges(reader, object->level, node) : std::nullopt;
        if (!read) break;
        // A known parameter's ranges replace whatever the map held for it; objects with unknown
        // names leave the map untouched.
        if (read->id >= 0) map[read->id] = read->ranges;
    }
    // Reached when the blob does not start with an array or an element fails; entries already
    // stored stay in the map.
    runtime::log_error("serialization: malformed parameter ranges on a \"{}\" node skipped", node->info->label);
}

}  // namespace serialize
