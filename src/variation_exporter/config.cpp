// The configuration: its defaults and its blob in project files.

#include <algorithm>

#include "binser/binser.h"
#include "variation_exporter/variation_exporter.h"

namespace variation_exporter {

Config config;

// Clears the two copy strings and the exclusions, and sets the count and the first-draw switch.
// save_project_copies is never touched, which the reset test checks.
void reset_config(Config& c) {
    c.project_copy_directory.clear();
    c.project_copy_filename.clear();
    c.excluded_nodes.clear();
    c.total_variations = 8;
    c.randomize_first = true;
}

namespace {

// A member is its key written as a string, followed by its value. load_config reads the same pairs
// back through read_member.
void write_member(binser::Writer& writer, std::string_view key, const binser::Value& value) {
    binser::write(writer, key);
    binser::write(writer, value);
}

// The ints of the array the reader just entered, up to its End; values of other kinds,
// nested containers included, are passed over.
void read_excluded_ids(binser::Reader& reader, int64_t array_level, std::unordered_set<uint64_t>& ids) {
    // Each read_value call advances the reader. reader.level falls below array_level once the
    // array's End has been read, and that ends the loop. Ints read at deeper levels belong to
    // nested containers and are skipped. Example: [11, "x", [99], 12] yields 11 and 12.
    while (true) {
        const binser::Value value = binser::read_value(reader);
        if (std::holds_alternative<binser::Error>(value) || reader.level < array_level) return;
        if (const auto* id = std::get_if<int64_t>(&value); id && reader.level == array_level) ids.insert(uint64_t(*id));
    }
}

// Copies the value only when it holds exactly T, so a bool stored where an int64_t is expected
// leaves the field unchanged.
template <typename T>
void take(const binser::Value& value, T& field) {
    if (const auto* v = std::get_if<T>(&value)) field = *v;
}

// Text is accepted only as a string_view and is assigned into the field's own string.
void take_text(const binser::Value& value, std::string& field) {
    if (const auto* v = std::get_if<std::string_view>(&value)) field = *v;
}

}  // namespace

std::vector<uint8_t> dump_config_to_bytes(const Config& c) {
    binser::Writer writer = binser::make_writer();
    // The outer object holds six members and is closed by the second End below. The first End
    // closes the id array.
    binser::write_marker(writer, binser::Value_Tag::Object);
    write_member(writer, "total_variations", c.total_variations);
    write_member(writer, "save_project_copies", c.save_project_copies);
    write_member(writer, "randomize_first", c.randomize_first);
    write_member(writer, "project_copy_directory", std::string_view(c.project_copy_directory));
    write_member(writer, "project_copy_filename", std::string_view(c.project_copy_filename));
    binser::write(writer, std::string_view("excluded_nodes"));
    binser::write_marker(writer, binser::Value_Tag::Array);
    // The unordered set's iteration order can differ for equal sets. Copying and sorting the ids
    // here is what makes the bytes independent of that order.
    std::vector<uint64_t> ids(c.excluded_nodes.begin(), c.excluded_nodes.end());
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) binser::write(writer, int64_t(id));
    binser::write_marker(writer, binser::Value_Tag::End);
    binser::write_marker(writer, binser::Value_Tag::End);
    // The bytes are moved out before the writer is destroyed, so the returned vector owns them.
    std::vector<uint8_t> bytes = std::move(writer.data);
    binser::destroy_writer(writer);
    return bytes;
}

void load_config(Config& c, std::span<const uint8_t> bytes) {
    binser::Reader reader = binser::make_memory_reader(bytes);
    const binser::Value first = binser::read_value(reader);
    const auto* object = std::get_if<binser::Object>(&first);
    // A blob whose first value is not an object, an empty blob included, changes nothing.
    if (object == nullptr) return;
    binser::Member member;
    // The loop stops when read_member returns true: at the object's end, or at a key that is not a
    // string. Fields read before that point keep their new values.
    while (!binser::read_member(reader, object->level, member)) {
        const std::string_view key = member.name;
        if (key == "randomize_first") {
            take(member.value, c.randomize_first);
        } else if (key == "total_variations") {
            take(member.value, c.total_variations);
        } else if (key == "save_project_copies") {
            take(member.value, c.save_project_copies);
        } else if (key == "project_copy_directory") {
            take_text(member.value, c.project_copy_directory);
        } else if (key == "project_copy_filename") {
            take_text(member.value, c.project_copy_filename);
        } else if (key == "excluded_nodes") {
            // The old set is cleared even when the value turns out not to be an array, so a value
            // of the wrong kind empties the exclusions.
            c.excluded_nodes.clear();
            if (const auto* array = std::get_if<binser::Array>(&member.value))
                read_excluded_ids(reader, array->level, c.excluded_nodes);
        }
    }
}

}  // namespace variation_exporter
