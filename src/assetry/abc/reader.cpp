/*
 * Parses an Ogawa-layout Alembic archive held wholly in memory. The loader checks the magic and
 * the root group, then reads the archive and library versions from the root's data blocks. From
 * further blocks it reads the time samplings, the indexed metadata and the archive metadata.
 * Finally it hands the top group to read_object_data. Each reference read in this file passes
 * through get_group_from_offset or get_data_from_offset, which bound it by the buffer before
 * loading. The arena owns the metadata and is seeded with record and nesting budgets; failures
 * return an Error and print a one-line reason to stderr.
 */
#include "assetry/abc/reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdio>

#include "assetry/abc/load.h"
#include "assetry/abc/reader_checks.h"
#include "assetry/abc/reader_tree.h"

namespace alembic {

static_assert(std::endian::native == std::endian::little,
              "archive values are read from the buffer as they lie");

namespace {

// How many objects, properties and samples a file may make: a few per byte plus a
// floor. Constant properties legitimately repeat one stored sample many times, but a
// tiny or cyclic file must not be able to make the reader allocate without bound.
constexpr uint64_t records_per_file_byte = 16;
// For a 1000-byte file the budget is 2^20 + 16 × 1000 = 1,064,576 records.
constexpr uint64_t record_floor = uint64_t(1) << 20;
// Objects and compounds nested deeper than this (or in a cycle) end the load before
// the stack does.
constexpr uint32_t max_nesting = 256;

bool is_data_reference(uint64_t reference) { return (reference & data_reference_bit) != 0; }

}  // namespace

// Any value outside the enumeration gives "Unknown".
std::string_view error_name(Error error) {
    switch (error) {
    case Error::None: return "None";
    case Error::Invalid_File: return "Invalid_File";
    case Error::Unsupported_Format: return "Unsupported_Format";
    case Error::Invalid_Version: return "Invalid_Version";
    case Error::Corrupted_Data: return "Corrupted_Data";
    case Error::Invalid_Metadata: return "Invalid_Metadata";
    }
    return "Unknown";
}

// Prints only the base name of the source file, as in "reader.cpp:120: what: Corrupted_Data". It
// returns Corrupted_Data, so callers can return its result directly.
Error corrupted(std::string_view what, const std::source_location& location) {
    std::string_view file = location.file_name();
    if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    fmt::print(stderr, "{}:{}: {}: Corrupted_Data\n", file, location.line(), what);
    return Error::Corrupted_Data;
}

// ---- references ----

Error get_group_from_offset(std::span<const uint8_t> data, uint64_t reference, U64_List* out) {
    *out = {};
    // Reference 0 is the empty group: an empty list, not an error.
    if (reference == 0) return Error::None;
    const uint64_t length = data.size();
    // The length < 8 test keeps length − 8 from wrapping, and the reference must leave 8 bytes for
    // the child count.
    if (length < 8 || reference > length - 8)
        return corrupted(fmt::format("group at {} lies past the end of the file ({} bytes)",
                                     reference, length));
    uint64_t count = load<uint64_t>(data.data() + reference);
    // Dividing the remaining bytes avoids overflow in count × 8. For a 100-byte file and reference
    // 50, at most (100 − 50 − 8) / 8 = 5 children fit.
    if (count > (length - reference - 8) / 8)
        return corrupted(fmt::format("group at {} lists {} children, past the end of the file",
                                     reference, count));
    *out = {data.data() + reference + 8, count};
    return Error::None;
}

Error get_data_from_offset(std::span<const uint8_t> data, uint64_t reference,
                           std::span<const uint8_t>* out) {
    *out = {};
    // With the data bit stripped, a reference of the bit alone becomes offset 0, the empty block.
    const uint64_t offset = reference & ~data_reference_bit;
    if (offset == 0) return Error::None;
    const uint64_t length = data.size();
    if (length < 8 || offset > length - 8)
        return corrupted(fmt::format("data block at {} lies past the end of the file ({} bytes)",
                                     offset, length));
    uint64_t size = load<uint64_t>(data.data() + offset);
    // Comparing against the bytes left after the size field, rather than adding offset + 8 + size,
    // cannot overflow.
    if (size > length - offset - 8)
        return corrupted(fmt::format("data block at {} of {} bytes runs past the end of the file",
                                     offset, size));
    *out = data.subspan(offset + 8, size);
    return Error::None;
}

// ---- metadata ----

Archive_Metadata* create_metadata(Archive_Arena* arena) { return &arena->metadata.emplace_back(); }

// Splits "k=v;k2=v2" on ';' and then at the first '='. A piece without '=' becomes a key with an
// empty value, and ";;" gives empty keys. Through try_emplace, the first of repeated keys wins.
Archive_Metadata* deserialize_metadata(Archive_Arena* arena, std::string_view text) {
    Archive_Metadata* metadata = create_metadata(arena);
    metadata->reserve(2 * std::count(text.begin(), text.end(), ';') + 2);
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t semicolon = rest.find(';');
        std::string_view piece = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        size_t equals = piece.find('=');
        std::string_view key = piece.substr(0, equals);
        std::string_view value = equals == std::string_view::npos ? std::string_view{}
                                                                  : piece.substr(equals + 1);
        metadata->try_emplace(key, value);
    }
    return metadata;
}

