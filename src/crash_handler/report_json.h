#pragma once
// The crash report's JSON text: a small writer with no white space, and the document.

#include <cstdint>
#include <string>
#include <string_view>

#include "crash_handler/dialog_model.h"
#include "crash_handler/report_id.h"
#include "crash_handler/system_info.h"

namespace crash_handler {

struct Json_Writer {
    std::string out;
    bool needs_comma = false;
};

void write_key(Json_Writer& writer, std::string_view key);
void write_uint(Json_Writer& writer, uint64_t value);
void write_string(Json_Writer& writer, std::string_view text);
void write_bool(Json_Writer& writer, bool value);
void write_open(Json_Writer& writer, char bracket);   // '{' or '['
void write_close(Json_Writer& writer, char bracket);  // '}' or ']'

// What one report says, apart from the dump's bytes.
struct Report {
    uint32_t error_code = 0;  // errno after the dump was written
    Dialog_Result answer;
    Report_Id id{};
    System_Info system;
    std::string product_id;
    std::string version;
    std::string user_id;
};

// `created_at` is seconds since 1970 (UTC).
std::string report_json(const Report& report, int64_t created_at);

}  // namespace crash_handler
