/*
 * Builds an Ogawa-style archive through a positional write callback out of two kinds of record. A
 * group is an 8-byte count followed by that many 8-byte slots, zero-filled first and patched
 * later. A data block is an 8-byte size followed by its bytes, and it is referenced with
 * data_reference_bit set. current_offset marks the end of the data written so far, and patching
 * earlier slots leaves it unchanged. writer_init writes the header, root group and fixed blocks;
 * the caller then builds and links objects and properties, calls write_object_headers on the top
 * object and writer_set_top_object, fills reserved samples with writer_write_sample, and ends with
 * writer_destroy. Each step stops and returns false at the first failed write and leaves in place
 * whatever was already written.
 */
#include "assetry/abc/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "assetry/abc/spooky_hash.h"

namespace alembic {

namespace {

// Every write_value and buffer_value copies a value's memory bytes unchanged, so this assertion is
// what makes the file little-endian.
static_assert(std::endian::native == std::endian::little,
              "the archive is little-endian and written from memory as it is");

constexpr uint32_t archive_version = 0;
// Stored like archive_version, as a 4-byte data block, but in root slot 1 instead of slot 0.
constexpr uint32_t library_version = 10716;
// Reserved once in writer_init; write_object_headers reuses the same buffer for every object.
constexpr size_t initial_header_buffer_capacity = 16384;
// Property header bit: every sample equals the first (the first and last changed
// index are both 0).
constexpr uint32_t constant_bit = 1u << 11;

template <typename T>
bool write_value(Writer* w, const T& value, uint64_t offset) {
    // Adds no alignment and no size prefix, and it moves current_offset only when the write ends
    // past it.
    return write_at(w, &value, sizeof(T), offset);
}

template <typename T>
bool append_value(Writer* w, const T& value) {
    return write_value(w, value, w->current_offset);
}

bool append(Writer* w, const void* data, uint64_t length) {
    return write_at(w, data, length, w->current_offset);
}

template <typename T>
void buffer_value(std::vector<uint8_t>& buffer, const T& value) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    buffer.insert(buffer.end(), p, p + sizeof(T));
}

void buffer_text(std::vector<uint8_t>& buffer, std::string_view text) {
    buffer.insert(buffer.end(), text.begin(), text.end());
}

// Pads with zeros to the next multiple of 8, for example 4 bytes when current_offset is 84; an
// offset that is already aligned writes nothing.
bool align(Writer* w) {
    uint64_t misalignment = w->current_offset % 8;
    if (misalignment == 0) return true;
    return write_at(w, nullptr, 8 - misalignment, w->current_offset);
}

// Slot i of the group at group_offset.
uint64_t slot_offset(uint64_t group_offset, uint64_t i) { return group_offset + 8 + i * 8; }

bool write_time_samplings(Writer* w, uint32_t sample_count) {
    struct Sampling {
        uint32_t max_samples;
        double time_per_cycle;
    };
    const Sampling samplings[2] = {{1, 1.0}, {sample_count, w->time_per_frame}};
    if (!begin_data(w)) return false;
    for (const Sampling& s : samplings) {
        uint32_t samples_per_cycle = 1;
        double first_time = w->time_per_frame;
        if (!append_value(w, s.max_samples) || !append_value(w, s.time_per_cycle) ||
            !append_value(w, samples_per_cycle) || !append_value(w, first_time))
            return false;
    }
    uint64_t reference = 0;
    // Replaces the bit-only placeholder that writer_init put in slot 4.
    return end_data(w, &reference) &&
           write_value(w, reference, slot_offset(w->root_group_offset, 4));
}

// Fixed fields are 2 in bits 2-3 and 0xFF from bit 20, with the type in the low bits; other fields
// are added only for non-compounds. For example, a Float32 array of extent 3 with two reserved
// samples gives 2 | 8 | (10 << 4) | 256 | (3 << 12) | (0xFF << 20).
uint32_t property_info(const Writer_Property& p) {
    uint32_t info = uint32_t(p.type) | (2u << 2) | (0xFFu << 20);
    if (p.type != Property_Type::Compound) {
        info |= uint32_t(p.data_type.pod) << 4;
        info |= 1u << 8;
        // A single sample is all samples the same: without the flag other readers take
        // a static transform or mesh for an animated one.
        if (reserved_sample_count(p) == 1) info |= constant_bit;
        info |= uint32_t(p.data_type.extent) << 12;
    }
    return info;
}

// The layout is the info word, then the sample count and time sampling index (non-compounds only),
// then the name length and name, then the metadata length and text.
void buffer_property_header(std::vector<uint8_t>& buffer, const Writer_Property& p) {
    buffer_value(buffer, property_info(p));
    if (p.type != Property_Type::Compound) {
        buffer_value(buffer, reserved_sample_count(p));
        buffer_value(buffer, p.time_sampling_index);
    }
    buffer_value(buffer, uint32_t(p.name.size()));
    buffer_text(buffer, p.name);
    std::string metadata = serialize_metadata(p.metadata);
    buffer_value(buffer, uint32_t(metadata.size()));
    buffer_text(buffer, metadata);
}

// Unlike a property header there is no info word: just the name length and name, a 0xFF marker,
// and the metadata length and text.
void buffer_object_header(std::vector<uint8_t>& buffer, const Writer_Object& child) {
    buffer_value(buffer, uint32_t(child.name.size()));
    buffer_text(buffer, child.name);
    buffer_value(buffer, uint8_t(0xFF));  // metadata follows inline
    std::string metadata = serialize_metadata(child.metadata);
    buffer_value(buffer, uint32_t(metadata.size()));
    buffer_text(buffer, metadata);
}

// Appends both halves of the seed-0 hash, 16 bytes in native order; these serve as header digests
// and as sample keys.
bool append_digest(Writer* w, std::span<const uint8_t> bytes) {
    std::array<uint64_t, 2> digest = spooky_hash128(bytes, 0, 0);
    return append(w, digest.data(), sizeof(digest));
}

}  // namespace

