/*
 * Writes a gradient into the tagged binary format and reads it back through the binser reader.
 * Loading walks down nested levels: load_color_gradient reads the gradient object's members and
 * hands the "keys" array to load_keys, which hands each key object to load_key. load_key reports
 * how its object ended. A Stop from a wrongly typed member ends the keys array without an error,
 * while running out of input turns into false with a message in the reader's log. Members with
 * other names are passed over.
 */
#include "color_gradient/serialize.h"

#include <fmt/format.h>

namespace color_gradient {

namespace {

using binser::Value;
using namespace std::string_view_literals;

template <typename T>
bool is(const Value& v) {
    return std::holds_alternative<T>(v);
}

// Returns false so that callers can log and fail in a single return statement.
bool malformed(binser::Reader& r, std::string_view what, int64_t offset) {
    r.log += fmt::format("color gradient at offset {}: {}\n", offset, what);
    return false;
}

using Load = binser::Object_End;

// One key object's members; `key` holds what was read when the object closes.
Load load_key(binser::Reader& r, int64_t level, Key& key) {
    for (;;) {
        binser::Member member;
        if (const auto end = binser::read_member(r, level, member)) return *end;
        if (member.name == "position"sv) {
            const auto* position = std::get_if<double>(&member.value);
            // A position of any other type stops the whole keys array, not just this key.
            if (!position) return Load::Stop;
            key.position = *position;
        } else if (member.name == "color"sv || member.name == "value"sv) {
            // "color" and "value" both fill the colour; if both appear, the later one wins.
            const auto* color = std::get_if<binser::Float4>(&member.value);
            if (!color) return Load::Stop;
            key.color = *color;
        }
    }
}

// The elements of the "keys" array, appended in order.
bool load_keys(binser::Reader& r, int64_t level, std::vector<Key>& keys) {
    for (;;) {
        if (!binser::skip_to_level(r, level)) return malformed(r, "the input ends inside the keys", r.offset);
        // Taken before read_value so that a log entry points at the start of the element.
        const int64_t element_offset = r.offset;
        const Value element = binser::read_value(r);
        // End closes the array after every key has been read.
        if (is<binser::End>(element)) return true;
        const auto* object = std::get_if<binser::Object>(&element);
        if (!object) {
            return malformed(r, is<binser::Error>(element) ? "the input ends inside the keys" : "a key is not an object",
                             element_offset);
        }
        Key key;
        switch (load_key(r, object->level, key)) {
        case Load::Closed: keys.push_back(key); break;
        // The key being read is dropped along with any later ones. The load still succeeds, and
        // the tests show that the gradient's later members are still read.
        case Load::Stop: return true;
        case Load::Malformed: return malformed(r, "the input ends inside a key", r.offset);
        }
    }
}

}  // namespace

void save_color_gradient(binser::Writer& w, const Color_Gradient& gradient) {
    binser::write(w, "color_gradient"sv);
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, "color_space"sv);
    binser::write_enum(w, gradient.color_space);
    binser::write(w, "keys"sv);
    binser::write_marker(w, binser::Value_Tag::Array);
    for (const Key& key : gradient.keys) {
        // Each key is its own object; load_key accepts its members in any order.
        binser::write_marker(w, binser::Value_Tag::Object);
        binser::write(w, "position"sv);
        binser::write(w, key.position);
        binser::write(w, "color"sv);
        binser::write(w, binser::Float4(key.color));
        binser::write_marker(w, binser::Value_Tag::End);
    }
    // Closes the keys array; the next marker closes the gradient object.
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write_marker(w, binser::Value_Tag::End);
}

bool load_color_gradient(binser::Reader& r, Color_Gradient& gradient) {
    const int64_t object_offset = r.offset;
    // The reader should sit just past the "color_gradient" name, which is where the key written by
    // save_color_gradient leaves it.
    const Value object_value = binser::read_value(r);
    const auto* object = std::get_if<binser::Object>(&object_value);
    if (!object) return malformed(r, "the gradient is not an object", object_offset);
    for (;;) {
        binser::Member member;
        // Any end other than Malformed, Stop included, counts as a finished load.
        if (const auto end = binser::read_member(r, object->level, member)) {
            if (*end == Load::Malformed) return malformed(r, "the input ends inside the gradient", r.offset);
            return true;
        }
        if (member.name == "color_space"sv) {
            // The value must name a Color_Space enumerator, which is how write_enum stored it.
            const auto space = binser::enum_from_name_any<Color_Space>(member.value);
            if (!space) {
                // Ends the load without failing it; the caller still hears why.
                r.log += fmt::format("color gradient at offset {}: \"color_space\" names no colour space\n",
                                     member.value_offset);
                // Members after this one, "keys" among them, are never read, so the gradient keeps
                // whatever it held for them.
                return true;
            }
            gradient.color_space = *space;
        } else if (member.name == "keys"sv) {
            const auto* array = std::get_if<binser::Array>(&member.value);
            if (!array) return malformed(r, "\"keys\" is not an array", member.value_offset);
            // Cleared only once "keys" is known to be an array, so a bad "keys" leaves the old
            // keys, and keys read before a later failure stay in place.
            gradient.keys.clear();
            if (!load_keys(r, array->level, gradient.keys)) return false;
        }
    }
}

}  // namespace color_gradient
