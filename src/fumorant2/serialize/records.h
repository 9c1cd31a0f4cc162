#pragma once
// The project container's records as plain structs, and where each field sits in the
// file. A container is a 128-byte head, the record sections, a heap for everything of
// variable size and a 4-byte extension record; see writer.h and reader.h.
//
// Records never sit in memory the way they sit in the file: the heap packs them without
// 8-byte alignment, so every field is copied in and out at its offset (record_codec.h).
// Each record's Layout below is the one table of its offsets, used by both directions.

#include <array>
#include <cstddef>
#include <cstdint>

#include "binser/names.h"

namespace serialize {

// ----------------------------------------------------------------------------------------
// References. Offsets are absolute byte offsets from the container's first byte.

// `length` bytes of text at `offset`; the writer puts a 0 byte after them.
struct String {
    uint32_t offset = 0;
    uint32_t length = 0;

    bool operator==(const String&) const = default;
};

// `length` entries of T, the first at `offset`: in the heap, or in a record section
// (key arrays point at their first key record).
template <typename T>
struct Array {
    uint32_t offset = 0;
    uint32_t length = 0;

    bool operator==(const Array&) const = default;
};

// A section as the head lists it; `count` includes the null entry 0.
struct Section_Ref {
    uint32_t offset = 0;
    uint32_t count = 0;

    bool operator==(const Section_Ref&) const = default;
};

// Indices into the node and parameter sections; 0 is "none".
using Node_Index = uint32_t;
using Parameter_Index = uint32_t;

// ----------------------------------------------------------------------------------------
// Tagged values of parameters and metadata entries.

enum class Value_Tag : uint64_t {
    None,
    Bool,
    Bool2,
    Bool3,
    Bool4,
    Int,
    Int2,
    Int3,
    Int4,
    Float,
    Float2,
    Float3,
    Float4,
    String,  // payload: a String
    Bytes,   // payload: an Array<uint8_t> of raw heap bytes
};
FUMO_ENUM_NAMES(Value_Tag, None, Bool, Bool2, Bool3, Bool4, Int, Int2, Int3, Int4, Float, Float2, Float3, Float4,
                String, Bytes)

// Payload bytes beyond the value's kind are zero.
struct Parameter_Value {
    std::array<uint8_t, 32> payload{};
    Value_Tag tag = Value_Tag::None;

    bool operator==(const Parameter_Value&) const = default;
};

struct Metadata_Entry {
    String key;
    Parameter_Value value;

    bool operator==(const Metadata_Entry&) const = default;
};

struct Bounds_Override {
    Parameter_Index parameter = 0;
    std::array<double, 2> bounds{};  // min, max

    bool operator==(const Bounds_Override&) const = default;
};

// ----------------------------------------------------------------------------------------
// Section records. Versioned records are written with version 1; readers do not look at it.

struct Tangent {
    uint32_t mode = 0;  // curve::Tangent_Mode
    double delta_time = 0;
    double delta_value = 0;

    bool operator==(const Tangent&) const = default;
};

struct Key {
    uint32_t version = 1;
    uint32_t handle_type = 0;  // curve::Tangent_Handle_Type
    std::array<Tangent, 2> tangents{};
    double value = 0;
    double time = 0;

    bool operator==(const Key&) const = default;
};

struct Lane {
    Array<Key> keys;

    bool operator==(const Lane&) const = default;
};

struct Automation {
    uint32_t version = 1;
    Parameter_Index parameter = 0;
    std::array<Lane, 4> lanes{};
    Array<Metadata_Entry> metadata;

    bool operator==(const Automation&) const = default;
};

struct Node {
    uint32_t version = 1;
    uint64_t id = 0;
    String type;
    Array<Parameter_Index> parameters;
    Array<Parameter_Index> favorites;
    Array<Bounds_Override> bounds_overrides;
    Array<Metadata_Entry> metadata;

    bool operator==(const Node&) const = default;
};

enum class Parameter_Override : uint32_t { None, Automation, Pin, Randomization };
FUMO_ENUM_NAMES(Parameter_Override, None, Automation, Pin, Randomization)

struct Parameter {
    uint32_t version = 1;
    Node_Index node = 0;
    String name;
    Parameter_Value value;
    Parameter_Override override = Parameter_Override::None;
    Array<Metadata_Entry> metadata;