// Joins entries in order as key=value with ';' between them and no trailing separator, for example
// "a=1;b=2"; an empty span gives an empty string.
std::string serialize_metadata(std::span<const Writer_Metadata_Entry> metadata) {
    std::string text;
    for (size_t i = 0; i < metadata.size(); ++i) {
        if (i > 0) text += ';';
        text += metadata[i].key;
        text += '=';
        text += metadata[i].value;
    }
    return text;
}

// For example, a next_sample_index of 2 with one sample supplied up front gives 2, and 0 with no
// samples gives 0, in which case write_properties makes no sample group.
uint32_t reserved_sample_count(const Writer_Property& property) {
    return std::max<uint32_t>(property.next_sample_index, uint32_t(property.samples.size()));
}

// ---- low-level steps ----

bool write_at(Writer* w, const void* data, uint64_t length, uint64_t offset) {
    // Every step fails here when there is no callback, and that includes a default-constructed
    // Writer.
    if (w->target.write_at == nullptr) return false;
    // Targets treat a write that moves nothing as a failure.
    if (length == 0) return true;
    // Null data means zeros, written from a static 4096-byte block, so reserving a large group
    // takes one callback call per 4096 bytes.
    if (data != nullptr) {
        if (!w->target.write_at(w->target.user, {static_cast<const uint8_t*>(data), length}, offset))
            return false;
    } else {
        static const uint8_t zeros[4096] = {};
        for (uint64_t done = 0; done < length;) {
            uint64_t n = std::min<uint64_t>(sizeof(zeros), length - done);
            if (!w->target.write_at(w->target.user, {zeros, n}, offset + done)) return false;
            done += n;
        }
    }
    // Patching a slot behind the end leaves current_offset unchanged; a write that ends past it
    // moves it to the write's end.
    w->current_offset = std::max(w->current_offset, offset + length);
    return true;
}

// Aligns, then writes the count and count zeroed slots for callers to fill later through
// slot_offset. A count of zero or less writes nothing and yields offset 0, which
// writer_write_sample treats as having no group.
bool write_group(Writer* w, int64_t count, uint64_t* out_offset) {
    *out_offset = 0;
    if (count <= 0) return true;
    if (!align(w)) return false;
    uint64_t start = w->current_offset;
    if (!append_value(w, uint64_t(count)) || !append(w, nullptr, uint64_t(count) * 8)) return false;
    *out_offset = start;
    return true;
}

