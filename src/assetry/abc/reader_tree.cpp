/*
 * Builds the archive's tree of objects and properties by walking Ogawa groups, starting from the
 * group of child references the caller hands in. read_object_data places each object in the arena
 * and parses the headers block at the end of its group. It then reads the properties compound from
 * slot 0 and recurses into each child group. read_compound_property_data parses the packed
 * property headers, then read_property_data resolves each property's group and passes it to the
 * compound, scalar or array reader; the compound reader recurses for nested compounds. Every step
 * shares two arena counters: records_left caps how many objects, properties and samples may be
 * made, and nesting_left caps how deep the recursion may go.
 */
#include "assetry/abc/reader_tree.h"

#include <fmt/format.h>

#include <algorithm>

#include "assetry/abc/reader_checks.h"

namespace alembic {

namespace {

// A reference with data_reference_bit set is treated as a data block; one without it is treated as
// a group.
bool is_data_reference(uint64_t reference) { return (reference & data_reference_bit) != 0; }

// Takes `count` records from the file's allowance.
Error spend_records(Archive* archive, uint64_t count) {
    // Spending is all or nothing: with 3 left, a request for 5 fails and all 3 remain.
    uint64_t& left = archive->arena->records_left;
    if (count > left)
        return corrupted("archive makes more objects, properties and samples than its size allows");
    left -= count;
    return Error::None;
}

// Holds one level of nesting for the lifetime of the guard.
class Nesting {
public:
    // Binds to the arena's counter by reference, so every live guard on the call stack draws from
    // one allowance. The destructor gives the level back only if enter succeeded, so the counter
    // tracks current depth rather than total calls, and a reference cycle runs it down to zero.
    explicit Nesting(Archive* archive) : left_(archive->arena->nesting_left) {}
    ~Nesting() {
        if (entered_) ++left_;
    }
    Error enter() {
        if (left_ == 0) return corrupted("objects or properties nest too deep (or in a cycle)");
        --left_;
        entered_ = true;
        return Error::None;
    }

private:
    uint32_t& left_;
    bool entered_ = false;
};

// An index past the end yields null, which each caller reports as corruption instead of
// dereferencing.
const Archive_Metadata* metadata_at(const Archive* archive, uint64_t index) {
    return index < archive->indexed_metadata.size() ? archive->indexed_metadata[index] : nullptr;
}

// ---- objects ----

Error read_object_headers(Archive* archive, std::span<const uint8_t> bytes, Object* object) {
    // Each header is a 4-byte name length, the name, and a 1-byte metadata index; 0xFF means the
    // metadata follows inline as a 4-byte length and text, parsed into a map the arena owns.
    // Headers are read until the block ends, so a partial trailing header fails.
    Byte_Cursor cursor{bytes};
    while (!cursor.at_end()) {
        Object_Header header;
        uint64_t name_length = 0, index = 0;
        if (!cursor.read_uint(4, &name_length) || !cursor.take_text(name_length, &header.name) ||
            !cursor.read_uint(1, &index))
            return corrupted(fmt::format("object header {} runs past its block", object->children.size()));
        if (index == 0xFF) {
            uint64_t metadata_length = 0;
            std::string_view text;
            if (!cursor.read_uint(4, &metadata_length) || !cursor.take_text(metadata_length, &text))
                return corrupted(fmt::format("metadata of object '{}' runs past its block", header.name));
            header.metadata = deserialize_metadata(archive->arena.get(), text);
        } else {
            header.metadata = metadata_at(archive, index);
            if (header.metadata == nullptr)
                return corrupted(fmt::format("object '{}' names metadata {} of {}", header.name, index,
                                             archive->indexed_metadata.size()));
        }
        object->children.push_back(header);
    }
    object->child_map.reserve(2 * object->children.size());
    // When names repeat, insert_or_assign keeps the later index, so a lookup by name finds the
    // last header with that name.
    for (size_t i = 0; i < object->children.size(); ++i)
        object->child_map.insert_or_assign(object->children[i].name, i);
    return Error::None;
}

// ---- properties ----

uint32_t width_of(uint32_t info) {
    // Bits 2–3 of the header word give the width of every variable field that follows: codes 0, 1
    // and 2 mean 1, 2 or 4 bytes, and code 3 yields 0, which the caller rejects.
    switch ((info >> 2) & 3) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return 0;
    }
}

// Parses packed property headers until the block ends, charging one record for each and appending
// one Property per header; each data variant stays monostate for read_property_data to fill.
Error read_property_headers(Archive* archive, std::span<const uint8_t> bytes,
                            std::vector<Property>* out) {
    Byte_Cursor cursor{bytes};
    while (!cursor.at_end()) {
        const size_t number = out->size();
        uint64_t info = 0;
        if (!cursor.read_uint(4, &info))
            return corrupted(fmt::format("property header {} is cut short", number));
        const uint32_t width = width_of(uint32_t(info));
        if (width == 0)
            return corrupted(fmt::format("property header {} has no valid size width", number));
        // A field that does not fit reads as 0 and consumes nothing.
        auto field = [&cursor, width]() {
            uint64_t v = 0;
            cursor.read_uint(width, &v);
            return uint32_t(v);
        };

        Property property;
        Property_Header& h = property.header;
        Property_Features& f = property.features;
        // Kinds 2 and 3 both read as Array; since bit 0 also sets is_scalar_like, kind 3 is an
        // array flagged scalar-like.
        const uint32_t kind = info & 3;
        h.type = kind == 0 ? Property_Type::Compound
                           : kind == 1 ? Property_Type::Scalar : Property_Type::Array;
        if (h.type != Property_Type::Compound) {
            // A low byte above 0xDF means bits 4–7 hold 14 or 15, and such data types are refused.
            if ((info & 0xFF) > 0xDF)
                return corrupted(fmt::format("property header {} has data type {}", number,
                                             (info >> 4) & 0xF));
            h.data_type = {Plain_Old_Data_Type((info >> 4) & 0xF), uint8_t((info >> 12) & 0xFF)};
            f.is_homogenous = (info >> 10) & 1;
            f.is_scalar_like = info & 1;
            f.next_sample_index = field();
            // Bit 9 stores both changed indices. Otherwise bit 11 marks a constant property (0 and
            // 0), and with neither bit the samples change at every index from 1 to
            // next_sample_index - 1; for example, 5 samples give first 1 and last 4.
            if ((info >> 9) & 1) {
                f.first_changed_index = field();
                f.last_changed_index = field();
            } else if ((info >> 11) & 1) {
                f.first_changed_index = 0;
                f.last_changed_index = 0;
            } else {
                f.first_changed_index = 1;
                f.last_changed_index = f.next_sample_index - 1;
            }
            // Bit 8 means a time sampling index is stored; otherwise index 0 is used. An index
            // beyond time_samplings leaves the pointer null instead of failing.
            f.time_sampling_index = (info >> 8) & 1 ? field() : 0;
            if (f.time_sampling_index < archive->time_samplings.size())
                h.time_sampling = &archive->time_samplings[f.time_sampling_index];
        }

        // Compounds have no fields before the name, so for them the name length is the first field
        // read.
        uint32_t name_length = field();
        if (!cursor.take_text(name_length, &h.name))
            return corrupted(fmt::format("name of property {} runs past its block", number));
        // Bits 20–27 carry the metadata index, and 0xFF means inline metadata follows the name, as
        // in object headers.
        const uint32_t metadata_index = (info >> 20) & 0xFF;
        if (metadata_index == 0xFF) {
            uint32_t metadata_length = field();
            std::string_view text;
            if (!cursor.take_text(metadata_length, &text))
                return corrupted(fmt::format("metadata of property '{}' runs past its block", h.name));
            h.metadata = deserialize_metadata(archive->arena.get(), text);
        } else {
            h.metadata = metadata_at(archive, metadata_index);
            if (h.metadata == nullptr)
                return corrupted(fmt::format("property '{}' names metadata {} of {}", h.name,
                                             metadata_index, archive->indexed_metadata.size()));
        }
        // The record is charged before the push, so a file listing more properties than its
        // allowance stops here.
        if (Error e = spend_records(archive, 1); e != Error::None) return e;
        out->push_back(property);
    }
    return Error::None;
}

// Group position of sample s: constant runs share the first stored sample.
uint64_t sample_slot(const Property_Features& f, uint64_t s) {
    // With first 1 and last 4, s 0 reads slot 0, s 3 reads slot 3 and s 7 is clamped to slot 4;
    // with first 2, s 1 still reads slot 0. First and last both 0 send every sample to slot 0.
    const uint64_t first = f.first_changed_index, last = f.last_changed_index;
    if (s < first || (first == 0 && last == 0)) return 0;
    return std::min(s, last) + 1 - first;
}

// A sample's data and dimensions are data blocks (the empty one included); a slot
// holding a group reference, most often the 0 of a slot never written, has no sample.
Error check_sample_reference(const Property& property, uint64_t s, uint64_t reference) {
    if (is_data_reference(reference)) return Error::None;
    return corrupted(fmt::format("sample {} of '{}' has no data block (slot holds {})", s,
                                 property.header.name, reference));
}

// The key and bytes of one sample block; an empty block is a sample with a zero key.
Error read_sample_block(const Archive* archive, uint64_t reference, const Property& property,
                        uint64_t s, Sample_Key* key, std::span<const uint8_t>* data) {
    if (Error e = check_sample_reference(property, s, reference); e != Error::None) return e;
    std::span<const uint8_t> block;
    if (Error e = get_data_from_offset(archive->data, reference, &block); e != Error::None) return e;
    // num_bytes is set to 16 even for an empty block, whose digest keeps its initial value and
    // whose data stays empty.
    key->num_bytes = 16;
    if (block.empty()) return Error::None;
    if (block.size() < 16)
        return corrupted(fmt::format("sample {} of '{}' is shorter than its 16-byte key", s,
                                     property.header.name));
    // The first 16 bytes become the key's digest, and only the bytes after them are sample data.
    std::memcpy(key->digest, block.data(), 16);
    *data = block.subspan(16);
    return Error::None;
}

// Callers pass the highest slot they will read, so one check covers every slot used for the
// sample.
Error check_sample_slot(const Property& property, uint64_t s, uint64_t slot, U64_List group) {
    if (slot < group.size()) return Error::None;
    return corrupted(fmt::format("sample {} of '{}' needs group child {} of {}", s,
                                 property.header.name, slot, group.size()));
}

Error read_scalar_property_data(Archive* archive, const Property& property, U64_List group,
                                Scalar_Property_Data* out) {
    const Property_Features& f = property.features;
    out->header = &property;
    out->num_samples = f.next_sample_index;
    out->is_constant = f.first_changed_index == 0;
    // num_samples and is_constant are set before this return, so a property with an empty group
    // still reports its sample count but has no samples.
    if (group.empty()) return Error::None;
    // Every sample charges a record, including samples that share a slot, so a long constant run
    // still counts toward the allowance.
    if (Error e = spend_records(archive, f.next_sample_index); e != Error::None) return e;

    const uint64_t element = element_size(property.header.data_type);
    out->samples.reserve(f.next_sample_index);
    for (uint64_t s = 0; s < f.next_sample_index; ++s) {
        uint64_t slot = sample_slot(f, s);
        if (Error e = check_sample_slot(property, s, slot, group); e != Error::None) return e;
        Scalar_Sample& sample = out->samples.emplace_back();
        if (Error e = read_sample_block(archive, group[slot], property, s, &sample.key, &sample.data);
            e != Error::None)
            return e;
        // A fixed-size type (element non-zero) needs each non-empty sample to hold exactly one
        // element; variable-sized types and empty samples are not size-checked.
        if (element != 0 && !sample.data.empty() && sample.data.size() != element)
            return corrupted(fmt::format("sample {} of '{}' holds {} bytes, its type {} bytes", s,
                                         property.header.name, sample.data.size(), element));
    }
    return Error::None;
}

// Bytes that `dims` elements of `element` bytes take; false on overflow.
bool dims_bytes(U64_List dims, uint64_t element, uint64_t* out) {
    // The product starts from the element size, so a list with no dimensions gives one element's
    // bytes; for example, dims {3, 4} with 4-byte elements give 48.
    uint64_t total = element;
    for (uint64_t i = 0; i < dims.size(); ++i)
        if (__builtin_mul_overflow(total, dims[i], &total)) return false;
    *out = total;
    return true;
}

Error read_array_property_data(Archive* archive, const Property& property, U64_List group,
                               Array_Property_Data* out) {
    const Property_Features& f = property.features;
    out->header = &property;
    out->num_samples = f.next_sample_index;
    out->is_constant = f.first_changed_index == 0;
    // There is no early return for an empty group here, so an array with samples and an empty
    // group fails the slot check below.
    if (Error e = spend_records(archive, f.next_sample_index); e != Error::None) return e;

    const uint64_t element = element_size(property.header.data_type);
    const std::string_view name = property.header.name;
    out->samples.reserve(f.next_sample_index);
    for (uint64_t s = 0; s < f.next_sample_index; ++s) {
        uint64_t slot = sample_slot(f, s);
        // Arrays use two slots per stored sample, with data at 2*slot and dimensions at 2*slot+1,
        // so stored slot 2 reads group children 4 and 5.
        if (Error e = check_sample_slot(property, s, 2 * slot + 1, group); e != Error::None) return e;
        Array_Sample& sample = out->samples.emplace_back();
        if (Error e = read_sample_block(archive, group[2 * slot], property, s, &sample.key, &sample.data);
            e != Error::None)
            return e;
        std::span<const uint8_t> dims_block;
        if (Error e = check_sample_reference(property, s, group[2 * slot + 1]); e != Error::None)
            return e;
        if (Error e = get_data_from_offset(archive->data, group[2 * slot + 1], &dims_block);
            e != Error::None)
            return e;

        if (element == 0) {
            // Variable-sized values: the element count is not known from sizes.
            sample.dims = {reinterpret_cast<const uint8_t*>(&archive->arena->dims.emplace_back(0)), 1};
            continue;
        }
        if (sample.data.size() % element != 0)
            return corrupted(fmt::format("sample {} of '{}' holds {} bytes, not whole {}-byte elements",
                                         s, name, sample.data.size(), element));
        if (dims_block.empty()) {
            // Without stored dimensions the sample is one-dimensional: for example, 24 bytes of
            // 12-byte elements give dims {2}.
            uint64_t count = sample.data.size() / element;
            sample.dims = {reinterpret_cast<const uint8_t*>(&archive->arena->dims.emplace_back(count)), 1};
            continue;
        }
        if (dims_block.size() % 8 != 0)
            return corrupted(fmt::format("dimensions of sample {} of '{}' take {} bytes, not whole u64s",
                                         s, name, dims_block.size()));
        // Stored dimensions times the element size must equal the data size exactly, and an
        // overflowing product counts as a mismatch.
        sample.dims = {dims_block.data(), dims_block.size() / 8};
        uint64_t expected = 0;
        if (!dims_bytes(sample.dims, element, &expected) || expected != sample.data.size())
            return corrupted(fmt::format("dimensions of sample {} of '{}' do not match its {} bytes", s,
                                         name, sample.data.size()));
    }
    return Error::None;
}

Error read_property_data(Archive* archive, Compound_Property_Data* compound) {
    // Property i's group is child i of the compound's group, so the trailing headers block is
    // never read as a property. The vector is complete before this loop, so the &property each
    // reader keeps is not moved by any later growth here.
    for (size_t i = 0; i < compound->properties.size(); ++i) {
        Property& property = compound->properties[i];
        U64_List group;
        Error e = get_group_from_offset(archive->data, compound->group.children[i], &group);
        if (e != Error::None) return e;
        switch (property.header.type) {
        case Property_Type::Compound:
            // Nested compounds recurse through read_compound_property_data, which takes a nesting
            // level for each one that has headers.
            e = read_compound_property_data(archive, group,
                                            &property.data.emplace<Compound_Property_Data>());
            break;
        case Property_Type::Scalar:
            e = read_scalar_property_data(archive, property, group,
                                          &property.data.emplace<Scalar_Property_Data>());
            break;
        case Property_Type::Array:
            e = read_array_property_data(archive, property, group,
                                         &property.data.emplace<Array_Property_Data>());
            break;
        }
        if (e != Error::None) return e;
    }
    return Error::None;
}

}  // namespace