// Slot 0 is always an empty metadata, and entries from the block follow from slot 1. Each entry is
// a length byte and that many bytes of text. The first pass validates the whole block before any
// entry is parsed.
Error read_indexed_metadata(Archive_Arena* arena, std::span<const uint8_t> bytes,
                            std::vector<const Archive_Metadata*>* out) {
    out->clear();
    out->push_back(create_metadata(arena));
    for (uint64_t pos = 0; pos < bytes.size();) {
        uint64_t length = bytes[pos];
        // pos < size, so size − pos − 1 cannot wrap. For bytes {3, 'a', 'b'}, 3 > 3 − 0 − 1 = 2
        // and the block is rejected.
        if (length > bytes.size() - pos - 1) {
            fmt::print(stderr, "indexed metadata entry at {} runs past its block: Invalid_Metadata\n",
                       pos);
            return Error::Invalid_Metadata;
        }
        pos += 1 + length;
    }
    for (uint64_t pos = 0; pos < bytes.size();) {
        uint64_t length = bytes[pos];
        std::string_view text(reinterpret_cast<const char*>(bytes.data() + pos + 1), length);
        out->push_back(deserialize_metadata(arena, text));
        pos += 1 + length;
    }
    return Error::None;
}

// ---- time samplings ----

Error read_time_samples_and_max(std::span<const uint8_t> bytes,
                                std::vector<Time_Sampling>* out_time_samplings,
                                std::vector<int64_t>* out_max_samples) {
    out_time_samplings->clear();
    out_max_samples->clear();
    const uint8_t* p = bytes.data();
    // Each entry holds a u32 max sample at 0, an f64 time per cycle at 4, a u32 count at 12, then
    // count f64 times from 16. This pass checks every entry's bounds so the second pass needs no
    // checks.
    for (uint64_t pos = 0; pos < bytes.size();) {
        if (bytes.size() - pos < 16)
            return corrupted(fmt::format("time sampling at {} is cut short", pos));
        double time_per_cycle = load<double>(p + pos + 4);
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // rejected too.
        if (!(time_per_cycle >= 0 && time_per_cycle <= acyclic_time_per_cycle))
            return corrupted(fmt::format("time sampling at {} has time per cycle {}", pos,
                                         time_per_cycle));
        // Computed in 64 bits: a count of 2^32 − 1 needs about 32 GiB and cannot wrap.
        uint64_t entry = 16 + 8 * uint64_t(load<uint32_t>(p + pos + 12));
        if (entry > bytes.size() - pos)
            return corrupted(fmt::format("time sampling at {} lists more times than its block holds",
                                         pos));
        pos += entry;
    }
    for (uint64_t pos = 0; pos < bytes.size();) {
        uint32_t count = load<uint32_t>(p + pos + 12);
        double time_per_cycle = load<double>(p + pos + 4);
        out_max_samples->push_back(load<uint32_t>(p + pos));
        Time_Sampling& sampling = out_time_samplings->emplace_back();
        // The acyclic marker value replaces the per-cycle count with the acyclic constant;
        // otherwise the count of listed times is used.
        sampling.type.num_samples_per_cycle =
            time_per_cycle == acyclic_time_per_cycle ? acyclic_samples_per_cycle : count;
        sampling.type.time_per_cycle = time_per_cycle;
        sampling.sample_times.resize(count);
        if (count > 0) std::memcpy(sampling.sample_times.data(), p + pos + 16, 8 * uint64_t(count));
        pos += 16 + 8 * uint64_t(count);
    }
    return Error::None;
}

