#pragma once
// The tagged binary format: a little-endian stream of values, each a tag byte and its
// payload, with Array/Object/End markers for nesting and back-references for repeated
// strings. A Writer appends values to a byte buffer; a Reader decodes one value per call
// from a buffer that its read hook fills on demand (all at once, or lazily from a file).
//
// Container pattern every user follows:
//
//   binser::Value v = binser::read_value(r);
//   auto* obj = std::get_if<binser::Object>(&v);
//   if (!obj) return false;
//   for (;;) {
//       if (!binser::skip_to_level(r, obj->level)) return false;  // rest of a nested value
//       binser::Value key = binser::read_value(r);
//       if (std::holds_alternative<binser::End>(key)) break;
//       auto* name = std::get_if<std::string_view>(&key);
//       if (!name) return false;
//       binser::Value value = binser::read_value(r);
//       ... unknown keys are simply not looked at ...
//   }
//
// read_member does the head of that loop for readers that stop quietly at a name that is
// not a string.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "binser/names.h"

namespace vfsys {
struct Stream_Private;
using Stream = Stream_Private*;
}  // namespace vfsys

namespace binser {

enum class Value_Tag : uint8_t {
    Error = 0,
    Bool = 1,
    Bool2 = 2,
    Bool3 = 3,
    Bool4 = 4,
    Int = 5,
    Int2 = 6,
    Int3 = 7,
    Int4 = 8,
    Float = 9,
    Float2 = 10,
    Float3 = 11,
    Float4 = 12,
    Bytes = 13,
    String = 14,
    String_Ref = 15,
    Array = 16,
    Object = 17,
    End = 18,
    LongInt = 19,
};

struct Error {
    bool operator==(const Error&) const = default;
};
struct End {
    bool operator==(const End&) const = default;
};
// `level` is the reader's level after entering the container.
struct Object {
    int64_t level = 0;
    bool operator==(const Object&) const = default;
};
struct Array {
    int64_t level = 0;
    bool operator==(const Array&) const = default;
};
// A signed 128-bit integer; wrapped so that a plain integer literal picks int64_t.
struct Long_Int {
    __int128 value = 0;
    bool operator==(const Long_Int&) const = default;
};

using Bool2 = std::array<bool, 2>;
using Bool3 = std::array<bool, 3>;
using Bool4 = std::array<bool, 4>;
using Int2 = std::array<int64_t, 2>;
using Int3 = std::array<int64_t, 3>;
using Int4 = std::array<int64_t, 4>;
using Float2 = std::array<double, 2>;
using Float3 = std::array<double, 3>;
using Float4 = std::array<double, 4>;
using Bytes = std::span<const uint8_t>;

// The decoded form. std::monostate is the empty value: nothing written, and what an
// unknown tag decodes to. Bytes and strings returned by a reader point into its buffer.
using Value = std::variant<std::monostate, Error, bool, Bool2, Bool3, Bool4, int64_t, Int2, Int3, Int4, double,
                           Float2, Float3, Float4, Bytes, std::string_view, Object, Array, End, Long_Int>;

// ---------------------------------------------------------------------------------------
// Writer

struct String_Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Writer {
    // Text -> offset of the length field of its first String value.
    std::unordered_map<std::string, uint32_t, String_Hash, std::equal_to<>> strings;
    std::vector<uint8_t> data;
};

Writer make_writer();
void destroy_writer(Writer& writer);

// Appends one value. Error, Object, Array and End cannot be written this way (their use is
// a programming error that stops the program); the markers go through write_marker.
void write(Writer& writer, const Value& value);
void write_raw_bytes(Writer& writer, const void* bytes, size_t count);
// One Array, Object or End marker byte.
void write_marker(Writer& writer, Value_Tag tag);

// An enumeration goes into the file as its member's name.
template <Named_Enum E>
void write_enum(Writer& writer, E value) {
    write(writer, enum_name(value));
}

// ---------------------------------------------------------------------------------------
// Reader

struct Reader;
// Makes reader.data valid up to `end` (exclusive); false when it cannot, and from then on
// the reader decodes nothing more.
using Read_Hook = bool (*)(Reader& reader, uint64_t end);

struct Reader {
    Read_Hook read_hook = nullptr;
    void* read_hook_udata = nullptr;
    // The whole input's length, even while not all of it is loaded.
    std::span<const uint8_t> data;
    int64_t offset = 0;
    int64_t level = 0;
    // For the users' diagnostics; the reader itself leaves it empty.
    std::string log;
};

// Reads from bytes the caller keeps alive; nothing is copied.
Reader make_memory_reader(std::span<const uint8_t> bytes);

// Reads a whole file, loading it front to back as values are decoded. Takes the stream,
// which destroy_lazy_file_reader closes.
Reader make_lazy_file_reader(vfsys::Stream stream);
void destroy_lazy_file_reader(Reader& reader);

Value read_value(Reader& reader);

// Reads and discards values until the reader is back at `level` (the rest of a nested
// container that was not read member by member); false when an Error turns up.
bool skip_to_level(Reader& reader, int64_t level);

// How reading an object's members ended: at its End, quietly early (a name that is not a
// string, or whatever else the caller chooses not to go on after), or on a malformed document.
enum class Object_End { Closed, Stop, Malformed };

struct Member {
    std::string_view name;
    Value value;
    // Where the value starts, for the caller's diagnostics.
    int64_t value_offset = 0;
};

// The next member of the object at `level`, after skipping what the previous member left
// unread. Nothing when a member was read; otherwise how the object ended: Closed at its End
// (also an End in place of the value), Stop at a name that is not a string, Malformed when
// an Error turns up. On Malformed the reader's offset is where the input gave out.
std::optional<Object_End> read_member(Reader& reader, int64_t level, Member& member);

// The member whose name equals the string value exactly; nothing for another name or a
// value that is not a string.
template <Named_Enum E>
std::optional<E> enum_from_name_any(const Value& value) {
    const auto* name = std::get_if<std::string_view>(&value);
    if (!name) return std::nullopt;
    return enum_from_name<E>(*name);
}

}  // namespace binser
