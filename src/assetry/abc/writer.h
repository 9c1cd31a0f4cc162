#pragma once
// Writes Alembic archives in the Ogawa layout: a tree of groups (u64 count, then u64
// child references) and data blocks (u64 size, then bytes), all 8-aligned. The whole
// object and property hierarchy is laid out once, with a slot reserved for every
// future sample; samples are then appended one at a time and patched into their
// slots, so the file is never rewritten.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assetry/abc/alembic.h"

namespace alembic {

// Where the archive's bytes go: one positional write that reports success.
struct Write_Target {
    void* user = nullptr;
    bool (*write_at)(void* user, std::span<const uint8_t> bytes, uint64_t offset) = nullptr;
};

struct Writer_Metadata_Entry {
    std::string key;
    std::string value;
};

struct Writer;

struct Writer_Property {
    Writer* writer = nullptr;
    std::string name;
    Property_Type type = Property_Type::Compound;
    Data_Type data_type;
    std::vector<Writer_Metadata_Entry> metadata;
    std::vector<Writer_Property*> properties;  // children of a compound
    uint32_t time_sampling_index = 0;
    uint32_t next_sample_index = 0;  // samples this property will hold
    std::vector<std::vector<uint8_t>> samples;  // given up front, written with the hierarchy
    uint64_t group_offset = 0;  // the sample group, once written
    std::vector<bool> written;  // per reserved slot: its sample is in the file
};

struct Writer_Object {
    Writer* writer = nullptr;
    std::string name;
    std::vector<Writer_Metadata_Entry> metadata;
    std::vector<Writer_Property*> properties;
    std::vector<Writer_Object*> children;
};

// What writer_add_prop copies into a new property.
struct Writer_Property_Description {
    std::string_view name{};
    Property_Type type = Property_Type::Compound;
    Data_Type data_type{};
    std::span<const Writer_Metadata_Entry> metadata{};
    uint32_t time_sampling_index = 0;
    uint32_t next_sample_index = 0;
    std::span<const std::span<const uint8_t>> samples{};
};

struct Writer {
    Write_Target target;
    std::vector<uint8_t> object_header_buffer;
    std::vector<std::unique_ptr<Writer_Object>> objects;
    std::vector<std::unique_ptr<Writer_Property>> properties;
    uint64_t current_offset = 0;  // end of the file: where the next block goes
    uint64_t root_group_offset = 0;
    uint64_t section_length_offset = 0;  // size field of the open data block
    uint64_t section_after_length_offset = 0;
    double frame_rate = 0;
    double time_per_frame = 0;
};

// ---- building an archive, in calling order ----

// Writes the header, the root group, the version and metadata blocks and the two
// time samplings (0: a single frame; 1: uniform at the frame rate, holding
// sample_count samples). False when the frame rate is not above 0 (nothing is
// written then) or a write fails.
bool writer_init(Writer* writer, Write_Target target, double frame_rate, uint32_t sample_count);

Writer_Object* writer_add_obj(Writer* writer, std::string_view name,
                              std::span<const Writer_Metadata_Entry> metadata);
Writer_Property* writer_add_prop(Writer* writer, const Writer_Property_Description& description);
void writer_obj_add_child(Writer_Object* parent, Writer_Object* child);
void writer_obj_add_prop(Writer_Object* object, Writer_Property* property);
void writer_prop_add_prop(Writer_Property* compound, Writer_Property* property);

// Writes an object's subtree; out_offset receives its group. Called once on the top
// object, whose offset then goes into root child [2] (writer_set_top_object).
bool write_object_headers(Writer* writer, Writer_Object* object, uint64_t* out_offset);
bool writer_set_top_object(Writer* writer, uint64_t top_group_offset);

// Appends sample `index` of a scalar or array property written with the hierarchy.
// False for a compound, a property not yet written, an index outside its reserved
// slots (nothing is written then) or a failed write.
bool writer_write_sample(Writer* writer, Writer_Property* property, std::span<const uint8_t> data,
                         uint32_t index);

// Indices of the property's reserved samples that were never written; their slots
// still hold 0, which no reader takes for a sample.
std::vector<uint32_t> unwritten_samples(const Writer_Property& property);

// Stamps the archive complete (frozen byte 0xFF) when it has a target, then releases
// everything; the writer is empty afterwards.
void writer_destroy(Writer* writer);

// Samples a property reserves slots for: next_sample_index or the samples given, whichever
// is larger.
uint32_t reserved_sample_count(const Writer_Property& property);

// ---- low-level steps (each false when a write fails) ----

// Writes the bytes at the offset, or `length` zero bytes when data is null.
bool write_at(Writer* writer, const void* data, uint64_t length, uint64_t offset);
// A group of `count` zeroed references; a count of 0 writes nothing and gives 0.
bool write_group(Writer* writer, int64_t count, uint64_t* out_offset);
bool begin_data(Writer* writer);
// Closes the data block; one that received no bytes is taken back and gives the
// empty data reference.
bool end_data(Writer* writer, uint64_t* out_reference);
bool write_u32_data(Writer* writer, uint32_t value, uint64_t* out_reference);
bool write_metadata_data(Writer* writer, std::span<const Writer_Metadata_Entry> metadata,
                         uint64_t* out_reference);
// The 16-byte key of a sample: SpookyHash V2 of the bytes, seeds 0 and 0.
bool write_sample_key(Writer* writer, std::span<const uint8_t> bytes);
bool write_properties(Writer* writer, std::span<Writer_Property* const> properties,
                      uint64_t* out_offset);

// "key=value;key=value", in list order.
std::string serialize_metadata(std::span<const Writer_Metadata_Entry> metadata);

}  // namespace alembic
