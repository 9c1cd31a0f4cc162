#pragma once
// What the zip mount's tests share: archives built byte by byte (so that every field can
// be made wrong), a logger that keeps what was logged, a mount kind whose writes fail on
// request, and small file helpers.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testsupport/log_capture.h"
#include "vfsys/stream.h"
#include "vfsys/zip_format.h"
#include "vfsys/zip_mount.h"

// Test cases build entries with designated initializers that name only what they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vfsys::testing {

inline std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline uint32_t crc_of(const std::vector<uint8_t>& data) {
    return uint32_t(crc32(crc32(0, nullptr, 0), data.data(), uInt(data.size())));
}

inline std::vector<uint8_t> raw_deflate(const std::vector<uint8_t>& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One entry of a hand-built archive; every field that a reader checks can be overridden.
struct Built_Entry {
    std::string name;
    std::vector<uint8_t> content;
    bool deflate = false;
    uint16_t method = 0xFFFF;  // 0xFFFF: from `deflate`
    uint16_t flags = 0;
    uint16_t dos_date = 0x5821;  // 2024-01-01
    uint16_t dos_time = 0;
    std::optional<uint32_t> crc;              // stated CRC-32 (both headers)
    std::optional<uint32_t> size;             // stated uncompressed size (both headers)
    std::optional<uint32_t> local_sizes;      // compressed and uncompressed size in the local header only
};

struct Built_Archive {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> central_offsets;  // where each central record starts
    uint64_t end_offset = 0;                // where the end record starts
};

inline Built_Archive build_zip(const std::vector<Built_Entry>& entries, std::string_view comment = {}) {
    Built_Archive a;
    std::vector<uint8_t>& out = a.bytes;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    std::vector<Zip_Central_Header> centrals;
    for (const Built_Entry& e : entries) {
        const std::vector<uint8_t> data = e.deflate ? raw_deflate(e.content) : e.content;
        Zip_Local_Header lh;
        lh.version_needed = 20;
        lh.flags = e.flags;
        lh.method = e.method != 0xFFFF ? e.method : (e.deflate ? zip_method_deflated : zip_method_stored);
        lh.dos_time = e.dos_time;
        lh.dos_date = e.dos_date;
        lh.crc32 = e.crc.value_or(crc_of(e.content));
        lh.compressed_size = uint32_t(data.size());
        lh.size = e.size.value_or(uint32_t(e.content.size()));
        lh.name_length = uint16_t(e.name.size());
        Zip_Central_Header ch;
        ch.version_made_by = 20;
        ch.version_needed = 20;
        ch.flags = lh.flags;
        ch.method = lh.method;
        ch.dos_time = lh.dos_time;
        ch.dos_date = lh.dos_date;
        ch.crc32 = lh.crc32;
        ch.compressed_size = lh.compressed_size;
        ch.size = lh.size;
        ch.name_length = lh.name_length;
        ch.local_header_offset = uint32_t(out.size());
        if (e.local_sizes) lh.compressed_size = lh.size = *e.local_sizes;
        put(&lh, sizeof lh);
        put(e.name.data(), e.name.size());
        put(data.data(), data.size());
        centrals.push_back(ch);
    }
    Zip_End_Record er;
    er.directory_offset = uint32_t(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        a.central_offsets.push_back(out.size());
        put(&centrals[i], sizeof centrals[i]);
        put(entries[i].name.data(), entries[i].name.size());
    }
    er.disk_records = er.total_records = uint16_t(entries.size());
    er.directory_size = uint32_t(out.size() - er.directory_offset);
    er.comment_length = uint16_t(comment.size());
    a.end_offset = out.size();
    put(&er, sizeof er);
    put(comment.data(), comment.size());
    return a;
}

template <typename T>
void poke(std::vector<uint8_t>& bytes, uint64_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <typename T>
T peek(const std::vector<uint8_t>& bytes, uint64_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

using testsupport::Log_Capture;

// Reads a whole file of any mount; nullopt when it cannot be opened.
inline std::optional<std::string> read_text(Context* ctx, std::string_view path) {
    Stream s = stream_open_file(ctx, path, {Stream_Flag::READ}, Cache_Policy{4096, 256});
    if (s == nullptr) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = stream_read_all(s);
    stream_close(s);
    if (!bytes) return std::nullopt;
    return text_of(*bytes);
}

// Writes a whole file of any mount; the result is that of the close, which on the zip
// mount is the store.
inline bool write_text(Context* ctx, std::string_view path, std::string_view text,
                       Stream_Flags flags = {Stream_Flag::WRITE, Stream_Flag::CREATE}) {
    Stream s = stream_open_file(ctx, path, flags, Cache_Policy{4096, 256});
    if (s == nullptr) return false;
    const bool written = text.empty() || stream_write_all(s, bytes_of(text));
    return stream_close(s) && written;
}

// A mount kind of in-memory files whose writes can be made to fail: at or beyond an
// offset of one file, or once a byte budget of writes is spent.
struct Flaky_FS {
    std::map<std::string, std::vector<uint8_t>> files;
    bool fail_rename = false;
    std::string fail_file;                   // writes to this file ...
    uint64_t fail_from_offset = UINT64_MAX;  // ... at or beyond this offset fail
    uint64_t write_budget = UINT64_MAX;      // bytes any file may still be written
};

struct Flaky_File {
    std::string name;
};

inline Flaky_FS* flaky(Mount m) { return static_cast<Flaky_FS*>(m->instance); }

inline const Mount_Operations flaky_operations = {
    .name = "flaky",
    .init = [](Context*, const Mount_Request&) -> std::optional<void*> { return new Flaky_FS; },
    .fini = [](Context*, void* instance) { delete static_cast<Flaky_FS*>(instance); },
    .open = [](Mount m, std::string_view path, File_Flags flags) -> std::optional<File> {
        auto& files = flaky(m)->files;
        const std::string name(path);
        if (flags.has(File_Flag::CREATE)) files[name].clear();
        if (!files.contains(name)) return std::nullopt;
        return new Flaky_File{name};
    },
    .temp = nullptr,
    .close = [](Mount, File f) {
        delete static_cast<Flaky_File*>(f);
        return true;
    },
    .read_at = [](Mount m, File f, void* data, uint64_t size, uint64_t offset) -> uint64_t {
        const auto& bytes = flaky(m)->files[static_cast<Flaky_File*>(f)->name];
        if (offset >= bytes.size()) return 0;
        const uint64_t n = std::min<uint64_t>(size, bytes.size() - offset);
        std::memcpy(data, bytes.data() + offset, n);
        return n;
    },
    .write_at = [](Mount m, File f, const void* data, uint64_t size, uint64_t offset) -> uint64_t {
        Flaky_FS* fs = flaky(m);
        const std::string& name = static_cast<Flaky_File*>(f)->name;
        if (name == fs->fail_file && offset + size > fs->fail_from_offset) return 0;
        if (size > fs->write_budget) return 0;
        fs->write_budget -= size;
        auto& bytes = fs->files[name];
        if (bytes.size() < offset + size) bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, data, size);
        return size;
    },
    .stat = [](Mount m, File f) -> std::optional<uint64_t> {
        return flaky(m)->files[static_cast<Flaky_File*>(f)->name].size();
    },
    .truncate = [](Mount m, File f, uint64_t size) {
        flaky(m)->files[static_cast<Flaky_File*>(f)->name].resize(size);
        return true;
    },
    .flush = [](Mount, File) { return true; },
    .ready = [](Mount, File) { return true; },
    .reset = [](Mount, File) {},
    .remove = [](Mount m, std::string_view path) { return flaky(m)->files.erase(std::string(path)) == 1; },
    .rename = [](Mount m, std::string_view from, std::string_view to) {
        if (flaky(m)->fail_rename) return false;
        auto& files = flaky(m)->files;
        auto it = files.find(std::string(from));
        if (it == files.end()) return false;
        std::vector<uint8_t> bytes = std::move(it->second);
        files.erase(it);
        files[std::string(to)] = std::move(bytes);
        return true;
    },
    .list = nullptr,
    .mkdir = nullptr,
    .rmdir = nullptr,
    .query = nullptr,
    .abspath = nullptr,
};

}  // namespace vfsys::testing
