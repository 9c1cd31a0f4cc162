#pragma once
// Node metadata: state of a node type that is no parameter, saved with the node as a flat
// list of keyed values. The node type sees only the list; the file format stays with the
// project code, which makes the handler for one read or write.
//
//   void write_metadata(graph::Node* node, graph::Metadata_Handler* h) {
//       graph::add_metadata_entry(h, "animation", int64_t(self->animation));
//       graph::add_metadata_entry_for_slice(h, "key_positions", std::span<const double>(self->positions));
//   }
//   void read_metadata(graph::Node* node, graph::Metadata_Handler* h) {
//       const int64_t* animation = graph::find_metadata_value<int64_t>(h, "animation");
//       self->animation = animation ? *animation : 0;   // absent, or another kind: default
//       if (auto* bytes = graph::find_metadata_value<graph::Metadata_Bytes>(h, "key_positions"))
//           self->positions = graph::metadata_records<double>(*bytes);
//   }

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "curve/curve.h"

namespace graph {

// A view of bytes owned elsewhere: by the node while it is written, by the reader's list
// while it is read.
using Metadata_Bytes = std::span<const std::byte>;

// The variant's index is the value's tag in files: 0 for no value, then the kinds below.
using Metadata_Entry_Value =
    std::variant<std::monostate, bool, std::array<bool, 2>, std::array<bool, 3>, std::array<bool, 4>, int64_t,
                 std::array<int64_t, 2>, std::array<int64_t, 3>, std::array<int64_t, 4>, double,
                 std::array<double, 2>, std::array<double, 3>, std::array<double, 4>, std::string, Metadata_Bytes>;

struct Metadata_Entry {
    std::string key;
    Metadata_Entry_Value value;
};

struct Metadata_Handler;

// How the project code stores curve keys for a node that writes or reads them.
struct Metadata_Vtable {
    std::vector<curve::Key> (*read_keys)(Metadata_Handler* handler, const Metadata_Entry_Value& value) = nullptr;
    Metadata_Entry_Value (*write_keys)(Metadata_Handler* handler, std::span<const curve::Key> keys) = nullptr;
};

struct Metadata_Handler {
    const Metadata_Vtable* vtable = nullptr;
    std::vector<Metadata_Entry>* entries = nullptr;
    void* user_data = nullptr;
};

void add_metadata_entry(Metadata_Handler* handler, std::string_view key, Metadata_Entry_Value value);

// An entry over the elements' bytes (count times element size); nothing is copied, so the
// elements must outlive the write.
template <typename T>
void add_metadata_entry_for_slice(Metadata_Handler* handler, std::string_view key, std::span<const T> elements) {
    static_assert(std::is_trivially_copyable_v<T>);
    add_metadata_entry(handler, key, Metadata_Bytes(std::as_bytes(elements)));
}

// The value of the first entry with the key when it holds a T; nullptr when the key is
// missing or holds another kind.
template <typename T>
const T* find_metadata_value(const Metadata_Handler* handler, std::string_view key) {
    if (handler == nullptr || handler->entries == nullptr) return nullptr;
    for (const Metadata_Entry& entry : *handler->entries)
        if (entry.key == key) return std::get_if<T>(&entry.value);
    return nullptr;
}

// The whole records a byte slice holds; a partial record at the end is left out.
template <typename T>
std::vector<T> metadata_records(Metadata_Bytes bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> records(bytes.size() / sizeof(T));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(T));
    return records;
}

}  // namespace graph
