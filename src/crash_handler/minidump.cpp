/*
 * Writes a minidump in memory from a process snapshot. Out appends little-endian values and
 * returns each one's offset, so records point at one another by a Location of size and offset.
 * minidump_bytes reserves the header and a directory of seven entries. Each put_ function then
 * appends its blobs and then its own record, and minidump_bytes patches the directory with the
 * Locations they return. Stack bytes are written once by the thread list and referred to again by
 * the memory list.
 */
#include "crash_handler/minidump.h"

#include <sys/utsname.h>

#include <cstring>
#include <ctime>
#include <string_view>

namespace crash_handler {

namespace {

enum Stream_Type : uint32_t {
    Thread_List = 3,
    Module_List = 4,
    Memory_List = 5,
    Exception = 6,
    System_Info_Stream = 7,
    Misc_Info = 15,
    Linux_Maps = 0x47670009,
};

constexpr uint32_t amd64_context_size = 1232;
constexpr uint32_t context_amd64 = 0x00100000;
constexpr uint32_t context_control_integer_segments = context_amd64 | 0x1 | 0x2 | 0x4;
constexpr uint16_t architecture_amd64 = 9;
constexpr uint32_t platform_linux = 0x8201;
constexpr uint32_t build_id_signature = 0x4270454C;  // "BpEL"

struct Location {
    uint32_t size = 0;
    uint32_t rva = 0;
};

// Little-endian bytes appended at the end, with fields patched in place later.
struct Out {
    std::vector<uint8_t> bytes;