// Opens a block with an aligned size placeholder. Its position lives in the two section fields, so
// only one block can be open at a time, and end_data must run before the next begin_data.
bool begin_data(Writer* w) {
    if (!align(w)) return false;
    uint64_t start = w->current_offset;
    if (!append_value(w, uint64_t(0))) return false;
    w->section_length_offset = start;
    w->section_after_length_offset = start + 8;
    return true;
}

// The size excludes its own 8 bytes; for example, a placeholder at 256 with current_offset 296
// writes 32 at 256 and gives the reference 256 | data_reference_bit.
bool end_data(Writer* w, uint64_t* out_reference) {
    uint64_t start = w->section_length_offset;
    uint64_t after = w->section_after_length_offset;
    w->section_length_offset = 0;
    w->section_after_length_offset = 0;
    if (w->current_offset == after) {
        // Nothing was written: take the placeholder back; the next block overwrites it.
        w->current_offset = start;
        *out_reference = data_reference_bit;
        return true;
    }
    *out_reference = start | data_reference_bit;
    return write_value(w, uint64_t(w->current_offset - after), start);
}

// The block is left unpadded after the value, and the next align pads it.
bool write_u32_data(Writer* w, uint32_t value, uint64_t* out_reference) {
    if (!align(w)) return false;
    uint64_t start = w->current_offset;
    if (!append_value(w, uint64_t(4)) || !append_value(w, value)) return false;
    *out_reference = start | data_reference_bit;
    return true;
}

bool write_metadata_data(Writer* w, std::span<const Writer_Metadata_Entry> metadata,
                         uint64_t* out_reference) {
    std::string text = serialize_metadata(metadata);
    return begin_data(w) && append(w, text.data(), text.size()) && end_data(w, out_reference);
}

bool write_sample_key(Writer* w, std::span<const uint8_t> bytes) { return append_digest(w, bytes); }

// The group has one slot per property plus a final slot for a single block holding all their
// headers. That block is written before any child's group. An empty list still makes a one-slot
// group whose headers block is taken back, leaving a bit-only reference.
bool write_properties(Writer* w, std::span<Writer_Property* const> properties,
                      uint64_t* out_offset) {
    const uint64_t count = properties.size();
    uint64_t group = 0;
    if (!write_group(w, int64_t(count + 1), &group)) return false;

    std::vector<uint8_t> headers;
    for (const Writer_Property* p : properties) buffer_property_header(headers, *p);
    uint64_t headers_reference = 0;
    if (!begin_data(w) || !append(w, headers.data(), headers.size()) ||
        !end_data(w, &headers_reference) ||
        !write_value(w, headers_reference, slot_offset(group, count)))
        return false;

    for (uint64_t i = 0; i < count; ++i) {
        Writer_Property* p = properties[i];
        uint64_t reference = 0;
        if (p->type == Property_Type::Compound) {
            if (!write_properties(w, p->properties, &reference)) return false;
        } else {
            uint32_t samples = reserved_sample_count(*p);
            // Scalars use one slot per sample; arrays use two per sample, data then dimensions.
            int64_t slots = p->type == Property_Type::Array ? 2 * int64_t(samples) : samples;
            // With no reserved samples, no group is written and group_offset stays 0, so the
            // property's slot holds 0 and writer_write_sample refuses it later.
            if (!write_group(w, slots, &p->group_offset)) return false;
            // One flag per reserved sample, with any earlier flags cleared.
            p->written.assign(samples, false);
            // Up-front samples go through the same path as later ones and mark their indices as
            // written; higher reserved indices are left for writer_write_sample.
            for (uint32_t s = 0; s < p->samples.size(); ++s)
                if (!writer_write_sample(w, p, p->samples[s], s)) return false;
            reference = p->group_offset;
        }
        if (!write_value(w, reference, slot_offset(group, i))) return false;
    }
    *out_offset = group;
    return true;
}

// ---- building an archive ----

