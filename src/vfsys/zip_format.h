#pragma once
// The on-disk records of a zip archive (single disk, no ZIP64), read and written whole
// with memcpy: all fields are little-endian, as is every machine this builds for.

#include <bit>
#include <cstdint>

namespace vfsys {

static_assert(std::endian::native == std::endian::little, "zip records are read and written by memcpy");

constexpr uint32_t zip_local_signature = 0x04034b50;
constexpr uint32_t zip_central_signature = 0x02014b50;
constexpr uint32_t zip_end_signature = 0x06054b50;

constexpr uint16_t zip_method_stored = 0;
constexpr uint16_t zip_method_deflated = 8;
// General-purpose flag bits: traditional and strong encryption.
constexpr uint16_t zip_flag_encrypted = 0x0001;
constexpr uint16_t zip_flag_strong_encryption = 0x0040;

// "Version made by" and "version needed to extract" of what is written: 2.0 (MS-DOS
// attributes), as other tools write for stored and deflated entries.
constexpr uint16_t zip_version_written = 20;
// The MS-DOS directory bit of the external attributes, set on a folder's record.
constexpr uint32_t zip_attribute_directory = 0x10;

// Names longer than this are neither read nor stored.
constexpr uint64_t zip_max_name_length = 4096;

#pragma pack(push, 1)

struct Zip_End_Record {
    uint32_t signature = zip_end_signature;
    uint16_t disk = 0;
    uint16_t directory_disk = 0;
    uint16_t disk_records = 0;
    uint16_t total_records = 0;
    uint32_t directory_size = 0;
    uint32_t directory_offset = 0;
    uint16_t comment_length = 0;
};

struct Zip_Central_Header {
    uint32_t signature = zip_central_signature;
    uint16_t version_made_by = 0;
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
    uint16_t comment_length = 0;
    uint16_t disk_start = 0;
    uint16_t internal_attributes = 0;
    uint32_t external_attributes = 0;
    uint32_t local_header_offset = 0;
};

struct Zip_Local_Header {
    uint32_t signature = zip_local_signature;
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
};

#pragma pack(pop)

static_assert(sizeof(Zip_End_Record) == 22);
static_assert(sizeof(Zip_Central_Header) == 46);
static_assert(sizeof(Zip_Local_Header) == 30);

// A time (nanoseconds since 1970, taken as UTC, nanoseconds dropped) as DOS time in the
// upper 16 bits and DOS date in the lower 16. The day field is the day of the month
// (1 to 31), as every other zip tool has it.
uint32_t zip_dos_time(int64_t time_ns);

// The time of a DOS date and time taken as UTC; 0 when they form no valid date and time.
int64_t zip_time_from_dos(uint16_t date, uint16_t time);

}  // namespace vfsys
