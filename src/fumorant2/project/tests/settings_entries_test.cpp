// Project settings as named entries: the written list, and restoring it field by field.

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/project/project.h"
#include "fumorant2/project/settings_entries.h"

namespace {

using fumorant2::Project_Settings;
using fumorant2::SDF_Aa_Mode;
using graph::Metadata_Entry;

// Collects what append_settings_entries writes under the "project." prefix, the same prefix the
// restore calls pass to assign_value.
std::vector<Metadata_Entry> entries_of(const Project_Settings& settings) {
    std::vector<Metadata_Entry> entries;
    fumorant2::append_settings_entries(entries, settings, "project.");
    return entries;
}

// Returns the position of the first entry with exactly this key, or entries.size() when there is
// none. That is why callers assert it is below the size before indexing.
size_t index_of(const std::vector<Metadata_Entry>& entries, std::string_view key) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Metadata_Entry& e) { return e.key == key; });
    return size_t(it - entries.begin());
}

// Every field moved off its default, whatever its type, so that a field the walk misses
// shows up as a difference.
template <typename R>
void change_every_field(R& record) {
    // Changes each field by its kind. A bool flips, a number gains 3 and a string gains text. A
    // named enum maps v to 1 - v, so 0 and 1 swap. A nested record recurses. Anything else is
    // walked as a range whose elements each gain 2.
    binser::for_each_field(record, [](std::string_view, auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>) field = !field;
        else if constexpr (std::is_arithmetic_v<T>) field = field + 3;
        else if constexpr (std::is_same_v<T, std::string>) field += "changed \x1b text";
        else if constexpr (binser::Named_Enum<T>) field = T(1 - int64_t(field));
        else if constexpr (binser::Named_Record<T>) change_every_field(field);
        else
            for (auto& element : field) element = element + 2;
    });
}

// Only fields of the same name and type are compared. The assert requires every top-level field to
// differ from a default record, so a field the change walk misses fails here, before the round
// trip runs.
TEST(SettingsEntries, EveryFieldRoundTrips) {
    Project_Settings changed;
    change_every_field(changed);
    const Project_Settings defaults;
    size_t differing = 0;
    binser::for_each_field(changed, [&](std::string_view name, const auto& field) {
        binser::for_each_field(defaults, [&](std::string_view other, const auto& default_field) {
            if constexpr (std::is_same_v<decltype(field), decltype(default_field)>)
                if (name == other && !(field == default_field)) ++differing;
        });
    });
    ASSERT_EQ(differing, binser::record_fields<Project_Settings>.size);

    // Restores into a fresh default record from the written entries. operator== then covers the
    // nested record's fields as well.
    Project_Settings restored;
    fumorant2::assign_value(entries_of(changed), restored, "project.");
    EXPECT_EQ(restored, changed);
}

// The export_quality record is written as an entry holding the variant's first alternative, which
// the restore tests give as std::monostate. Its fields follow directly under dotted keys, and the
// first and last keys pin the order of the walk.
TEST(SettingsEntries, NestedRecordIsAnEmptyEntryBeforeItsFields) {
    const auto entries = entries_of(Project_Settings{});
    const size_t parent = index_of(entries, "project.export_quality");
    ASSERT_LT(parent, entries.size());
    EXPECT_EQ(entries[parent].value.index(), 0u);
    EXPECT_EQ(entries[parent + 1].key, "project.export_quality.lighting_quality");
    EXPECT_TRUE(std::holds_alternative<int64_t>(entries[parent + 1].value));
    const auto& sdf = entries[index_of(entries, "project.export_quality.SDF_aa")].value;
    // The enumeration is written as its member's name, not as a number.
    EXPECT_EQ(std::get<std::string>(sdf), "FXAA");
    EXPECT_EQ(entries.front().key, "project.loop_region");
    EXPECT_EQ(entries.back().key, "project.display_a");
}

// Each case restores into defaults with SDF_aa set to FXAA. Only the exact "project." key with a
// double value sets frames_per_second to 24; in the other cases the expected 60 and 2 are the
// defaults. Nested fields apply only after their parent's entry, and an enumeration's text must
// match a member name exactly, including letter case.
TEST(SettingsEntries, RestoreTakesOnlyExactKeysWithFittingValues) {
    using Value = graph::Metadata_Entry_Value;
    const Value parent = std::monostate{};
    const struct {
        const char* what;
        std::vector<Metadata_Entry> entries;
        double frames_per_second;
        int64_t lighting_quality;
        SDF_Aa_Mode sdf_aa;
    } cases[] = {
        {"a float", {{"project.frames_per_second", 24.0}}, 24.0, 2, SDF_Aa_Mode::FXAA},
        {"an integer for a float", {{"project.frames_per_second", int64_t(24)}}, 60.0, 2, SDF_Aa_Mode::FXAA},
        {"letter case differs", {{"project.Frames_Per_Second", 24.0}}, 60.0, 2, SDF_Aa_Mode::FXAA},
        {"no prefix", {{"frames_per_second", 24.0}}, 60.0, 2, SDF_Aa_Mode::FXAA},
        {"no such field", {{"project.frames", 24.0}}, 60.0, 2, SDF_Aa_Mode::FXAA},
        {"an empty key", {{"", 24.0}}, 60.0, 2, SDF_Aa_Mode::FXAA},
        {"nested with its parent",
         {{"project.export_quality", parent},
          {"project.export_quality.lighting_quality", int64_t(4)},
          {"project.export_quality.SDF_aa", std::string("None")}},
         60.0, 4, SDF_Aa_Mode::None},
        {"nested without its parent",
         {{"project.export_quality.lighting_quality", int64_t(4)},
          {"project.export_quality.SDF_aa", std::string("None")}},
         60.0, 2, SDF_Aa_Mode::FXAA},
        {"an enumeration text naming no member",
         {{"project.export_quality", parent}, {"project.export_quality.SDF_aa", std::string("fxaa")}},
         60.0, 2, SDF_Aa_Mode::FXAA},
    };
    for (const auto& c : cases) {
        Project_Settings settings;
        // Set explicitly, so a case that applies "None" shows as a change whatever SDF_aa's
        // default is.
        settings.export_quality.SDF_aa = SDF_Aa_Mode::FXAA;
        fumorant2::assign_value(c.entries, settings, "project.");
        EXPECT_EQ(settings.frames_per_second, c.frames_per_second) << c.what;
        EXPECT_EQ(settings.export_quality.lighting_quality, c.lighting_quality) << c.what;
        EXPECT_EQ(settings.export_quality.SDF_aa, c.sdf_aa) << c.what;
    }
}

// The counterpart of the failing "fxaa" case: the exactly spelled member name, after its parent's
// entry, changes None into FXAA.
TEST(SettingsEntries, EnumerationFromItsMemberName) {
    Project_Settings settings;
    settings.export_quality.SDF_aa = SDF_Aa_Mode::None;
    fumorant2::assign_value(std::vector<Metadata_Entry>{{"project.export_quality", std::monostate{}},
                                                        {"project.export_quality.SDF_aa", std::string("FXAA")}},
                            settings, "project.");
    EXPECT_EQ(settings.export_quality.SDF_aa, SDF_Aa_Mode::FXAA);
}

}  // namespace