bool writer_init(Writer* w, Write_Target target, double frame_rate, uint32_t sample_count) {
    // The negated comparison also rejects NaN, and it returns before anything is stored or
    // written.
    if (!(frame_rate > 0)) return false;
    w->target = target;
    w->object_header_buffer.reserve(initial_header_buffer_capacity);
    w->frame_rate = frame_rate;
    w->time_per_frame = 1.0 / frame_rate;

    // "Ogawa", then byte 5 left at 0x00 for writer_destroy to stamp, two further fixed bytes, and
    // 8 bytes that are patched next with the root group offset.
    const uint8_t header[16] = {'O', 'g', 'a', 'w', 'a', 0x00, 0x00, 0x01};
    if (!write_at(w, header, sizeof(header), 0)) return false;
    // The root group at 16 has 6 slots: 0 archive version, 1 library version, 2 top object, 3
    // archive metadata, 4 time samplings, 5 indexed metadata.
    if (!write_group(w, 6, &w->root_group_offset) ||
        !write_value(w, w->root_group_offset, 8))
        return false;
    const uint64_t root = w->root_group_offset;

    uint64_t reference = 0;
    if (!write_u32_data(w, archive_version, &reference) ||
        !write_value(w, reference, slot_offset(root, 0)))
        return false;
    if (!write_u32_data(w, library_version, &reference) ||
        !write_value(w, reference, slot_offset(root, 1)))
        return false;
    // The rate is printed with six decimals, so 29.97 becomes "29.970000".
    const Writer_Metadata_Entry archive_metadata[2] = {
        {"FramesPerTimeUnit", fmt::format("{:.6f}", frame_rate)},
        {"_ai_AlembicVersion", fmt::format("Alembic {}.{}.{}", 1, 7, 16)},
    };
    if (!write_metadata_data(w, archive_metadata, &reference) ||
        !write_value(w, reference, slot_offset(root, 3)))
        return false;
    // Slots 4 and 5 get bit-only empty references; write_time_samplings replaces slot 4, and slot
    // 2 stays 0 until writer_set_top_object.
    if (!write_value(w, data_reference_bit, slot_offset(root, 4)) ||
        !write_value(w, data_reference_bit, slot_offset(root, 5)) ||
        !write_value(w, uint64_t(0), slot_offset(root, 2)))
        return false;
    return write_time_samplings(w, sample_count);
}

// w->objects owns the object, so the returned pointer stays valid until writer_destroy resets w;
// the metadata is copied, and nothing is written to the file.
Writer_Object* writer_add_obj(Writer* w, std::string_view name,
                              std::span<const Writer_Metadata_Entry> metadata) {
    auto object = std::make_unique<Writer_Object>();
    object->writer = w;
    object->name = name;
    object->metadata.assign(metadata.begin(), metadata.end());
    w->objects.push_back(std::move(object));
    return w->objects.back().get();
}

// The sample bytes are copied, so the description's spans need to last only for this call;
// group_offset and written stay unset until write_properties.
Writer_Property* writer_add_prop(Writer* w, const Writer_Property_Description& d) {
    auto property = std::make_unique<Writer_Property>();
    property->writer = w;
    property->name = d.name;
    property->type = d.type;
    property->data_type = d.data_type;
    property->metadata.assign(d.metadata.begin(), d.metadata.end());
    property->time_sampling_index = d.time_sampling_index;
    property->next_sample_index = d.next_sample_index;
    for (std::span<const uint8_t> sample : d.samples)
        property->samples.emplace_back(sample.begin(), sample.end());
    w->properties.push_back(std::move(property));
    return w->properties.back().get();
}

// Appends in call order, and that order becomes the order of the slots when the object is written.
void writer_obj_add_child(Writer_Object* parent, Writer_Object* child) {
    parent->children.push_back(child);
}

void writer_obj_add_prop(Writer_Object* object, Writer_Property* property) {
    object->properties.push_back(property);
}

void writer_prop_add_prop(Writer_Property* compound, Writer_Property* property) {
    compound->properties.push_back(property);
}

