/*
 * Encodes Values into a growing byte vector in the layout that reader.cpp decodes: a one-byte tag,
 * then either a fixed-size payload copied byte for byte, or a 32-bit length and the bytes. write
 * dispatches on the Value alternative. Container markers are written only through write_marker,
 * and passing Error, Object, Array or End to write aborts through misuse. Each string written in
 * full is recorded in w.strings with the offset of its length field, so a later copy becomes a
 * String_Ref carrying that offset. destroy_writer resets both the buffer and that table.
 */
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "binser/binser.h"
#include "runtime/log.h"

namespace binser {

static_assert(std::endian::native == std::endian::little, "the format is little-endian and written by memcpy");

namespace {

[[noreturn]] void misuse(std::string_view message) {
    runtime::log_fatal("{}", message);
    // Also printed to stderr, which is the stream that the death tests match.
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    std::abort();
}

void write_tag(Writer& w, Value_Tag tag) {
    const uint8_t byte = uint8_t(tag);
    write_raw_bytes(w, &byte, 1);
}

template <typename T>
void write_fixed(Writer& w, Value_Tag tag, const T& payload) {
    write_tag(w, tag);
    write_raw_bytes(w, &payload, sizeof payload);
}

template <size_t N>
void write_bools(Writer& w, Value_Tag tag, const std::array<bool, N>& v) {
    std::array<uint8_t, N> bytes;
    for (size_t i = 0; i < N; ++i) bytes[i] = v[i] ? 1 : 0;
    write_fixed(w, tag, bytes);
}

// Tag, 32-bit length, then the bytes.
void write_sized(Writer& w, Value_Tag tag, const void* bytes, size_t count) {
    // The length field is 32 bits, so 4294967295 is the largest count it can hold.
    if (count > std::numeric_limits<uint32_t>::max())
        misuse("A value longer than 4294967295 bytes cannot be written");
    const uint32_t length = uint32_t(count);
    write_tag(w, tag);
    write_raw_bytes(w, &length, sizeof length);
    write_raw_bytes(w, bytes, count);
}

void write_tag_and_string(Writer& w, std::string_view text) {
    if (auto it = w.strings.find(text); it != w.strings.end()) {
        write_fixed(w, Value_Tag::String_Ref, it->second);
        return;
    }
    // The +1 steps over the tag byte: for a string whose tag lands at offset 0, the length field
    // is at 1, the value a later String_Ref carries.
    const uint64_t length_offset = uint64_t(w.data.size()) + 1;
    // A string whose length field lies beyond the 32-bit range is still written in full but never
    // recorded, so its repeats are written in full too.
    if (length_offset <= std::numeric_limits<uint32_t>::max())
        w.strings.emplace(std::string(text), uint32_t(length_offset));
    write_sized(w, Value_Tag::String, text.data(), text.size());
}

}  // namespace

Writer make_writer() { return Writer{}; }

void destroy_writer(Writer& writer) {
    writer.strings = {};
    writer.data = {};
}

void write_raw_bytes(Writer& writer, const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    writer.data.insert(writer.data.end(), p, p + count);
}

void write_marker(Writer& writer, Value_Tag tag) {
    // Any other tag aborts, since a value tag written without its payload would throw off decoding
    // of everything after it.
    if (tag != Value_Tag::Array && tag != Value_Tag::Object && tag != Value_Tag::End)
        misuse("Only Array, Object and End are markers");
    write_tag(writer, tag);
}

void write(Writer& writer, const Value& value) {
    struct Visit {
        Writer& w;
        // The empty value writes no bytes, so nothing of it is read back.
        void operator()(std::monostate) {}
        void operator()(Error) { misuse("'Error' should not be used with write()"); }
        void operator()(Object) { misuse("'Object' should not be used with write()"); }
        void operator()(Array) { misuse("'Array' should not be used with write()"); }
        void operator()(End) { misuse("'End' should not be used with write()"); }
        // Written as a single byte, 0 or 1.
        void operator()(bool v) { write_fixed(w, Value_Tag::Bool, uint8_t(v)); }
        void operator()(const Bool2& v) { write_bools(w, Value_Tag::Bool2, v); }
        void operator()(const Bool3& v) { write_bools(w, Value_Tag::Bool3, v); }
        void operator()(const Bool4& v) { write_bools(w, Value_Tag::Bool4, v); }
        void operator()(int64_t v) { write_fixed(w, Value_Tag::Int, v); }
        void operator()(const Int2& v) { write_fixed(w, Value_Tag::Int2, v); }
        void operator()(const Int3& v) { write_fixed(w, Value_Tag::Int3, v); }
        void operator()(const Int4& v) { write_fixed(w, Value_Tag::Int4, v); }
        void operator()(double v) { write_fixed(w, Value_Tag::Float, v); }
        void operator()(const Float2& v) { write_fixed(w, Value_Tag::Float2, v); }
        void operator()(const Float3& v) { write_fixed(w, Value_Tag::Float3, v); }
        void operator()(const Float4& v) { write_fixed(w, Value_Tag::Float4, v); }
        void operator()(Bytes v) { write_sized(w, Value_Tag::Bytes, v.data(), v.size()); }
        // Only strings go through the back-reference table; Bytes are always written in full.
        void operator()(std::string_view v) { write_tag_and_string(w, v); }
        // The 16-byte integer is copied as it is, low byte first.
        void operator()(Long_Int v) { write_fixed(w, Value_Tag::LongInt, v.value); }
    };
    std::visit(Visit{writer}, value);
}

}  // namespace binser
