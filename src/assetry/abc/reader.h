#pragma once
// Reads Ogawa archives from a buffer holding the whole file. Everything is checked
// against the buffer before use: the file is outside data. Names, metadata texts,
// sample bytes and stored dimensions stay views into the buffer, which the caller
// keeps alive as long as the archive; everything else belongs to the archive.

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "assetry/abc/alembic.h"

namespace alembic {

enum class Error : uint64_t {
    None = 0,
    Invalid_File = 1,
    Unsupported_Format = 2,
    Invalid_Version = 3,
    Corrupted_Data = 4,
    Invalid_Metadata = 5,
};

std::string_view error_name(Error error);

// A run of little-endian u64 values inside the file (or the archive), read without
// assuming alignment.
struct U64_List {
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;

    uint64_t size() const { return count; }
    bool empty() const { return count == 0; }
    uint64_t operator[](uint64_t i) const {
        uint64_t v;
        std::memcpy(&v, bytes + 8 * i, 8);
        return v;
    }
    uint64_t back() const { return (*this)[count - 1]; }
};

struct Group {
    U64_List children;
};

using Archive_Metadata = std::unordered_map<std::string_view, std::string_view>;

using Chrono = double;

struct Time_Sampling_Type {
    uint32_t num_samples_per_cycle = 0;  // acyclic_samples_per_cycle: acyclic
    Chrono time_per_cycle = 0;
};

struct Time_Sampling {
    Time_Sampling_Type type;
    std::vector<Chrono> sample_times;
};

struct Property;

struct Property_Header {
    std::string_view name;
    Property_Type type = Property_Type::Compound;
    Data_Type data_type;
    const Archive_Metadata* metadata = nullptr;
    const Time_Sampling* time_sampling = nullptr;  // null when the index is out of range
};

struct Property_Features {
    bool is_scalar_like = false;
    bool is_homogenous = false;
    uint32_t next_sample_index = 0;
    uint32_t first_changed_index = 0;
    uint32_t last_changed_index = 0;
    uint32_t time_sampling_index = 0;
};

struct Sample_Key {
    uint64_t num_bytes = 0;
    uint8_t digest[16] = {};
};

struct Scalar_Sample {
    Sample_Key key;
    std::span<const uint8_t> data;
};

struct Array_Sample {
    Sample_Key key;
    std::span<const uint8_t> data;
    U64_List dims;
};

struct Scalar_Property_Data {
    Group group;
    std::vector<Scalar_Sample> samples;
    const Property* header = nullptr;
    uint64_t num_samples = 0;
    bool is_constant = false;
};

struct Array_Property_Data {
    Group group;
    std::vector<Array_Sample> samples;
    const Property* header = nullptr;
    uint64_t num_samples = 0;
    bool is_constant = false;
};

struct Compound_Property_Data {
    Group group;
    std::unordered_map<std::string_view, size_t> property_map;
    std::vector<Property> properties;
};

struct Property {
    Property_Header header;
    Property_Features features;
    // monostate only until the property is read: a group that does not resolve fails the load
    std::variant<std::monostate, Scalar_Property_Data, Array_Property_Data, Compound_Property_Data>
        data;
};

struct Object;

struct Object_Header {
    std::string_view name;
    const Archive_Metadata* metadata = nullptr;
    Object* object = nullptr;
};

struct Object {
    Object* parent = nullptr;
    U64_List group;
    std::unordered_map<std::string_view, size_t> child_map;
    std::vector<Object_Header> children;
    Compound_Property_Data properties;
};

// Owns every object, metadata map and computed dimension of one archive; released
// with it in one step. Deques keep addresses stable while they grow.
struct Archive_Arena {
    std::deque<Object> objects;
    std::deque<Archive_Metadata> metadata;
    std::deque<uint64_t> dims;
    // Limits while loading: objects, properties and samples the file may still make,
    // and how much deeper objects and compounds may nest.
    uint64_t records_left = 0;
    uint32_t nesting_left = 0;
};

struct Archive {
    int32_t archive_version = -1;
    int32_t library_version = 0;
    std::vector<const Archive_Metadata*> indexed_metadata;  // [0] is the empty metadata
    const Archive_Metadata* metadata = nullptr;  // null when the block is empty
    std::vector<Time_Sampling> time_samplings;
    std::vector<int64_t> max_samples;
    Object* top = nullptr;
    std::unique_ptr<Archive_Arena> arena;
    std::span<const uint8_t> data;  // the file, owned by the caller
};

// Validates and reads the whole archive. On failure the archive holds nothing worth
// keeping; a line naming the failed check goes to standard error.
Error load_ogawa_archive_from_data(std::span<const uint8_t> data, Archive* out_archive);

// ---- the steps, exposed for tests and tools ----

Error get_group_from_offset(std::span<const uint8_t> data, uint64_t reference, U64_List* out_children);
Error get_data_from_offset(std::span<const uint8_t> data, uint64_t reference,
                           std::span<const uint8_t>* out_bytes);

Archive_Metadata* create_metadata(Archive_Arena* arena);
Archive_Metadata* deserialize_metadata(Archive_Arena* arena, std::string_view text);

Error read_indexed_metadata(Archive_Arena* arena, std::span<const uint8_t> bytes,
                            std::vector<const Archive_Metadata*>* out_list);
Error read_time_samples_and_max(std::span<const uint8_t> bytes,
                                std::vector<Time_Sampling>* out_time_samplings,
                                std::vector<int64_t>* out_max_samples);

// The value a time per cycle takes to mark acyclic sampling, and the samples per cycle
// the reader gives such a sampling.
inline constexpr double acyclic_time_per_cycle = 5.6177910464447366e306;
inline constexpr uint32_t acyclic_samples_per_cycle = 0xFFFFFFFF;

}  // namespace alembic