// The group has child_count + 2 slots: slot 0 for properties, slots 1 to n for children, and the
// last for the headers block. The order is headers block, then properties, then each child
// depth-first.
bool write_object_headers(Writer* w, Writer_Object* object, uint64_t* out_offset) {
    const uint64_t child_count = object->children.size();
    uint64_t group = 0;
    if (!write_group(w, int64_t(child_count + 2), &group)) return false;

    // The block's digest covers its own size field, so the buffer starts with it.
    std::vector<uint8_t>& buffer = w->object_header_buffer;
    // The leading 8 zero bytes stand for the size field; they are filled in below so the digest
    // covers them, but they are not appended, because begin_data writes the real field.
    buffer.assign(8, 0);
    for (const Writer_Object* child : object->children) buffer_object_header(buffer, *child);
    // Header bytes (buffer.size() - 8) plus two 16-byte digests equal buffer.size() + 24; with no
    // children that is 8 + 24 = 32, the same value end_data writes.
    uint64_t size_field = buffer.size() + 24;
    std::memcpy(buffer.data(), &size_field, 8);

    static const uint8_t zero_bytes[16] = {};
    uint64_t headers_reference = 0;
    // The shared buffer is fully appended here, before the recursive calls below reuse it.
    if (!begin_data(w) || !append(w, buffer.data() + 8, buffer.size() - 8) ||
        !append_digest(w, buffer) || !append_digest(w, zero_bytes) ||
        !end_data(w, &headers_reference) ||
        !write_value(w, headers_reference, slot_offset(group, child_count + 1)))
        return false;

    uint64_t properties_group = 0;
    if (!write_properties(w, object->properties, &properties_group) ||
        !write_value(w, properties_group, slot_offset(group, 0)))
        return false;

    for (uint64_t i = 0; i < child_count; ++i) {
        uint64_t child_group = 0;
        if (!write_object_headers(w, object->children[i], &child_group) ||
            !write_value(w, child_group, slot_offset(group, i + 1)))
            return false;
    }
    *out_offset = group;
    return true;
}

// Takes the group offset that write_object_headers returned; until this runs, root slot 2 holds 0.
bool writer_set_top_object(Writer* w, uint64_t top_group_offset) {
    return write_value(w, top_group_offset, slot_offset(w->root_group_offset, 2));
}

bool writer_write_sample(Writer* w, Writer_Property* p, std::span<const uint8_t> data,
                         uint32_t index) {
    // `written` has one entry per slot reserved when the property was written.
    if (p->type == Property_Type::Compound || p->group_offset == 0 || index >= p->written.size())
        return false;
    // Arrays need a nonzero element size to count their elements; scalars skip this check.
    uint64_t element = element_size(p->data_type);
    if (p->type == Property_Type::Array && element == 0) return false;

    uint64_t reference = 0;
    // The block is a 16-byte key of the bytes followed by the bytes; for empty data the key alone
    // keeps the block from being taken back, with a size of 16.
    if (!begin_data(w) || !write_sample_key(w, data) || !append(w, data.data(), data.size()) ||
        !end_data(w, &reference))
        return false;
    // Each call appends new blocks, so writing an index again repoints its slots and leaves the
    // old blocks in the file.
    if (p->type == Property_Type::Scalar) {
        if (!write_value(w, reference, slot_offset(p->group_offset, index))) return false;
    } else {
        if (!write_value(w, reference, slot_offset(p->group_offset, 2 * uint64_t(index)))) return false;
        // Division truncates: 12 bytes of 4-byte elements gives 3, and a trailing partial element
        // is not counted.
        uint64_t element_count = data.size() / element;
        uint64_t dims_reference = 0;
        if (!begin_data(w) || !append_value(w, element_count) || !end_data(w, &dims_reference) ||
            !write_value(w, dims_reference, slot_offset(p->group_offset, 2 * uint64_t(index) + 1)))
            return false;
    }
    // Set only after every write has succeeded; on failure the flag stays false even if some
    // blocks already reached the file.
    p->written[index] = true;
    return true;
}

// Reserved indices with no sample yet, in ascending order; the result is empty until
// write_properties sizes written.
std::vector<uint32_t> unwritten_samples(const Writer_Property& p) {
    std::vector<uint32_t> missing;
    for (uint32_t i = 0; i < p.written.size(); ++i)
        if (!p.written[i]) missing.push_back(i);
    return missing;
}

// Stamps byte 5 with 0xFF without checking whether that write succeeds, then resets the whole
// Writer, which frees every object and property and leaves pointers from writer_add_obj and
// writer_add_prop dangling.
void writer_destroy(Writer* w) {
    if (w->target.write_at != nullptr) {
        const uint8_t frozen = 0xFF;
        w->target.write_at(w->target.user, {&frozen, 1}, 5);
    }
    *w = Writer{};
}

}  // namespace alembic
