/*
 * Turns a named shader into compile-ready text. It takes the built-in source, or an override file
 * when that file differs, and replaces each numbered constant token with its value. It then
 * inlines each quoted #include in place, recursively, at most once per include set, and reads the
 * compute local size from layout lines. The local size and the include set belong to the caller
 * and are shared across the whole recursion.
 */
#include "fumorant2/simulator/shader_preprocess.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// Each occurrence is followed by the constant's index: token0 takes consts[0].
constexpr std::string_view constant_token = "COOL_COMPILE_TIME_CONSTANT";

// A linear search that returns the first source with this name.
std::optional<std::string_view> find_source(const Shader_Library& library, std::string_view name) {
    for (const shaders::Shader_Source& s : library.sources)
        if (s.name == name) return s.bytes;
    return std::nullopt;
}

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened or read gives nothing, and the built-in source is used instead.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

// Each replaced name is logged once per process, however many stages include it.
void log_override_once(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_set<std::string> logged;
    std::lock_guard lock(mutex);
    if (logged.emplace(name).second)
        runtime::log_warn("Shader source {} replaced by the override directory's copy", name);
}

std::string source_text(const Shader_Library& library, std::string_view name, std::string_view builtin) {
    if (!library.override_directory.empty()) {
        std::optional<std::string> file = read_whole_file(library.override_directory + "/" + std::string(name));
        // An override identical to the built-in source is ignored and is not logged.
        if (file && *file != builtin) {
            log_override_once(name);
            return std::move(*file);
        }
    }
    return std::string(builtin);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Searching resumes after the inserted text, so a replacement that contains the
        // searched-for text cannot loop.
        at += to.size();
    }
}

std::string_view trim_left(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\f' ||
                            s[i] == '\v'))
        ++i;
    return s.substr(i);
}

std::string_view trim(std::string_view s) {
    s = trim_left(s);
    // Only space, tab, CR and LF are trimmed from the end.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

enum class Parse { Ok, Malformed, Bad_Number };

// Reads "layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;".
Parse parse_local_size(std::string_view line, Local_Size& size) {
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return Parse::Malformed;
    std::string_view inside = line.substr(open + 1, close - open - 1);
    while (true) {
        size_t comma = inside.find(',');
        std::string_view part = inside.substr(0, comma);
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) return Parse::Malformed;
        std::string_view key = trim(part.substr(0, eq));
        std::string_view value = trim(part.substr(eq + 1));
        int32_t* component = key == "local_size_x"   ? &size.x
                             : key == "local_size_y" ? &size.y
                             : key == "local_size_z" ? &size.z
                                                     : nullptr;
        if (component == nullptr) return Parse::Malformed;
        // A leading '+' is allowed, but an empty or partly numeric value is Bad_Number.
        if (!value.empty() && value.front() == '+') value.remove_prefix(1);
        int32_t n = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n, 10);
        if (error != std::errc() || end != value.data() + value.size() || value.empty()) return Parse::Bad_Number;
        *component = n == 0 ? 1 : n;
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
    }
    return Parse::Ok;
}

}  // namespace

const Shader_Library& builtin_shader_library() {
    // Built once, on first use. When FUMORANT_SHADER_OVERRIDE is set to something other than empty
    // or "0", override files are read from the current directory.
    static const Shader_Library library = [] {
        Shader_Library l;
        l.sources = shaders::shader_source_table();
        const char* on = std::getenv("FUMORANT_SHADER_OVERRIDE");
        if (on != nullptr && *on != '\0' && std::string_view(on) != "0") l.override_directory = ".";
        return l;
    }();
    return library;
}

// An empty result is returned on every failure: an unknown source, a malformed include or layout
// line, or a bad number. Only the bad-number case is not logged. Constants are replaced in each
// included file as well.
Preprocessed shader_preprocess(const Shader_Library& library, std::string_view name,
                               std::span<const int64_t> consts, Include_Set& includes,
                               Local_Size& local_size) {
    std::optional<std::string_view> builtin = find_source(library, name);
    if (!builtin) {
        runtime::log_error("Source {} not found", name);
        return {};
    }
    std::string text = source_text(library, name, *builtin);
    for (size_t i = 0; i < consts.size(); ++i)
        replace_all(text, std::string(constant_token) + std::to_string(i), std::to_string(consts[i]));

    std::string out;
    out.reserve(text.size() + 64);
    std::string_view rest = text;
    while (true) {
        size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        std::string_view t = trim_left(line);
        if (t.size() >= 8 && t.starts_with("#include")) {
            size_t first = t.find('"');
            size_t last = t.rfind('"');
            // An include needs two distinct quotes, so the name is the text between the first
            // quote and the last quote.
            if (first == std::string_view::npos || first == last) {
                runtime::log_error("Malformed include");
                return {};
            }
            std::string include(t.substr(first + 1, last - first - 1));
            if (!includes.contains(include)) {
                // The name is recorded before recursing, so a file that includes itself, directly
                // or through others, is inlined only once.
                includes.insert(include);
                Preprocessed inner = shader_preprocess(library, include, consts, includes, local_size);
                if (!inner.ok) return {};
                // The #include line itself is replaced by the included text, and a repeat include
                // leaves an empty line.
                out += inner.text;
            }
        } else if (t.starts_with("layout") && t.find("local_size_") != std::string_view::npos) {
            // Several layout lines may set the local size, and the last value for each key wins.
            // The line is kept in the output.
            Parse parsed = parse_local_size(t, local_size);
            if (parsed == Parse::Malformed) {
                runtime::log_error("Malformed local_size");
                return {};
            }
            if (parsed == Parse::Bad_Number) return {};
            out += line;
        } else {
            out += line;
        }
        // Every line, including the last, ends with '\n'.
        out += '\n';
        if (newline == std::string_view::npos) break;
        rest.remove_prefix(newline + 1);
    }
    return {std::move(out), true};
}

}  // namespace fumorant_simulator
