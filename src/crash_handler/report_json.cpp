/*
 * Writes compact JSON by appending to Json_Writer's string. needs_comma is true after a value or
 * closing bracket and false after a key or opening bracket, so commas fall only between siblings.
 * Strings are decoded as UTF-8, with bad bytes replaced by U+FFFD, and re-encoded with only
 * printable ASCII and Latin-1 kept raw. report_json lays out one object and adds optional keys
 * from the user's answer.
 */
#include "crash_handler/report_json.h"

#include <ctime>

#include <fmt/format.h>

namespace crash_handler {

namespace {

void comma(Json_Writer& writer) {
    if (writer.needs_comma) writer.out += ',';
}

// A value written as it is: a number or a boolean.
void write_bare(Json_Writer& writer, std::string_view text) {
    comma(writer);
    writer.out += text;
    writer.needs_comma = true;
}

// The code point at `text[i]` and its length; a byte that starts no valid UTF-8
// sequence is one U+FFFD.
std::pair<uint32_t, size_t> next_code_point(std::string_view text, size_t i) {
    constexpr std::pair<uint32_t, size_t> invalid{0xFFFD, 1};
    const auto byte = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    // The lead byte sets the length: C2-DF two, E0-EF three, F0-F4 four. Any other non-ASCII lead
    // is replaced and consumes one byte, so the next byte is tried afresh. Example: C3 A9 takes
    // 0x03 from the lead's low five bits, then (3 << 6) | 0x29 = 0xE9.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return invalid;
    uint32_t code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return invalid;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (below the least value for their length), values past U+10FFFF and
    // surrogates.
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
    return {code, length};
}

// Printable ASCII and Latin-1 161-255 except 173. Controls, 127-160 and everything above 255 are
// escaped.
bool printable(uint32_t code) {
    return (code >= 32 && code <= 126) || (code >= 161 && code <= 255 && code != 173);
}

// Two bytes suffice because only code points up to 255 reach here; 0xE9 gives C3 A9.
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
}

void append_escaped(std::string& out, uint32_t code) {
    switch (code) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    if (printable(code)) return append_utf8(out, code);
    if (code > 0xFFFF) {
        code -= 0x10000;
        out += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF));
        return;
    }
    out += fmt::format("\\u{:04x}", code);
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        auto [code, length] = next_code_point(text, i);
        append_escaped(out, code);
        i += length;
    }
    out += '"';
}

void write_system_info(Json_Writer& writer, const System_Info& info) {
    write_open(writer, '{');
    write_key(writer, "os");
    write_string(writer, info.os);
    write_key(writer, "ramGiB");
    write_uint(writer, uint64_t(info.ram_gib));
    write_key(writer, "gpus");
    write_open(writer, '[');
    for (const Gpu_Info& gpu : info.gpus) {
        write_open(writer, '{');
        write_key(writer, "name");
        write_string(writer, gpu.name);
        write_key(writer, "dedicated");
        write_bool(writer, gpu.dedicated);
        write_key(writer, "vramGiB");
        write_uint(writer, uint64_t(gpu.vram_gib));
        write_close(writer, '}');
    }
    write_close(writer, ']');
    write_close(writer, '}');
}

}  // namespace

void write_string(Json_Writer& writer, std::string_view text) {
    comma(writer);
    append_quoted(writer.out, text);
    writer.needs_comma = true;
}

void write_key(Json_Writer& writer, std::string_view key) {
    comma(writer);
    append_quoted(writer.out, key);
    writer.out += ':';
    writer.needs_comma = false;
}

void write_uint(Json_Writer& writer, uint64_t value) {
    write_bare(writer, std::to_string(value));
}

void write_bool(Json_Writer& writer, bool value) {
    write_bare(writer, value ? "true" : "false");
}

void write_open(Json_Writer& writer, char bracket) {
    comma(writer);
    writer.out += bracket;
    writer.needs_comma = false;
}

// No comma goes before a closing bracket; a following sibling gets one.
void write_close(Json_Writer& writer, char bracket) {
    writer.out += bracket;
    writer.needs_comma = true;
}

// created_at is written as UTC to the second, so 0 becomes 1970-01-01T00:00:00Z. userId appears
// only when allowed and non-empty, systemInfo only when allowed, and comments only when non-empty.
// windowsErrorCode is always written.
std::string report_json(const Report& report, int64_t created_at) {
    const time_t seconds = time_t(created_at);
    tm utc{};
    gmtime_r(&seconds, &utc);
    Json_Writer writer;
    write_open(writer, '{');
    write_key(writer, "reportId");
    write_string(writer, report_id_text(report.id));
    write_key(writer, "createdAt");
    write_string(writer, fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec));
    write_key(writer, "software");
    write_string(writer, report.product_id);
    write_key(writer, "version");
    write_string(writer, report.version);
    if (report.answer.include_user_id && !report.user_id.empty()) {
        write_key(writer, "userId");
        write_string(writer, report.user_id);
    }
    if (report.answer.include_system_info) {
        write_key(writer, "systemInfo");
        write_system_info(writer, report.system);
    }
    if (!report.answer.comments.empty()) {
        write_key(writer, "comments");
        write_string(writer, report.answer.comments);
    }
    write_key(writer, "windowsErrorCode");
    write_uint(writer, report.error_code);
    write_close(writer, '}');
    return writer.out;
}

}  // namespace crash_handler
