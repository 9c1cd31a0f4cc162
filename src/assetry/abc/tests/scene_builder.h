/*
 * Lays out a Test_Object tree as an Ogawa archive through one Ogawa_Builder, working bottom-up.
 * Each object, compound and property first writes its children: hashed sample blocks, nested
 * groups and a header data block. It then writes a group listing their offsets, so every group
 * points only at bytes already written. build stores the time-sampling table first, then the
 * object tree, and passes the top group and the table offset to finish. The bytes live in the
 * Scene_Builder's own builder, so a second build on the same instance writes after the first.
 */
#pragma once
// Describes an archive as a tree of objects and properties and lays it out with the
// Ogawa builder: for scene cases that need what our writer never writes (constant
// properties, time samplings of our choosing, damaged geometry).

#include <string>
#include <vector>

#include "assetry/abc/alembic.h"
#include "assetry/abc/spooky_hash.h"
#include "ogawa_builder.h"

namespace alembic_test {

// A compound uses only name, metadata and properties. A scalar or array also uses data_type,
// time_sampling and samples, each sample being that sample's raw bytes.
struct Test_Property {
    std::string name{};
    alembic::Property_Type type = alembic::Property_Type::Compound;
    alembic::Data_Type data_type{};
    std::string metadata{};
    // Index into the samplings passed to build; 0 is the first entry.
    uint32_t time_sampling = 0;
    bool constant = false;  // stores the first sample only, every sample reads it
    std::vector<std::vector<uint8_t>> samples{};
    std::vector<Test_Property> properties{};  // of a compound
};

struct Test_Object {
    std::string name{};
    std::string metadata{};
    std::vector<Test_Property> properties{};
    std::vector<Test_Object> children{};
};

// One entry of the table build writes: max_samples, time_per_cycle, the count of times, then the
// times.
struct Test_Time_Sampling {
    uint32_t max_samples = 1;
    double time_per_cycle = 1;
    std::vector<double> times{};
};

// Copies the elements as raw host-order bytes, e.g. values<float>({0, 1}) gives 8 bytes. The empty
// check keeps memcpy from running on an empty list.
template <typename T>
std::vector<uint8_t> values(std::initializer_list<T> list) {
    std::vector<uint8_t> bytes(list.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), std::data(list), bytes.size());
    return bytes;
}

class Scene_Builder {
public:
    std::vector<uint8_t> build(const Test_Object& top, const std::vector<Test_Time_Sampling>& samplings) {
        Byte_List times;
        for (const Test_Time_Sampling& s : samplings) {
            times.add(s.max_samples).add(s.time_per_cycle).add(uint32_t(s.times.size()));
            for (double t : s.times) times.add(t);
        }
        uint64_t samplings_ref = b_.data(times.bytes);
        b_.finish(object(top), samplings_ref);
        return b_.bytes;
    }

private:
    // Each sample is stored behind a 16-byte key: the two 64-bit halves of its SpookyHash with
    // both seeds 0.
    uint64_t sample_block(const std::vector<uint8_t>& data) {
        std::array<uint64_t, 2> key = alembic::spooky_hash128(data, 0, 0);
        Byte_List block;
        block.add(key);
        block.bytes.insert(block.bytes.end(), data.begin(), data.end());
        return b_.data(block.bytes);
    }

    uint64_t property_group(const Test_Property& p) {
        if (p.type == alembic::Property_Type::Compound) return compound(p.properties);
        std::vector<uint64_t> slots;
        // A constant property stores at most its first sample, while its header still counts every
        // sample. With no samples, slots stays empty and group returns 0.
        size_t stored = p.constant ? std::min<size_t>(1, p.samples.size()) : p.samples.size();
        for (size_t s = 0; s < stored; ++s) {
            slots.push_back(sample_block(p.samples[s]));
            // Arrays take two slots per sample: the data block, then a slot holding
            // data_reference_bit.
            if (p.type == alembic::Property_Type::Array) slots.push_back(alembic::data_reference_bit);
        }
        return group(slots);
    }

    uint64_t compound(const std::vector<Test_Property>& properties) {
        std::vector<uint64_t> slots;
        Byte_List headers;
        for (const Test_Property& p : properties) {
            // Children are written before this group so their offsets can be listed; the header
            // block is the last slot.
            slots.push_back(property_group(p));
            uint32_t info = uint32_t(p.type) | (2u << 2) | (0xFFu << 20);
            if (p.type != alembic::Property_Type::Compound) {
                // Scalars and arrays add the POD at bit 4, bit 8, the extent at bit 12 and, when
                // constant, bit 11.
                info |= uint32_t(p.data_type.pod) << 4 | 1u << 8 | uint32_t(p.data_type.extent) << 12;
                if (p.constant) info |= 1u << 11;
            }
            headers.add(info);
            // Only scalars and arrays carry a sample count and a time-sampling index after the
            // packed word.
            if (p.type != alembic::Property_Type::Compound)
                headers.add(uint32_t(p.samples.size())).add(p.time_sampling);
            headers.add(uint32_t(p.name.size())).text(p.name).add(uint32_t(p.metadata.size())).text(p.metadata);
        }
        slots.push_back(b_.data(headers.bytes));
        return group(slots);
    }

    uint64_t object(const Test_Object& o) {
        // Slot 0 is the object's own property compound, then one slot per child, then the
        // child-header block.
        std::vector<uint64_t> slots{compound(o.properties)};
        Byte_List headers;
        for (const Test_Object& child : o.children) {
            slots.push_back(object(child));
            headers.add(uint32_t(child.name.size())).text(child.name).add(uint8_t(0xFF));
            headers.add(uint32_t(child.metadata.size())).text(child.metadata);
        }
        headers.text(std::string(32, '\0'));
        slots.push_back(b_.data(headers.bytes));
        return group(slots);
    }

    // Writes an aligned list (count, then each child offset) and returns its start; an empty list
    // writes nothing and returns 0.
    uint64_t group(const std::vector<uint64_t>& children) {
        if (children.empty()) return 0;
        b_.align();
        uint64_t at = b_.bytes.size();
        b_.put(uint64_t(children.size()));
        for (uint64_t c : children) b_.put(c);
        return at;
    }

    Ogawa_Builder b_;
};

}  // namespace alembic_test
