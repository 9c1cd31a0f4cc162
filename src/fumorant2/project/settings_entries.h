#pragma once
// A settings record as named entries, one per field, keyed "<prefix><field name>"; a
// nested record is an entry without value followed by its own fields under
// "<key>.". Both directions walk the record's field table, so a new field is saved and
// restored without naming its key anywhere:
//
//   std::vector<graph::Metadata_Entry> entries;
//   fumorant2::append_settings_entries(entries, project.settings, "project.");
//   ...
//   fumorant2::assign_value(entries, settings, "project.");
//
// Restoring copies an entry into every field whose name it names exactly (case-sensitive)
// and whose type its value fits; other entries are skipped, and fields no entry names
// keep their values. Enumerations travel as member names.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "binser/names.h"
#include "graph/metadata.h"

namespace fumorant2 {

namespace settings_entries_detail {

template <typename T, typename Variant>
struct Is_Alternative;
template <typename T, typename... A>
struct Is_Alternative<T, std::variant<A...>> : std::bool_constant<(std::is_same_v<T, A> || ...)> {};

// A field's entry kind: a value the entry variant holds as it is, an enumeration, or a
// nested record.
template <typename T>
concept Plain_Value = Is_Alternative<T, graph::Metadata_Entry_Value>::value &&
                      !std::is_same_v<T, std::monostate> && !std::is_same_v<T, graph::Metadata_Bytes>;

}  // namespace settings_entries_detail

template <binser::Named_Record R>
void append_settings_entries(std::vector<graph::Metadata_Entry>& entries, const R& record, std::string_view prefix) {
    using namespace settings_entries_detail;
    binser::for_each_field(record, [&](std::string_view name, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        std::string key = std::string(prefix) + std::string(name);
        if constexpr (Plain_Value<T>) {
            entries.push_back({key, field});
        } else if constexpr (binser::Named_Enum<T>) {
            entries.push_back({key, std::string(binser::enum_name(field))});
        } else if constexpr (binser::Named_Record<T>) {
            entries.push_back({key, std::monostate{}});
            append_settings_entries(entries, field, key + ".");
        } else {
            static_assert(sizeof(T) == 0, "a settings field needs an entry kind");
        }
    });
}

template <binser::Named_Record R>
void assign_value(std::span<const graph::Metadata_Entry> entries, R& record, std::string_view prefix) {
    using namespace settings_entries_detail;
    for (const graph::Metadata_Entry& entry : entries) {
        const std::string_view key = entry.key;
        if (!key.starts_with(prefix)) continue;
        const std::string_view rest = key.substr(prefix.size());
        binser::for_each_field(record, [&](std::string_view name, auto& field) {
            if (name != rest) return;
            using T = std::remove_cvref_t<decltype(field)>;
            if constexpr (Plain_Value<T>) {
                if (const T* value = std::get_if<T>(&entry.value)) field = *value;
            } else if constexpr (binser::Named_Enum<T>) {
                if (const std::string* text = std::get_if<std::string>(&entry.value)) {
                    if (auto member = binser::enum_from_name<T>(*text)) field = *member;
                }
            } else if constexpr (binser::Named_Record<T>) {
                assign_value(entries, field, std::string(key) + ".");
            }
        });
    }
}

}  // namespace fumorant2
