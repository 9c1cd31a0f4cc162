#include <optional>

#include "fumorant2/project/ini.h"
#include "fumorant2/project/utf8_text.h"
#include "vfsys/stream.h"

namespace fumorant2::ini {

namespace {

struct Key_Line {
    std::string key;
    std::string_view value;  // trimmed, still quoted
};

// The written form of a quoted key: the quoted text, blanks, "=" and the value.
std::optional<Key_Line> split_quoted_key(std::string_view line) {
    size_t end = 1;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    if (end >= line.size()) return std::nullopt;
    std::string_view rest = trim_blanks(line.substr(end + 1));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    std::optional<std::string> key = unquote(line.substr(0, end + 1));
    if (!key) return std::nullopt;
    return Key_Line{to_lower_text(*key), trim_blanks(rest.substr(1))};
}

// The separator is the "=" of the first " =" unless a double quote comes before it (a
// quoted value may hold " ="); otherwise the first "=". So a key may end in "=".
std::optional<Key_Line> split_plain_key(std::string_view line) {
    const size_t blank_equals = line.find(" =");
    const size_t quote = line.find('"');
    size_t separator;
    if (blank_equals != std::string_view::npos && (quote == std::string_view::npos || quote == 0 || quote > blank_equals))
        separator = blank_equals + 1;
    else if ((separator = line.find('=')) == std::string_view::npos)
        return std::nullopt;
    return Key_Line{to_lower_text(trim_blanks(line.substr(0, separator))), trim_blanks(line.substr(separator + 1))};
}

std::optional<Key_Line> split_key_line(std::string_view line) {
    if (line.front() == '"')
        if (std::optional<Key_Line> quoted = split_quoted_key(line)) return quoted;
    return split_plain_key(line);
}

}  // namespace

const std::string* Section::find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &pairs_[it->second].second;
}

void Section::set(std::string key, std::string value) {
    auto [it, added] = index_.try_emplace(key, pairs_.size());
    if (added) pairs_.emplace_back(std::move(key), std::move(value));
    else pairs_[it->second].second = std::move(value);
}

const Section& Document::section(std::string_view name) const {
    static const Section empty;
    auto it = sections.find(to_lower_text(name));
    return it == sections.end() ? empty : it->second;
}

bool Document::has_section(std::string_view name) const { return sections.contains(to_lower_text(name)); }

Document load_text(std::string_view text) {
    // Editors on some systems begin UTF-8 files with a byte-order mark; it would hide
    // the first header.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Document document;
    // Lines before the first header gather under the empty name, which no one reads.
    Section* current = &document.sections[""];
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim_blanks(line);
        if (line.empty() || line.front() == ';') continue;

        if (line.front() == '[') {
            std::string_view name = line.substr(1, line.find(']') - 1);
            current = &document.sections[to_lower_text(name)];
            *current = Section();  // a repeated header starts the section afresh
            continue;
        }
        std::optional<Key_Line> pair = split_key_line(line);
        if (!pair) continue;
        if (!pair->value.empty() && pair->value.front() == '"') {
            std::optional<std::string> value = unquote(pair->value);
            if (value) current->set(std::move(pair->key), std::move(*value));
        } else {
            current->set(std::move(pair->key), std::string(pair->value));
        }
    }
    return document;
}

std::optional<Document> load_file(vfsys::Context* vfsys_ctx, std::string_view path) {
    std::optional<std::vector<uint8_t>> bytes = vfsys::read_entire_file(vfsys_ctx, path);
    if (!bytes) return std::nullopt;
    return load_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace fumorant2::ini
