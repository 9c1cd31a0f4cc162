// Labels, enumeration member texts, component names and tab entries of parameters.

#include "graph/parameter.h"
#include "runtime/log.h"

namespace graph {

// ---------------------------------------------------------------------------------------
// prettify_identifier

static char32_t decode_utf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t b0 = byte(i);
    // The lead byte sets the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3
    // and 11110xxx gives 4. A stray continuation byte or any other lead byte gives 0.
    size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // An invalid lead byte or a sequence cut off by the end of the text skips one byte and yields
    // U+FFFD, so the caller's loop always moves forward.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07 for
    // 4.
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        // A bad continuation byte moves forward by one byte only, so that byte is decoded again as
        // a possible lead.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // For example, "é" is C3 A9: (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

// Encodes a code point in the usual 1 to 4 UTF-8 byte forms, chosen by its size. A replacement
// U+FFFD from the decoder is written as 3 bytes.
static void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Whatever is in this set turns on capitalisation for the next code point, so letters after tabs
// or no-break spaces are upper-cased too.
static bool is_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Simple upper case for the scripts that names are written in: Latin (ASCII and
// Latin-1), Greek and Cyrillic. Other code points are left as they are.
static char32_t to_upper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    // Latin-1 à to þ move down by 0x20, skipping ÷ (0xF7). ÿ has its capital outside Latin-1, at
    // U+0178.
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    // Greek α to ω, except final ς (0x3C2), which has no capital of its own. Cyrillic а to я move
    // down by 0x20, and ѐ to џ move down by 0x50.
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 0x20;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
    return cp;
}

std::string prettify_identifier(std::string_view text) {
    std::string out;
    // Starts true so that the first character kept is upper-cased.
    bool capitalise = true;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = decode_utf8(text, i);
        if (cp == '_') {
            // Leading underscores are dropped and `capitalise` stays true, so "__x" gives "X".
            if (out.empty()) continue;
            // An underscore becomes a blank, which is white space, so the next letter is
            // capitalised. Underscores in a row each give a blank: "a__b" gives "A  B".
            cp = ' ';
        } else if (capitalise) {
            cp = to_upper(cp);
        }
        append_utf8(out, cp);
        // Any other code point, digits included, ends capitalisation: "mask_2nd" gives "Mask 2nd".
        capitalise = is_white_space(cp);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Labels and names

std::string_view get_parameter_label(Node* node, int64_t id) {
    // Overrides are looked up by id before resolving, so they hold even for ids that resolve to no
    // descriptor.
    if (auto it = node->parameter_label_overrides.find(id); it != node->parameter_label_overrides.end())
        return it->second;
    auto ref = resolve_parameter(node, id);
    return ref ? ref->info->label : std::string_view{};
}

std::vector<std::string_view> get_parameter_enum_names(Node* node, int64_t id) {
    std::vector<std::string_view> names;
    auto ref = resolve_parameter(node, id);
    if (!ref) return names;
    if (!is_enum_kind(*ref->info->type)) {
        runtime::log_error("Parameter \"{}\" is no enumeration", ref->info->name);
        return names;
    }
    // Names come in member-table order, so a name's index is its member position, which is the key
    // used by `enum_labels`.
    for (const binser::Enum_Member_Info& m : ref->info->type->storage().members) names.push_back(m.name);
    return names;
}

static std::string enum_display_name(const Parameter_Info& info, int64_t position, std::string_view member) {
    // A label from the descriptor for this position wins; otherwise the member name is prettified.
    if (auto it = info.enum_labels.find(position); it != info.enum_labels.end()) return std::string(it->second);
    return prettify_identifier(member);
}

std::vector<std::string> get_parameter_enum_strings(Node* node, int64_t id) {
    std::vector<std::string> strings;
    auto ref = resolve_parameter(node, id);
    const std::vector<std::string_view> names = get_parameter_enum_names(node, id);
    // If the id does not resolve, `names` is empty and `ref` is never dereferenced.
    for (size_t i = 0; i < names.size(); ++i) strings.push_back(enum_display_name(*ref->info, int64_t(i), names[i]));
    return strings;
}

std::string get_parameter_enum_string(Node* node, int64_t id, int64_t position) {
    auto ref = resolve_parameter(node, id);
    const std::vector<std::string_view> names = get_parameter_enum_names(node, id);
    // An out-of-range position, or an id that gives no names, returns an empty string before `ref`
    // is used.
    if (position < 0 || size_t(position) >= names.size()) return {};
    return enum_display_name(*ref->info, position, names[size_t(position)]);
}

std::span<const std::string_view> get_parameter_component_names(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return {};
    // Component names given in the descriptor come first; otherwise the names of the value kind
    // are used.
    if (!ref->info->component_names.empty()) return ref->info->component_names;
    return kind_component_names(*ref->info->type);
}

// ---------------------------------------------------------------------------------------
// Tabs and their entries

std::vector<std::string> get_node_tabs(Node* node, bool add_empty) {
    std::vector<std::string> tabs;
    node->vtable->get_tabs(node, &tabs);
    if (tabs.empty() && add_empty) tabs.emplace_back();
    return tabs;
}

static std::string_view trim(std::string_view text) {
    // Only ASCII white space is trimmed.
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// "#info name" and "#locked name" name their parameter too.
std::string_view parameter_key_from_entry(std::string_view entry) {
    // At most one prefix is stripped, and the first match wins. The prefix needs no separator
    // after it, so "#infox" gives "x".
    for (std::string_view prefix : {std::string_view("#attention"), std::string_view("#hidden"), std::string_view("#info"),
                                     std::string_view("#locked")}) {
        if (entry.starts_with(prefix)) {
            entry.remove_prefix(prefix.size());
            break;
        }
    }
    entry = trim(entry);
    // Only a blank ends the key. "#attention  name message" trims to "name message" and gives
    // "name". With no blank, `find` returns npos and the whole trimmed rest is kept.
    return trim(entry.substr(0, entry.find(' ')));
}

}  // namespace graph