    bool operator==(const Parameter&) const = default;
};

// The one record without a version: its first word is the source node.
struct Link {
    Node_Index from_node = 0;
    String from_name;  // label of the output pin
    Node_Index to_node = 0;
    String to_name;  // label of the input pin
    Array<Metadata_Entry> metadata;

    bool operator==(const Link&) const = default;
};

struct Group {
    uint32_t version = 1;
    String comment;
    uint32_t color_idx = 0;
    std::array<double, 2> pos{};
    std::array<double, 2> size{};
    Array<Metadata_Entry> metadata;

    bool operator==(const Group&) const = default;
};

// Nothing writes assets; the section holds only its null entry.
struct Asset {
    uint32_t version = 1;
    Node_Index node = 0;
    String name;
    Array<uint8_t> data;

    bool operator==(const Asset&) const = default;
};

struct Extension {
    uint32_t size = 4;  // the record's own size

    bool operator==(const Extension&) const = default;
};

// The project's thumbnail record is laid out by the project save; the head only points
// at it.
struct Thumbnail_Record;
inline constexpr size_t thumbnail_record_size = 56;

// ----------------------------------------------------------------------------------------
// Sections, in file order.

enum class Section : uint32_t { Nodes, Automations, Keys, Parameters, Links, Groups, Indices, Assets };
FUMO_ENUM_NAMES(Section, Nodes, Automations, Keys, Parameters, Links, Groups, Indices, Assets)
inline constexpr size_t section_count = 8;

struct Header {
    std::array<char, 8> magic{};
    // Checks the head itself (head_check in checksum.h); 0 in files written before it was
    // kept, whose heads nothing protects.
    uint32_t head_check = 0;
    std::array<uint8_t, 4> version{};
    uint32_t total_size = 0;
    uint32_t header_size = 0;  // where the checksummed range starts
    uint32_t checksum = 0;     // FNV-1a-32 of [header_size, total_size); 0: not checked
    Section_Ref nodes;
    Section_Ref automations;
    Section_Ref keys;
    Section_Ref parameters;
    Section_Ref links;
    Section_Ref groups;
    Section_Ref indices;
    Array<Metadata_Entry> project_metadata;
    Section_Ref assets;
    Array<Thumbnail_Record> thumbnail;
    uint32_t extension_offset = 0;
    String tags;
    Array<uint8_t> notes;

    bool operator==(const Header&) const = default;
};

inline constexpr size_t header_bytes = 128;
inline constexpr std::array<char, 8> container_magic = {'F', 'u', 'm', 'o', 'r', 'a', 'n', 't'};
inline constexpr std::array<uint8_t, 4> container_version = {1, 0, 0, 0};
inline constexpr std::array<uint8_t, 4> older_container_version = {0, 7, 5, 0};

// The head entry of a section.
constexpr Section_Ref Header::*section_field(Section section) {
    constexpr Section_Ref Header::*fields[section_count] = {
        &Header::nodes, &Header::automations, &Header::keys,    &Header::parameters,
        &Header::links, &Header::groups,      &Header::indices, &Header::assets,
    };
    return fields[size_t(section)];
}

// ----------------------------------------------------------------------------------------
// Layouts: `size` in bytes; `fields` hands each field with its offset to an io procedure;
// `section` for the records of a section, `heap_alignment` for entries of heap arrays
// (relative to the heap's start).

template <typename T>
struct Layout;

template <typename T>
concept Laid_Out = requires { Layout<T>::size; };

template <typename T>
concept Section_Record = Laid_Out<T> && requires { Layout<T>::section; };

template <>
struct Layout<String> {
    static constexpr size_t size = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.offset);
        io(4, r.length);
    }
};

template <typename T>
struct Layout<Array<T>> {
    static constexpr size_t size = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.offset);
        io(4, r.length);
    }
};

template <>
struct Layout<Section_Ref> {
    static constexpr size_t size = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.offset);
        io(4, r.count);
    }
};