// out is reset first, so a compound with no children, or whose last child is not a data block,
// reads as having no properties and returns before taking a nesting level.
Error read_compound_property_data(Archive* archive, U64_List children, Compound_Property_Data* out) {
    *out = Compound_Property_Data{};
    out->group.children = children;
    if (children.empty() || !is_data_reference(children.back())) return Error::None;

    Nesting nesting(archive);
    if (Error e = nesting.enter(); e != Error::None) return e;
    std::span<const uint8_t> block;
    if (Error e = get_data_from_offset(archive->data, children.back(), &block); e != Error::None)
        return e;
    if (Error e = read_property_headers(archive, block, &out->properties); e != Error::None) return e;
    // The last child holds the headers, so n children leave room for at most n - 1 property
    // groups; fewer properties than that are accepted.
    if (out->properties.size() > children.size() - 1)
        return corrupted(fmt::format("compound lists {} properties but its group holds {}",
                                     out->properties.size(), children.size() - 1));
    out->property_map.reserve(2 * out->properties.size());
    for (size_t i = 0; i < out->properties.size(); ++i)
        out->property_map.insert_or_assign(out->properties[i].header.name, i);
    return read_property_data(archive, out);
}

// *out is set only on success. The object goes into the arena deque, which keeps its address while
// recursion appends more objects, and object->children does not grow during the child loop, so
// each child's pointer is written in place.
Error read_object_data(Archive* archive, U64_List children, Object* parent, Object** out) {
    *out = nullptr;
    Nesting nesting(archive);
    if (Error e = nesting.enter(); e != Error::None) return e;
    if (Error e = spend_records(archive, 1); e != Error::None) return e;
    Object* object = &archive->arena->objects.emplace_back();
    object->parent = parent;
    object->group = children;

    if (!children.empty() && is_data_reference(children.back())) {
        std::span<const uint8_t> block;
        if (Error e = get_data_from_offset(archive->data, children.back(), &block); e != Error::None)
            return e;
        // The last 32 bytes are the block's digests.
        if (block.size() > 32) {
            // A block of 32 bytes or fewer has no header bytes, so the object gets no children.
            if (Error e = read_object_headers(archive, block.first(block.size() - 32), object);
                e != Error::None)
                return e;
        }
    }
    // Child i lives in group child [i + 1], before the headers block.
    if (!object->children.empty() && children.size() < object->children.size() + 2)
        return corrupted(fmt::format("object lists {} children but its group has {} slots",
                                     object->children.size(), children.size()));
    // With slot 0 for properties and the last slot for headers, 3 children need at least 5 slots.
    // Slot 0 is read as a properties compound only when it is a group reference; a data reference
    // there leaves the object without properties.
    if (!children.empty() && !is_data_reference(children[0])) {
        U64_List properties;
        if (Error e = get_group_from_offset(archive->data, children[0], &properties); e != Error::None)
            return e;
        if (Error e = read_compound_property_data(archive, properties, &object->properties);
            e != Error::None)
            return e;
    }
    for (size_t i = 0; i < object->children.size(); ++i) {
        U64_List child_group;
        if (Error e = get_group_from_offset(archive->data, children[i + 1], &child_group);
            e != Error::None)
            return e;
        // Each child takes its own nesting level and record, so both the tree's depth and its
        // object count stay within the arena's counters.
        if (Error e = read_object_data(archive, child_group, object, &object->children[i].object);
            e != Error::None)
            return e;
    }
    *out = object;
    return Error::None;
}

}  // namespace alembic