// ---- the archive ----

Error load_ogawa_archive_from_data(std::span<const uint8_t> data, Archive* out) {
    *out = Archive{};
    out->arena = std::make_unique<Archive_Arena>();
    // Set before any check, so every returned Archive, even a failed one, has an arena.
    out->arena->records_left = record_floor + records_per_file_byte * data.size();
    out->arena->nesting_left = max_nesting;

    // Anything shorter cannot hold the magic and the root reference read at offset 8.
    if (data.size() < 17) {
        fmt::print(stderr, "archive of {} bytes is too short: Invalid_File\n", data.size());
        return Error::Invalid_File;
    }
    if (std::memcmp(data.data(), "Ogawa", 5) != 0) {
        fmt::print(stderr, "archive does not start with \"Ogawa\": Unsupported_Format\n");
        return Error::Unsupported_Format;
    }
    uint64_t root_reference = load<uint64_t>(data.data() + 8);
    if (root_reference > data.size())
        return corrupted(fmt::format("root group at {} lies past the end of the file", root_reference));
    U64_List root;
    if (Error e = get_group_from_offset(data, root_reference, &root); e != Error::None) return e;

    // The version is read only when the root's first six children have the expected kinds: data,
    // data, group, data, data, data.
    if (root.size() > 5 && is_data_reference(root[0]) && is_data_reference(root[1]) &&
        !is_data_reference(root[2]) && is_data_reference(root[3]) && is_data_reference(root[4]) &&
        is_data_reference(root[5])) {
        std::span<const uint8_t> block;
        if (Error e = get_data_from_offset(data, root[0], &block); e != Error::None) return e;
        // A block of any size other than 4 leaves archive_version unchanged.
        if (block.size() == 4) out->archive_version = int32_t(load<uint32_t>(block.data()));
    }
    if (out->archive_version != 0) {
        fmt::print(stderr, "archive version {} is not 0: Invalid_Version\n", out->archive_version);
        return Error::Invalid_Version;
    }

    std::span<const uint8_t> block;
    if (Error e = get_data_from_offset(data, root[1], &block); e != Error::None) return e;
    // A missing or wrongly sized block gives 0, which the check below rejects.
    out->library_version = block.size() == 4 ? int32_t(load<uint32_t>(block.data())) : 0;
    if (out->library_version < 9999) {
        fmt::print(stderr, "library version {} is below 9999: Invalid_Version\n", out->library_version);
        return Error::Invalid_Version;
    }

    // The time samplings, the indexed metadata and the archive metadata are all read before the
    // object tree.
    if (Error e = get_data_from_offset(data, root[4], &block); e != Error::None) return e;
    if (Error e = read_time_samples_and_max(block, &out->time_samplings, &out->max_samples);
        e != Error::None)
        return e;
    if (Error e = get_data_from_offset(data, root[5], &block); e != Error::None) return e;
    if (Error e = read_indexed_metadata(out->arena.get(), block, &out->indexed_metadata);
        e != Error::None)
        return e;
    if (Error e = get_data_from_offset(data, root[3], &block); e != Error::None) return e;
    // An empty block leaves out->metadata unset.
    if (!block.empty())
        out->metadata = deserialize_metadata(
            out->arena.get(), {reinterpret_cast<const char*>(block.data()), block.size()});

    // read_object_data gets the buffer only through out, so it must be stored first.
    out->data = data;
    U64_List top_group;
    if (Error e = get_group_from_offset(data, root[2], &top_group); e != Error::None) return e;
    return read_object_data(out, top_group, nullptr, &out->top);
}

}  // namespace alembic
