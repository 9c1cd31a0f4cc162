/*
 * Writes a graph's notes as one tagged binary array of text, position and size objects, and reads
 * such a blob back into new heap notes. Writing subtracts an origin from each position; reading
 * keeps the positions as stored. Reading stops at the first element that is not an object, or
 * whose known members have the wrong kind, and returns the notes read so far.
 */
#include "fumorant2/serialize/notes_blob.h"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "binser/binser.h"
#include "runtime/log.h"

namespace serialize {

namespace {

// The members of a note object whose Object value (of that level) has just been read.
bool load_note(binser::Reader& reader, int64_t level, graph::Note& note) {
    binser::Member member;
    while (true) {
        // read_member reports the object's end, and only a properly closed object counts as read.
        if (const auto end = binser::read_member(reader, level, member)) return *end == binser::Object_End::Closed;
        const auto* pair = std::get_if<binser::Float2>(&member.value);
        const auto* text = std::get_if<std::string_view>(&member.value);
        if (member.name == "text" && text) note.text = *text;
        else if (member.name == "pos" && pair) note.pos = *pair;
        else if (member.name == "size" && pair) note.size = *pair;
        else if (member.name == "text" || member.name == "pos" || member.name == "size") return false;
    }
}

}  // namespace

std::vector<uint8_t> notes_blob(std::span<const graph::Note* const> notes, std::array<double, 2> origin) {
    binser::Writer writer = binser::make_writer();
    binser::write_marker(writer, binser::Value_Tag::Array);
    for (const graph::Note* note : notes) {
        binser::write_marker(writer, binser::Value_Tag::Object);
        binser::write(writer, std::string_view("text"));
        binser::write(writer, std::string_view(note->text));
        binser::write(writer, std::string_view("pos"));
        // Only the position is shifted by the origin; the size is written as it is.
        binser::write(writer, binser::Float2{note->pos[0] - origin[0], note->pos[1] - origin[1]});
        binser::write(writer, std::string_view("size"));
        binser::write(writer, binser::Float2{note->size[0], note->size[1]});
        binser::write_marker(writer, binser::Value_Tag::End);
    }
    binser::write_marker(writer, binser::Value_Tag::End);
    // The data is moved out before destroy_writer, so the blob outlives the writer.
    std::vector<uint8_t> blob = std::move(writer.data);
    binser::destroy_writer(writer);
    return blob;
}

std::vector<graph::Note*> load_notes(std::span<const uint8_t> blob) {
    std::vector<graph::Note*> notes;
    binser::Reader reader = binser::make_memory_reader(blob);
    const binser::Value first = binser::read_value(reader);
    const auto* array = std::get_if<binser::Array>(&first);
    // A blob that does not start with an array skips the loop and goes straight to the log line
    // with no notes.
    while (array != nullptr) {
        const binser::Value element = binser::read_value(reader);
        // The array's End is the only exit without a log line.
        if (std::holds_alternative<binser::End>(element)) return notes;
        const auto* object = std::get_if<binser::Object>(&element);
        if (object == nullptr) break;
        // The unique_ptr frees a note that fails partway; only complete notes are released into
        // the result, and the caller owns them.
        auto note = std::make_unique<graph::Note>();
        if (!load_note(reader, object->level, *note)) break;
        notes.push_back(note.release());
    }
    // Every malformed exit reaches this line, whether at the first value or at a later element.
    runtime::log_error("serialization: malformed notes skipped after {} notes", notes.size());
    return notes;
}

}  // namespace serialize
