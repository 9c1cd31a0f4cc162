#pragma once
// The INI text of the configuration file: "[Section]" headers and "key = value" lines.
// Reading turns the text into sections of key/value pairs, with section names and keys
// lower-cased and quoted values unquoted; the typed getters and the line writers are in
// config_values.h.
//
// Quoting: a value (or key) that could not be read back verbatim is written between
// double quotes with C-style escapes: one with a blank at either end, a leading double
// quote, a control character or a line break. Keys are also quoted when they begin with
// "[" or ";" or hold " =" or a double quote, which the plain form would misread.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vfsys {
struct Context;
}

namespace fumorant2::ini {

// One section: its pairs in the order the file gives them, each key once.
class Section {
public:
    using Pair = std::pair<std::string, std::string>;

    // The value of a key in its stored (lower-case) form; null when absent.
    const std::string* find(std::string_view key) const;
    // A key seen again keeps its first place and takes the new value.
    void set(std::string key, std::string value);
    const std::vector<Pair>& pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
    std::unordered_map<std::string, size_t> index_;
};

struct Document {
    std::unordered_map<std::string, Section> sections;  // by lower-case name

    // Found in any letter case; an absent section reads as an empty one.
    const Section& section(std::string_view name) const;
    bool has_section(std::string_view name) const;
};

Document load_text(std::string_view text);
// Nothing when the file cannot be read.
std::optional<Document> load_file(vfsys::Context* vfsys_ctx, std::string_view path);

// A value that begins with a double quote, without its quotes and escapes; nothing when
// it is malformed (the reader then drops its line).
std::optional<std::string> unquote(std::string_view quoted);
bool value_needs_quoting(std::string_view value);
bool key_needs_quoting(std::string_view key);
// The text between double quotes, escaped so that unquote gives it back byte for byte.
std::string quote(std::string_view text);

}  // namespace fumorant2::ini
