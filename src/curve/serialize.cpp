/*
 * Writes curve keys to the binser tagged format and reads them back. Writing emits markers and
 * name/value pairs in a fixed member order. Reading walks the array one element at a time and
 * decodes each key object by member name through load_key, and each tangent through
 * load_tangent_members; unknown names are skipped. Each decode ends in one of three
 * binser::Object_End results: Closed keeps the key, Stop ends the load early but successfully, and
 * Malformed fails it after a line is appended to the reader's log.
 */
#include "curve/serialize.h"

#include <fmt/format.h>

namespace curve {

namespace {

using binser::Value;
using namespace std::string_view_literals;

// A member is its name string followed directly by its value.
void write_member(binser::Writer& w, std::string_view name, double number) {
    binser::write(w, name);
    binser::write(w, number);
}

template <typename T>
bool is(const Value& v) {
    return std::holds_alternative<T>(v);
}

using Load = binser::Object_End;

// Each note is one log line naming the key's index and an offset into the input.
void note(binser::Reader& r, std::string_view what, size_t index, int64_t offset) {
    r.log += fmt::format("curve key {} at offset {}: {}\n", index, offset, what);
}

// Loops until binser::read_member reports the object's end; a mode name that does not resolve or a
// delta that is not a number gives Stop without any log line.
Load load_tangent_members(binser::Reader& r, int64_t level, Tangent& tangent) {
    for (;;) {
        binser::Member member;
        if (const auto end = binser::read_member(r, level, member)) return *end;
        const std::string_view name = member.name;
        if (name == "mode"sv) {
            const auto mode = binser::enum_from_name_any<Tangent_Mode>(member.value);
            if (!mode) return Load::Stop;
            tangent.mode = *mode;
        } else if (name == "delta_time"sv || name == "delta_value"sv) {
            const auto* number = std::get_if<double>(&member.value);
            if (!number) return Load::Stop;
            (name == "delta_time"sv ? tangent.delta_time : tangent.delta_value) = *number;
        }
    }
}

Load load_key(binser::Reader& r, int64_t level, Key& key, size_t index) {
    const auto ended = [&] {
        note(r, "the input ends inside the key", index, r.offset);
        return Load::Malformed;
    };
    for (;;) {
        binser::Member member;
        // An end other than Malformed (Closed or Stop) passes through unchanged; only Malformed
        // gets the log line from `ended`.
        if (const auto end = binser::read_member(r, level, member)) return *end == Load::Malformed ? ended() : *end;
        const std::string_view name = member.name;
        if (name == "value"sv || name == "position"sv) {
            const auto* number = std::get_if<double>(&member.value);
            if (!number) return Load::Stop;
            (name == "value"sv ? key.value : key.position) = *number;
        } else if (name == "handle_type"sv) {
            const auto type = binser::enum_from_name_any<Tangent_Handle_Type>(member.value);
            if (!type) return Load::Stop;
            key.handle_type = *type;
        } else if (name == "tangent_left"sv || name == "tangent_right"sv) {
            const auto* object = std::get_if<binser::Object>(&member.value);
            // Unlike a number of the wrong type, a tangent that is not an object is Malformed,
            // logged at the value's own offset rather than the reader's current one.
            if (!object) {
                note(r, fmt::format("\"{}\" is not an object", name), index, member.value_offset);
                return Load::Malformed;
            }
            const Load tangent = load_tangent_members(r, object->level, key.tangents[name == "tangent_left"sv ? 0 : 1]);
            // A Malformed tangent is reported as the key's input ending, at the reader's current
            // offset.
            if (tangent == Load::Malformed) return ended();
            if (tangent == Load::Stop) return Load::Stop;
        }
    }
}

}  // namespace

// The loaders look members up by name, so this write order is not needed for reading.
void write_tangent(binser::Writer& w, const Tangent& tangent) {
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, "mode"sv);
    binser::write_enum(w, tangent.mode);
    write_member(w, "delta_time", tangent.delta_time);
    write_member(w, "delta_value", tangent.delta_value);
    binser::write_marker(w, binser::Value_Tag::End);
}

void write_curve_keys(binser::Writer& w, const Key_Array& keys) {
    binser::write_marker(w, binser::Value_Tag::Array);
    for (const auto& key : keys) {
        binser::write_marker(w, binser::Value_Tag::Object);
        write_member(w, "value", key->value);
        write_member(w, "position", key->position);
        binser::write(w, "handle_type"sv);
        binser::write_enum(w, key->handle_type);
        binser::write(w, "tangent_left"sv);
        write_tangent(w, key->tangents[0]);
        binser::write(w, "tangent_right"sv);
        write_tangent(w, key->tangents[1]);
        binser::write_marker(w, binser::Value_Tag::End);
    }
    binser::write_marker(w, binser::Value_Tag::End);
}

bool load_tangent(binser::Reader& r, int64_t level, Tangent& tangent) {
    return load_tangent_members(r, level, tangent) == Load::Closed;
}

// Clearing first means that on every return the array holds exactly the keys decoded so far;
// keys.size() also serves as the index of the element being read in the notes.
bool load_curve_keys(binser::Reader& r, int64_t level, Key_Array& keys) {
    keys.clear();
    for (;;) {
        if (!binser::skip_to_level(r, level)) {
            note(r, "the input ends inside the key array", keys.size(), r.offset);
            return false;
        }
        const int64_t element_offset = r.offset;
        const Value element = binser::read_value(r);
        // The End marker closes the array, so the load has succeeded.
        if (is<binser::End>(element)) return true;
        const auto* object = std::get_if<binser::Object>(&element);
        if (!object) {
            note(r, is<binser::Error>(element) ? "the input ends inside the key array" : "element is not an object",
                 keys.size(), element_offset);
            return false;
        }
        auto key = std::make_unique<Key>();
        // A key that ends in Stop or Malformed is dropped; Stop still counts as success, so the
        // caller keeps the earlier keys.
        switch (load_key(r, object->level, *key, keys.size())) {
        case Load::Closed: keys.push_back(std::move(key)); break;
        case Load::Stop: return true;
        case Load::Malformed: return false;
        }
    }
}

}  // namespace curve
