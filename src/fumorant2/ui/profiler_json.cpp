/*
 * Serializes one profiler frame as tab-indented JSON, built by hand into a string with fmt and
 * written through vfsys. profiler_json_text writes the frame's counters and then, for each thread
 * root, a CPU tree when mode bit 0 is set and always a GPU tree; Zone_Writer recurses over each
 * zone's first_child/next_sibling chain and takes the recent statistics from the history map.
 * profiler_export_to_json picks the frame at the window's view offset, names the file and writes
 * the text.
 */
#include "fumorant2/ui/profiler_json.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <span>

#include "runtime/log.h"
#include "spanprof/panel/zone_panel.h"
#include "vfsys/path.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

// A JSON string: a zone name may hold any byte, and an escape JSON does not know (\x, \a)
// would make the whole file unreadable.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = uint8_t(c);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) out += fmt::format("\\u{:04x}", byte);
        else out += c;
    }
    out += '"';
}

void tabs(std::string& out, int n) { out.append(size_t(n), '\t'); }

void append_ms(std::string& out, int level, std::string_view key, int64_t ns) {
    tabs(out, level);
    // The key is written without escaping, so only fixed key names are passed; the value gets
    // three decimals. The line always ends with a comma, so another key must follow each call.
    out += fmt::format("\"{}\": {:.3f},\n", key, spanprof::milliseconds(ns));
}

void append_times(std::string& out, int level, std::string_view prefix, int64_t ns, spanprof::Zone_Stats stats) {
    // Writes three keys, such as gpu_ms, gpu_mean_ms and gpu_stddev_ms for the prefix "gpu".
    append_ms(out, level, fmt::format("{}_ms", prefix), ns);
    append_ms(out, level, fmt::format("{}_mean_ms", prefix), stats.mean_ns);
    append_ms(out, level, fmt::format("{}_stddev_ms", prefix), stats.deviation_ns);
}

// Writes one zone tree into the string it refers to; gpu_view chooses the span and the "kind"
// label used for every zone of that tree.
struct Zone_Writer {
    std::string& out;
    const spanprof::Zone_History_Map& history;
    bool gpu_view;

    const spanprof::Zone_History* history_of(const spanprof::Profile_Node& z) const {
        const auto it = history.find(z.instance_id);
        // Null when the zone has no recorded history; the pointer is passed on to zone_stats as
        // is.
        return it != history.end() ? &it->second : nullptr;
    }

    // The opening brace carries no tabs: it follows a key or the caller's indentation.
    void zone(const spanprof::Profile_Node& z, int n) {
        // in is the indentation of the zone's fields, one level deeper than its braces at n.
        const int in = n + 1;
        out += "{\n";
        tabs(out, in);
        out += "\"event\": ";
        append_quoted(out, z.event.name());
        out += ",\n";
        tabs(out, in);
        out += gpu_view ? "\"kind\": \"gpu\",\n" : "\"kind\": \"cpu\",\n";
        const spanprof::Span span = gpu_view ? spanprof::gpu_span(&z) : spanprof::cpu_span(&z);
        append_ms(out, in, "elapsed_ms", profiler_span_length(span));
        const spanprof::Zone_History* h = history_of(z);
        // Only GPU-kind zones get the three gpu keys; every zone gets the three cpu keys.
        if (z.kind == spanprof::Node_Kind::GPU) append_times(out, in, "gpu", z.gpu_duration, spanprof::zone_stats(h, true));
        append_times(out, in, "cpu", z.duration, spanprof::zone_stats(h, false));

        const std::source_location& at = z.event.location;
        tabs(out, in);
        out += "\"location\": {\n";
        tabs(out, in + 1);
        out += "\"file_path\": ";
        append_quoted(out, at.file_name());
        out += ",\n";
        tabs(out, in + 1);
        out += fmt::format("\"line\": {},\n", at.line());
        tabs(out, in + 1);
        out += fmt::format("\"column\": {},\n", at.column());
        tabs(out, in + 1);
        out += "\"procedure\": ";
        append_quoted(out, at.function_name());
        out += "\n";
        tabs(out, in);
        out += "},\n";

        tabs(out, in);
        out += "\"children\": [\n";
        // Children sit at n + 2, inside the array opened at n + 1; a comma goes between siblings
        // and none after the last, so the JSON stays valid.
        for (const spanprof::Profile_Node* c = z.first_child; c != nullptr; c = c->next_sibling) {
            tabs(out, n + 2);
            zone(*c, n + 2);
            out += c->next_sibling != nullptr ? ",\n" : "\n";
        }
        tabs(out, in);
        out += "]\n";
        tabs(out, n);
        // The closing brace has no comma or newline after it: the caller adds whichever its
        // context needs.
        out += "}";
    }
};

int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string profiler_json_text(const spanprof::Frame& frame, const spanprof::Zone_History_Map& history, int mode,
                               const spanprof::Profiler& p) {
    // The "used" count is created minus expired, the same figures the window shows.
    const auto created = int64_t(p.timestamp_store.size()), expired = int64_t(p.free_timestamps.size());
    std::string out = "{\n";
    append_ms(out, 1, "estimated_cpu_ms", frame.duration);
    out += fmt::format("\t\"opengl_timestamp_query_used\": {},\n", created - expired);
    out += fmt::format("\t\"opengl_timestamp_query_created\": {},\n", created);
    out += fmt::format("\t\"opengl_timestamp_query_expired\": {},\n", expired);
    out += "\t\"threads\": [\n";
    for (const spanprof::Root* r = frame.roots; r != nullptr; r = r->next) {
        out += "\t\t{\n";
        // A root without a thread is written with id 0.
        out += fmt::format("\t\t\t\"id\": {},\n", r->thread != nullptr ? r->thread->thread_id : 0);
        // In mode 3 the CPU tree comes first and takes the comma; in mode 2 only the GPU tree is
        // written, and it is always last.
        if (mode & 1) {
            out += "\t\t\t\"cpu\": ";
            Zone_Writer{out, history, false}.zone(r->top, 3);
            out += ",\n";
        }
        out += "\t\t\t\"gpu\": ";
        Zone_Writer{out, history, true}.zone(r->top, 3);
        out += "\n\t\t}";
        out += r->next != nullptr ? ",\n" : "\n";
    }
    out += "\t]\n}\n";
    return out;
}

bool profiler_export_to_json(vfsys::Context* fs, std::string_view path, int mode, std::string* out_path,
                             Profiler_Window_State* state) {
    // Cleared first, so every false return leaves the path empty.
    out_path->clear();
    const spanprof::Frame* frame = profiler_shown_frame(*state->profiler, state->view_offset);
    if (frame == nullptr) return false;
    const std::string name =
        path.empty() ? fmt::format("profiler-fumorant-utms-{}.json", wall_clock_ms()) : std::string(path);
    // If the absolute name cannot be found, the relative name is logged and returned instead; the
    // write itself always uses the relative name.
    const std::string absolute = vfsys::path_absname(fs, name).value_or(name);
    runtime::log_info("Exporting profiler information for frame to \"{}\"", absolute);
    const std::string text = profiler_json_text(*frame, state->zone_history, mode, *state->profiler);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // On a failed write, out_path stays empty.
    if (!vfsys::write_entire_file(fs, name, std::span<const uint8_t>(bytes, text.size()))) return false;
    *out_path = absolute;
    return true;
}

}  // namespace fumorant2
