/*
 * Decodes tagged values from the byte span held by a Reader, where each value is a one-byte tag
 * followed by a fixed payload, by a 32-bit length and that many bytes, or by a 32-bit
 * back-reference to an earlier string. take is the one path by which bytes are consumed. It checks
 * the bounds and, when the reader has a read_hook, asks the hook to make the needed bytes
 * available first, so the same decoder serves a whole buffer or one filled on demand. read_value
 * dispatches on the tag and tracks container nesting in r.level, which skip_to_level and
 * read_member use to pass over containers the caller does not walk. Strings and blobs come back as
 * views into r.data, so they stay valid only as long as that buffer does.
 */
#include <cstring>

#include "binser/binser.h"

namespace binser {

namespace {

// Without a hook, every byte of r.data counts as present. With a hook, it must make the bytes up
// to end readable, and each caller treats its false as a decoding error.
bool load_until(Reader& r, uint64_t end) { return r.read_hook == nullptr || r.read_hook(r, end); }

// The `size` bytes at the reader's offset, made available and stepped over; false when
// they would run past the input or cannot be loaded.
bool take(Reader& r, void* out, uint64_t size) {
    const uint64_t start = uint64_t(r.offset);
    // Compares size with the bytes left rather than start + size with the total, so a huge size
    // cannot wrap round. For example, with 7 bytes left, an 8-byte double fails here.
    if (size > r.data.size() - start) return false;
    if (!load_until(r, start + size)) return false;
    std::memcpy(out, r.data.data() + start, size);
    r.offset += int64_t(size);
    return true;
}

template <typename T>
Value fixed(Reader& r) {
    T v;
    if (!take(r, &v, sizeof v)) return Error{};
    return v;
}

template <size_t N>
Value bools(Reader& r) {
    std::array<uint8_t, N> bytes;
    if (!take(r, bytes.data(), N)) return Error{};
    std::array<bool, N> v;
    for (size_t i = 0; i < N; ++i) v[i] = bytes[i] != 0;
    return v;
}

// A 32-bit length and that many bytes, as a view into the buffer.
std::optional<Bytes> sized(Reader& r) {
    uint32_t length;
    if (!take(r, &length, sizeof length)) return std::nullopt;
    const uint64_t start = uint64_t(r.offset);
    if (length > r.data.size() - start) return std::nullopt;
    if (!load_until(r, start + length)) return std::nullopt;
    r.offset += length;
    return r.data.subspan(start, length);
}

std::string_view as_text(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// A back-reference may only name a string that lies wholly before the reference itself:
// those bytes are loaded, and a reference can never make the reader go round in circles.
Value string_ref(Reader& r, uint64_t tag_offset) {
    uint32_t ref;
    if (!take(r, &ref, sizeof ref)) return Error{};
    // ref names the 32-bit length field that follows an earlier String tag. With
    // {14,2,0,0,0,'h','i',15,1,0,0,0}, tag_offset is 7 and ref is 1; 1+4 = 5 and 5+2 = 7, so "hi"
    // is accepted. With {15,1,0,0,0}, 5 > 0 fails.
    if (uint64_t(ref) + 4 > tag_offset) return Error{};
    uint32_t length;
    // Copied directly rather than through take, because these bytes lie behind the offset and
    // reading them must not move it.
    std::memcpy(&length, r.data.data() + ref, sizeof length);
    if (uint64_t(ref) + 4 + length > tag_offset) return Error{};
    return as_text(r.data.subspan(uint64_t(ref) + 4, length));
}

}  // namespace

Reader make_memory_reader(std::span<const uint8_t> bytes) {
    Reader r;
    r.data = bytes;
    return r;
}

Value read_value(Reader& r) {
    const uint64_t tag_offset = uint64_t(r.offset);
    // At the end of input nothing is consumed, so repeated reads there keep returning Error. This
    // check also keeps start <= data.size() for take's subtraction.
    if (tag_offset >= r.data.size()) return Error{};
    uint8_t tag;
    if (!take(r, &tag, 1)) return Error{};

    switch (Value_Tag(tag)) {
        case Value_Tag::Error: return Error{};
        case Value_Tag::Bool: {
            uint8_t b;
            if (!take(r, &b, 1)) return Error{};
            return b != 0;
        }
        case Value_Tag::Bool2: return bools<2>(r);
        case Value_Tag::Bool3: return bools<3>(r);
        case Value_Tag::Bool4: return bools<4>(r);
        case Value_Tag::Int: return fixed<int64_t>(r);
        case Value_Tag::Int2: return fixed<Int2>(r);
        case Value_Tag::Int3: return fixed<Int3>(r);
        case Value_Tag::Int4: return fixed<Int4>(r);
        case Value_Tag::Float: return fixed<double>(r);
        case Value_Tag::Float2: return fixed<Float2>(r);
        case Value_Tag::Float3: return fixed<Float3>(r);
        case Value_Tag::Float4: return fixed<Float4>(r);
        case Value_Tag::Bytes: {
            auto bytes = sized(r);
            if (!bytes) return Error{};
            return *bytes;
        }
        case Value_Tag::String: {
            auto bytes = sized(r);
            if (!bytes) return Error{};
            return as_text(*bytes);
        }
        case Value_Tag::String_Ref: return string_ref(r, tag_offset);
        // Container tags carry no payload: the tag raises the level, and the returned value
        // records the level just entered, which the matching End lowers again.
        case Value_Tag::Array: return Array{++r.level};
        case Value_Tag::Object: return Object{++r.level};
        case Value_Tag::End: --r.level; return End{};
        case Value_Tag::LongInt: {
            __int128 v;
            if (!take(r, &v, sizeof v)) return Error{};
            return Long_Int{v};
        }
    }
    // An unknown tag consumes only its own byte and yields the empty value, so any bytes after it
    // are decoded as the next value.
    return std::monostate{};
}

bool skip_to_level(Reader& reader, int64_t level) {
    // The loop ends because every read that is not an Error advances the offset by at least the
    // tag byte, and a read at the end of input is an Error.
    while (reader.level != level)
        if (std::holds_alternative<Error>(read_value(reader))) return false;
    return true;
}

std::optional<Object_End> read_member(Reader& reader, int64_t level, Member& member) {
    // First passes over whatever remains of a container that the previous member's value opened,
    // so each name is read at the object's own level.
    if (!skip_to_level(reader, level)) return Object_End::Malformed;
    const Value name = read_value(reader);
    if (std::holds_alternative<End>(name)) return Object_End::Closed;
    if (std::holds_alternative<Error>(name)) return Object_End::Malformed;
    const auto* text = std::get_if<std::string_view>(&name);
    // A name that decodes but is no string, such as an int, ends the walk with Stop rather than
    // Malformed.
    if (!text) return Object_End::Stop;
    member.name = *text;
    // Taken before the value is read, so this is the offset of the value's tag byte.
    member.value_offset = reader.offset;
    member.value = read_value(reader);
    if (std::holds_alternative<End>(member.value)) return Object_End::Closed;
    if (std::holds_alternative<Error>(member.value)) return Object_End::Malformed;
    return std::nullopt;
}

}  // namespace binser