    uint32_t at() const { return uint32_t(bytes.size()); }
    // Rounds up with zero fill: 13 bytes aligned to 8 become 16.
    void align(size_t to) { bytes.resize((bytes.size() + to - 1) / to * to); }
    template <class T>
    uint32_t put(T value) {
        // Returns the offset the value starts at, which set can patch later.
        const uint32_t offset = at();
        bytes.resize(bytes.size() + sizeof value);
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return offset;
    }
    template <class T>
    void set(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    Location put_bytes(const void* data, size_t size) {
        // Blobs start on an 8-byte boundary; an empty blob still gets the current offset, with
        // size 0.
        align(8);
        const uint32_t offset = at();
        bytes.resize(bytes.size() + size);
        if (size > 0) std::memcpy(bytes.data() + offset, data, size);
        return {uint32_t(size), offset};
    }
    void put_location(Location location) {
        put(location.size);
        put(location.rva);
    }
};

// Text as the format keeps it: its byte length, then UTF-16 with a terminating zero.
uint32_t put_string(Out& out, std::string_view text) {
    out.align(4);
    // The length counts UTF-16 bytes without the terminator: "abc" stores 6, then eight bytes of
    // characters and zero. The returned offset is that of the length field, which is what the
    // records that name strings store.
    const uint32_t offset = out.put(uint32_t(text.size() * 2));
    for (char c : text) out.put(uint16_t(uint8_t(c)));  // paths here are taken byte for byte
    out.put(uint16_t(0));
    return offset;
}

Location put_context(Out& out, const Cpu_Registers& r) {
    uint8_t context[amd64_context_size] = {};
    // Each field's width follows the type of the value passed.
    const auto set = [&](size_t offset, auto value) { std::memcpy(context + offset, &value, sizeof value); };
    set(48, context_control_integer_segments);
    set(56, r.cs);
    set(58, r.ds);
    set(60, r.es);
    set(62, r.fs);
    set(64, r.gs);
    set(66, r.ss);
    set(68, uint32_t(r.eflags));
    const uint64_t integers[] = {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi, r.r8,
                                 r.r9,  r.r10, r.r11, r.r12, r.r13, r.r14, r.r15, r.rip};
    // The seventeen integer registers go in consecutive 8-byte slots.
    for (size_t i = 0; i < std::size(integers); ++i) set(120 + 8 * i, integers[i]);
    return out.put_bytes(context, sizeof context);
}

struct Stream {
    uint32_t type;
    Location location;
};

Location put_system_info(Out& out) {
    utsname names{};
    uname(&names);
    // The descriptive string is written before the record, which stores its offset.
    const uint32_t csd = put_string(out, std::string(names.sysname) + " " + names.release + " " + names.version);
    out.align(8);
    const uint32_t start = out.at();
    out.put(architecture_amd64);
    out.put(uint16_t(0));  // level
    out.put(uint16_t(0));  // revision
    out.put(uint8_t(0));   // processors
    out.put(uint8_t(1));   // product type: workstation
    out.put(uint32_t(0));  // major, minor, build
    out.put(uint32_t(0));
    out.put(uint32_t(0));
    out.put(platform_linux);
    out.put(csd);
    out.put(uint16_t(0));
    out.put(uint16_t(0));
    for (int i = 0; i < 6; ++i) out.put(uint32_t(0));  // CPU information
    return {out.at() - start, start};
}

struct Thread_Blobs {
    Location context;
    Location stack;
};

// blobs must come in empty: entry i is matched to thread i by index, here and in put_memory_list.
Location put_thread_list(Out& out, const Process_Snapshot& snapshot, std::vector<Thread_Blobs>& blobs) {
    // Contexts and stacks are written first so that the table of threads that follows stays
    // contiguous.
    for (const Thread_Snapshot& thread : snapshot.threads)
        blobs.push_back({put_context(out, thread.registers),
                         out.put_bytes(thread.stack.bytes.data(), thread.stack.bytes.size())});
    out.align(8);
    // The list is its count followed by one fixed-size entry per thread.
    const uint32_t start = out.put(uint32_t(snapshot.threads.size()));
    for (size_t i = 0; i < snapshot.threads.size(); ++i) {
        const Thread_Snapshot& thread = snapshot.threads[i];
        out.put(thread.tid);
        out.put(uint32_t(0));  // suspend count
        out.put(uint32_t(0));  // priority class
        out.put(uint32_t(0));  // priority
        out.put(uint64_t(0));  // thread environment block
        out.put(thread.stack.address);
        out.put_location(blobs[i].stack);
        out.put_location(blobs[i].context);
    }
    return {out.at() - start, start};
}

Location put_memory_list(Out& out, const Process_Snapshot& snapshot, const std::vector<Thread_Blobs>& blobs) {
    out.align(8);
    const uint32_t start = out.put(uint32_t(snapshot.threads.size()));
    for (size_t i = 0; i < snapshot.threads.size(); ++i) {
        // Each stack becomes one memory range that points at the bytes already written for the
        // thread list.
        out.put(snapshot.threads[i].stack.address);
        out.put_location(blobs[i].stack);
    }
    return {out.at() - start, start};
}

Location put_module_list(Out& out, const Process_Snapshot& snapshot) {
    std::vector<std::pair<uint32_t, Location>> names_and_ids;
    for (const Module_Snapshot& module : snapshot.modules) {
        const uint32_t name = put_string(out, module.path);
        Location build_id{};
        // A build id record is the signature followed by the id's bytes; a module without one gets
        // a zero Location.
        if (!module.build_id.empty()) {
            std::vector<uint8_t> record(4 + module.build_id.size());
            std::memcpy(record.data(), &build_id_signature, 4);
            std::memcpy(record.data() + 4, module.build_id.data(), module.build_id.size());
            build_id = out.put_bytes(record.data(), record.size());
        }
        names_and_ids.emplace_back(name, build_id);
    }
    out.align(8);
    const uint32_t start = out.put(uint32_t(snapshot.modules.size()));
    for (size_t i = 0; i < snapshot.modules.size(); ++i) {
        const Module_Snapshot& module = snapshot.modules[i];
        out.put(module.base);
        out.put(uint32_t(module.size));
        out.put(uint32_t(0));  // checksum
        out.put(uint32_t(0));  // time stamp
        out.put(names_and_ids[i].first);
        for (int k = 0; k < 13; ++k) out.put(uint32_t(0));  // version information
        out.put_location(names_and_ids[i].second);
        out.put_location({});  // miscellaneous record
        out.put(uint64_t(0));
        out.put(uint64_t(0));
    }
    return {out.at() - start, start};
}

Location put_exception(Out& out, const Crash_Snapshot& crash) {
    // The context blob goes before the record, which points at it last.
    const Location context = put_context(out, crash.registers);
    out.align(8);
    const uint32_t start = out.put(crash.thread_id);
    out.put(uint32_t(0));
    out.put(uint32_t(crash.signal));  // the code of a Linux dump is its signal
    out.put(uint32_t(crash.code));
    out.put(uint64_t(0));  // no nested record
    out.put(crash.fault_address);
    out.put(uint32_t(0));  // parameters
    out.put(uint32_t(0));
    for (int i = 0; i < 15; ++i) out.put(uint64_t(0));
    out.put_location(context);
    return {out.at() - start, start};
}

Location put_misc_info(Out& out, uint32_t pid) {
    out.align(8);
    // The record's own size: six 32-bit fields are 24 bytes.
    const uint32_t start = out.put(uint32_t(24));
    out.put(uint32_t(1));  // the process id is valid
    out.put(pid);
    for (int i = 0; i < 3; ++i) out.put(uint32_t(0));
    return {out.at() - start, start};
}

}  // namespace

std::vector<uint8_t> minidump_bytes(const Process_Snapshot& snapshot) {
    constexpr uint32_t stream_count = 7;
    Out out;
    out.put(uint32_t(0x504D444D));  // "MDMP"
    out.put(uint32_t(0xA793));
    out.put(stream_count);
    // The directory's offset is not known until the header is done, so this field is patched
    // below.
    const uint32_t directory_field = out.put(uint32_t(0));
    out.put(uint32_t(0));  // checksum
    // Seconds since the epoch, truncated to 32 bits.
    out.put(uint32_t(std::time(nullptr)));
    out.put(uint64_t(0));  // flags
    // The header is 32 bytes, so the directory starts at 32 and takes 7 entries of 12 bytes each.
    const uint32_t directory = out.at();
    out.bytes.resize(out.bytes.size() + stream_count * 12);
    out.set(directory_field, directory);

    std::vector<Thread_Blobs> blobs;
    // A braced list is evaluated left to right, so the thread list fills blobs before the memory
    // list reads it; reordering these entries breaks that.
    const Stream streams[stream_count] = {
        {System_Info_Stream, put_system_info(out)},
        {Misc_Info, put_misc_info(out, snapshot.pid)},
        {Thread_List, put_thread_list(out, snapshot, blobs)},
        {Memory_List, put_memory_list(out, snapshot, blobs)},
        {Module_List, put_module_list(out, snapshot)},
        {Exception, put_exception(out, snapshot.crash)},
        {Linux_Maps, out.put_bytes(snapshot.maps.data(), snapshot.maps.size())},
    };
    for (uint32_t i = 0; i < stream_count; ++i) {
        // Each directory entry is the type, size and offset, 4 bytes each.
        out.set(directory + 12 * i, streams[i].type);
        out.set(directory + 12 * i + 4, streams[i].location.size);
        out.set(directory + 12 * i + 8, streams[i].location.rva);
    }
    return out.bytes;
}

}  // namespace crash_handler
