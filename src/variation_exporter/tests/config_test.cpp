// The configuration's blob: what a save writes comes back, and damaged blobs change only
// what they may.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binser/binser.h"
#include "variation_exporter/variation_exporter.h"

namespace variation_exporter {
namespace {

// Every saved field differs from Config's defaults, so a field that fails to round-trip shows up.
Config saved_config() {
    Config c;
    c.total_variations = 5;
    c.save_project_copies = true;
    c.randomize_first = false;
    c.project_copy_directory = "/renders/copies";
    c.project_copy_filename = "take_$(variation##)";
    c.excluded_nodes = {9, 3};
    return c;
}

// Compares only the settings the blob holds. The run's state and the slots are not part of it.
void expect_same_settings(const Config& a, const Config& b) {
    EXPECT_EQ(a.total_variations, b.total_variations);
    EXPECT_EQ(a.save_project_copies, b.save_project_copies);
    EXPECT_EQ(a.randomize_first, b.randomize_first);
    EXPECT_EQ(a.project_copy_directory, b.project_copy_directory);
    EXPECT_EQ(a.project_copy_filename, b.project_copy_filename);
    EXPECT_EQ(a.excluded_nodes, b.excluded_nodes);
}

TEST(Variation_Config, TheBlobReadsBackAndIsTheSameForTheSameSettings) {
    const Config c = saved_config();
    const std::vector<uint8_t> bytes = dump_config_to_bytes(c);
    Config loaded;
    load_config(loaded, bytes);
    expect_same_settings(loaded, c);

    // The ids go in ascending order whatever the set's own order.
    Config other = saved_config();
    other.excluded_nodes.clear();
    // Inserting in the other order may give the set another iteration order, yet the bytes must
    // still match.
    for (uint64_t id : {3, 9}) other.excluded_nodes.insert(id);
    EXPECT_EQ(dump_config_to_bytes(other), bytes);
    binser::Reader reader = binser::make_memory_reader(bytes);
    std::vector<int64_t> ints;
    // Walks the raw blob. Level 1 is inside the object and level 2 inside the id array, so only
    // the array's ints are collected. The loop ends on an error or when the level drops to 0 after
    // the object's End.
    for (binser::Value v = binser::read_value(reader); !std::holds_alternative<binser::Error>(v) && reader.level > 0;
         v = binser::read_value(reader))
        if (reader.level == 2 && std::holds_alternative<int64_t>(v)) ints.push_back(std::get<int64_t>(v));
    EXPECT_EQ(ints, (std::vector<int64_t>{3, 9}));
}

// A blob written value by value, for the damaged cases.
struct Blob {
    // Each Blob owns its writer and destroys it when its block ends. add copies the bytes out
    // before that happens.
    binser::Writer w = binser::make_writer();
    ~Blob() { binser::destroy_writer(w); }
    Blob& marker(binser::Value_Tag tag) {
        binser::write_marker(w, tag);
        return *this;
    }
    Blob& value(const binser::Value& v) {
        binser::write(w, v);
        return *this;
    }
    Blob& key(std::string_view k) { return value(k); }
};

TEST(Variation_Config, DamagedBlobsChangeOnlyWhatTheyMay) {
    using T = binser::Value_Tag;
    const Config before = saved_config();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Config expected;
    };
    std::vector<Case> cases;
    // Each case expects saved_config's settings with only the changes its lambda makes, because
    // every load below starts from saved_config.
    auto add = [&](const char* what, Blob& blob, auto change) {
        Config expected = before;
        change(expected);
        cases.push_back({what, blob.w.data, expected});
    };
    {
        Blob b;
        // The first value is an int, not an object, so nothing after it is read.
        b.value(int64_t(3)).key("total_variations").value(int64_t(1));
        add("first value not an object", b, [](Config&) {});
    }
    {
        Blob b;
        // After total_variations = 2, the int 7 stands where a key should be. Reading stops there
        // and the 4 is never seen.
        b.marker(T::Object).key("total_variations").value(int64_t(2)).value(int64_t(7)).value(int64_t(4));
        add("a key that is no string stops the reading", b, [](Config& c) { c.total_variations = 2; });
    }
    {
        Blob b;
        // Every value has a kind its field does not take, so all fields keep their values. The
        // exception is excluded_nodes, which is cleared before the reader finds an int instead of
        // an array.
        b.marker(T::Object).key("total_variations").value(true).key("save_project_copies").value(int64_t(0));
        b.key("randomize_first").value(std::string_view("yes")).key("project_copy_directory").value(1.5);
        b.key("project_copy_filename").value(false).key("excluded_nodes").value(int64_t(4)).marker(T::End);
        add("values of other kinds", b, [](Config& c) { c.excluded_nodes.clear(); });
    }
    {
        Blob b;
        // The array [11, "x", [99], 12] loses the string and the nested array, leaving {11, 12}.
        // The unknown key's object holds a total_variations of 40 that must not be applied. The
        // later 6 is applied.
        b.marker(T::Object).key("excluded_nodes").marker(T::Array).value(int64_t(11)).value(std::string_view("x"));
        b.marker(T::Array).value(int64_t(99)).marker(T::End).value(int64_t(12)).marker(T::End);
        b.key("unknown").marker(T::Object).key("total_variations").value(int64_t(40)).marker(T::End);
        b.key("total_variations").value(int64_t(6)).marker(T::End);
        add("nested values are passed over", b, [](Config& c) {
            c.excluded_nodes = {11, 12};
            c.total_variations = 6;
        });
    }
    {
        Blob b;
        // Neither the array nor the object is closed, and values read before the data ends stay in
        // place.
        b.marker(T::Object).key("project_copy_filename").value(std::string_view("cut"));
        b.key("excluded_nodes").marker(T::Array).value(int64_t(1));
        add("cut short", b, [](Config& c) {
            c.project_copy_filename = "cut";
            c.excluded_nodes = {1};
        });
    }
    // An empty blob has no first object, so the configuration stays as saved_config made it.
    cases.push_back({"empty", {}, before});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading starts from saved_config, not from the defaults, so any field the blob does not
        // touch keeps its saved value.
        Config loaded = saved_config();
        load_config(loaded, c.bytes);
        expect_same_settings(loaded, c.expected);
    }
}

}  // namespace
}  // namespace variation_exporter