template <>
struct Layout<uint8_t> {
    static constexpr size_t size = 1;
    static constexpr size_t heap_alignment = 1;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r);
    }
};

template <>
struct Layout<uint32_t> {
    static constexpr size_t size = 4;
    static constexpr size_t heap_alignment = 4;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r);
    }
};

template <>
struct Layout<Parameter_Value> {
    static constexpr size_t size = 40;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.payload);
        io(32, r.tag);
    }
};

template <>
struct Layout<Metadata_Entry> {
    static constexpr size_t size = 48;
    static constexpr size_t heap_alignment = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.key);
        io(8, r.value);
    }
};

template <>
struct Layout<Bounds_Override> {
    static constexpr size_t size = 24;
    static constexpr size_t heap_alignment = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.parameter);
        io(8, r.bounds);
    }
};

template <>
struct Layout<Tangent> {
    static constexpr size_t size = 24;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.mode);
        io(8, r.delta_time);
        io(16, r.delta_value);
    }
};

template <>
struct Layout<Key> {
    static constexpr size_t size = 72;
    static constexpr Section section = Section::Keys;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.handle_type);
        io(8, r.tangents[0]);
        io(32, r.tangents[1]);
        io(56, r.value);
        io(64, r.time);
    }
};

template <>
struct Layout<Lane> {
    static constexpr size_t size = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.keys);
    }
};

template <>
struct Layout<Automation> {
    static constexpr size_t size = 48;
    static constexpr Section section = Section::Automations;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.parameter);
        for (size_t i = 0; i < 4; ++i) io(8 + 8 * i, r.lanes[i]);
        io(40, r.metadata);
    }
};

template <>
struct Layout<Node> {
    static constexpr size_t size = 56;
    static constexpr Section section = Section::Nodes;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(8, r.id);
        io(16, r.type);
        io(24, r.parameters);
        io(32, r.favorites);
        io(40, r.bounds_overrides);
        io(48, r.metadata);
    }
};

template <>
struct Layout<Parameter> {
    static constexpr size_t size = 72;
    static constexpr Section section = Section::Parameters;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.node);
        io(8, r.name);
        io(16, r.value);
        io(56, r.override);
        io(60, r.metadata);
    }
};

template <>
struct Layout<Link> {
    static constexpr size_t size = 32;
    static constexpr Section section = Section::Links;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.from_node);
        io(4, r.from_name);
        io(12, r.to_node);
        io(16, r.to_name);
        io(24, r.metadata);
    }
};

template <>
struct Layout<Group> {
    static constexpr size_t size = 56;
    static constexpr Section section = Section::Groups;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.comment);
        io(12, r.color_idx);
        io(16, r.pos);
        io(32, r.size);
        io(48, r.metadata);
    }
};

template <>
struct Layout<Asset> {
    static constexpr size_t size = 24;
    static constexpr Section section = Section::Assets;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.node);
        io(8, r.name);
        io(16, r.data);
    }
};

template <>
struct Layout<Extension> {
    static constexpr size_t size = 4;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.size);
    }
};

template <>
struct Layout<Header> {
    static constexpr size_t size = header_bytes;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.magic);
        io(8, r.head_check);
        io(12, r.version);
        io(16, r.total_size);
        io(20, r.header_size);
        io(24, r.checksum);
        io(28, r.nodes);
        io(36, r.automations);
        io(44, r.keys);
        io(52, r.parameters);
        io(60, r.links);
        io(68, r.groups);
        io(76, r.indices);
        io(84, r.project_metadata);
        io(92, r.assets);
        io(100, r.thumbnail);
        io(108, r.extension_offset);
        io(112, r.tags);
        io(120, r.notes);
    }
};

// Record size of each section, in file order.
constexpr size_t section_record_size(Section section) {
    constexpr size_t sizes[section_count] = {
        Layout<Node>::size,  Layout<Automation>::size, Layout<Key>::size,      Layout<Parameter>::size,
        Layout<Link>::size,  Layout<Group>::size,      Layout<uint32_t>::size, Layout<Asset>::size,
    };
    return sizes[size_t(section)];
}

}  // namespace serialize
