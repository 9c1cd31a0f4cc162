/*
 * Tests curve key serialization over binser. write_curve_keys emits an Array of key Objects, and
 * load_curve_keys reads them back after the caller has read the Array header. The tests cover the
 * empty array, a bit-exact round trip with awkward doubles and reused member names, and the exact
 * order of the values written for one key. They also cover defaults for missing members, skipping
 * of unknown ones, a quiet stop on a wrong type or unknown name, and logged failures with a key
 * index and byte offset for broken structure. Documents are built by hand with
 * binser_test::Document so that malformed input can be produced.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "binser/tests/document_builder.h"
#include "curve/serialize.h"

namespace {

using namespace curve;
using namespace std::string_view_literals;

using binser_test::Document;

// Reads the Array value and the keys after it.
bool load(const std::vector<uint8_t>& bytes, Key_Array& keys, std::string* log = nullptr) {
    binser::Reader r = binser::make_memory_reader(bytes);
    // The Array header is consumed here, so load_curve_keys starts at the first key and receives
    // the array's level from the header.
    const binser::Value array = binser::read_value(r);
    const auto* a = std::get_if<binser::Array>(&array);
    // Anything other than an Array fails before keys is touched.
    if (!a) return false;
    const bool ok = load_curve_keys(r, a->level, keys);
    // The reader's log is copied whether or not the load succeeded.
    if (log) *log = r.log;
    return ok;
}

TEST(CurveSerialize, EmptyArrayIsTwoBytes) {
    binser::Writer w = binser::make_writer();
    // The key added next must be gone after loading, which shows that a load replaces the array's
    // contents rather than appending to them.
    write_curve_keys(w, {});
    EXPECT_EQ(w.data, (std::vector<uint8_t>{16, 18}));
    Key_Array keys;
    add_key_to_array(keys, 1, 1, false);
    EXPECT_TRUE(load(w.data, keys));
    EXPECT_TRUE(keys.empty());
}

TEST(CurveSerialize, RoundTripIsBitExact) {
    Key_Array keys;
    // Negative zero, a subnormal, the largest double and NaN; they are compared by bit pattern
    // below, so a -0.0 turning into 0.0 or a changed NaN would show.
    const double values[] = {0.1, -0.0, 1e-310, std::numeric_limits<double>::max(), -3.25,
                             std::numeric_limits<double>::quiet_NaN()};
    for (size_t i = 0; i < std::size(values); ++i) {
        auto key = std::make_unique<Key>();
        key->value = values[i];
        // Shifting the index gives value, position and the left delta_value different entries of
        // the table.
        key->position = values[(i + 1) % std::size(values)];
        // Handle types and modes cycle through the values 0 to 3.
        key->handle_type = Tangent_Handle_Type(i % 4);
        key->tangents[0] = {Tangent_Mode(i % 4), -1.0 / 3 * double(i + 1), values[(i + 2) % std::size(values)]};
        key->tangents[1] = {Tangent_Mode((i + 1) % 4), std::nextafter(0.5, 1.0), -values[i]};
        keys.push_back(std::move(key));  // unsorted on purpose: the stored order is kept
    }
    binser::Writer w = binser::make_writer();
    write_curve_keys(w, keys);

    Key_Array loaded;
    ASSERT_TRUE(load(w.data, loaded));
    ASSERT_EQ(loaded.size(), keys.size());
    const auto bits = [](double d) { return std::bit_cast<uint64_t>(d); };
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key &a = *keys[i], &b = *loaded[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bits(a.value), bits(b.value));
        EXPECT_EQ(bits(a.position), bits(b.position));
        EXPECT_EQ(a.handle_type, b.handle_type);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(a.tangents[t].mode, b.tangents[t].mode);
            EXPECT_EQ(bits(a.tangents[t].delta_time), bits(b.tangents[t].delta_time));
            EXPECT_EQ(bits(a.tangents[t].delta_value), bits(b.tangents[t].delta_value));
        }
    }

    // Names appear in full once; later keys refer back to them.
    binser::Writer again = binser::make_writer();
    write_curve_keys(again, loaded);
    // Writing the loaded keys reproduces the first output byte for byte.
    EXPECT_EQ(again.data, w.data);
    const std::string_view text(reinterpret_cast<const char*>(w.data.data()), w.data.size());
    EXPECT_EQ(text.find("tangent_left"), text.rfind("tangent_left"));
    EXPECT_EQ(text.find("delta_time"), text.rfind("delta_time"));
}

TEST(CurveSerialize, WritesTheDocumentedLayout) {
    Key_Array keys;
    // The true argument gives Constant modes, and a lone key's 3-long handle gives delta_time -3.
    add_key_to_array(keys, 0.5, 2, true);
    binser::Writer w = binser::make_writer();
    write_curve_keys(w, keys);

    binser::Reader r = binser::make_memory_reader(w.data);
    const auto next = [&] { return binser::read_value(r); };
    EXPECT_TRUE(std::holds_alternative<binser::Array>(next()));
    EXPECT_TRUE(std::holds_alternative<binser::Object>(next()));
    // Members come in a fixed order: value, position, handle_type as its name string, then each
    // tangent as a nested object.
    EXPECT_EQ(std::get<std::string_view>(next()), "value");
    EXPECT_EQ(std::get<double>(next()), 2);
    EXPECT_EQ(std::get<std::string_view>(next()), "position");
    EXPECT_EQ(std::get<double>(next()), 0.5);
    EXPECT_EQ(std::get<std::string_view>(next()), "handle_type");
    EXPECT_EQ(std::get<std::string_view>(next()), "Auto_Clamped");
    EXPECT_EQ(std::get<std::string_view>(next()), "tangent_left");
    EXPECT_TRUE(std::holds_alternative<binser::Object>(next()));
    EXPECT_EQ(std::get<std::string_view>(next()), "mode");
    EXPECT_EQ(std::get<std::string_view>(next()), "Constant");
    EXPECT_EQ(std::get<std::string_view>(next()), "delta_time");
    EXPECT_EQ(std::get<double>(next()), -3);
    EXPECT_EQ(std::get<std::string_view>(next()), "delta_value");
    EXPECT_EQ(std::get<double>(next()), 0);
    // End closes the left tangent object before the right tangent starts.
    EXPECT_TRUE(std::holds_alternative<binser::End>(next()));
    EXPECT_EQ(std::get<std::string_view>(next()), "tangent_right");
}

TEST(CurveSerialize, MissingAndUnknownMembers) {
    Document d;
    d.array();
    d.object().member("position", 1.5).member("value", 2.5).end();
    // The second key carries an unknown member holding an object that itself nests an array, and
    // all of it must be skipped.
    d.object().member("position", 3.0).name("extra").object();
    d.member("nested", 1.0).name("deeper").array().end();
    d.end().member("value", 4.0);
    d.name("tangent_right").object().member("delta_time", 0.25).member("colour", 1.0);
    d.end().end();
    d.end();
    // Bytes after the array belong to the caller.
    d.value(7.0);

    Key_Array keys;
    ASSERT_TRUE(load(d.w.data, keys));
    ASSERT_EQ(keys.size(), 2u);
    const Key& a = *keys[0];
    EXPECT_EQ(a.position, 1.5);
    EXPECT_EQ(a.value, 2.5);
    // Missing members fall back to defaults: Aligned handles, Bezier modes and zero offsets.
    EXPECT_EQ(a.handle_type, Tangent_Handle_Type::Aligned);
    for (const Tangent& t : a.tangents) {
        EXPECT_EQ(t.mode, Tangent_Mode::Bezier);
        EXPECT_EQ(t.delta_time, 0);
        EXPECT_EQ(t.delta_value, 0);
    }
    EXPECT_EQ(keys[1]->value, 4);  // after the skipped nested object
    // Known members inside a tangent are still read when an unknown one such as colour follows
    // them.
    EXPECT_EQ(keys[1]->tangents[1].delta_time, 0.25);
}

// Each case puts one bad member in the second key. The load still succeeds with an empty log, but
// it stops there: only the first key is kept, and the third key is never read.
TEST(CurveSerialize, WrongTypesAndUnknownNamesEndTheLoadQuietly) {
    struct Case {
        const char* what;
        void (*second_key)(Document&);
    };
    for (const Case& c : {
             // Handle type names are matched exactly, so the lower-case spelling counts as
             // unknown.
             Case{"unknown handle type", [](Document& d) { d.member("handle_type", "auto_clamped"sv); }},
             Case{"handle type not a string", [](Document& d) { d.member("handle_type", int64_t(2)); }},
             Case{"integer value", [](Document& d) { d.member("value", int64_t(1)); }},
             Case{"integer position", [](Document& d) { d.member("position", true); }},
             Case{"unknown mode",
                  [](Document& d) {
                      d.name("tangent_left").object().member("mode", "Cubic"sv).end();
                  }},
             Case{"text delta",
                  [](Document& d) {
                      d.name("tangent_left").object().member("delta_value", "1"sv);
                      d.end();
                  }},
             Case{"key not a string", [](Document& d) { d.value(1.0); }},
         }) {
        Document d;
        d.array();
        d.object().member("value", 1.0).end();
        d.object().member("position", 2.0);
        c.second_key(d);
        d.end();
        d.object().member("value", 3.0).end();
        d.end();

        Key_Array keys;
        std::string log;
        EXPECT_TRUE(load(d.w.data, keys, &log)) << c.what;
        ASSERT_EQ(keys.size(), 1u) << c.what;  // the first key only
        EXPECT_EQ(keys[0]->value, 1) << c.what;
        EXPECT_EQ(log, "") << c.what;
    }
}

// Broken structure makes the load return false and log the key index and byte offset, while the
// first, complete key stays loaded.
TEST(CurveSerialize, MalformedDocumentsAreReported) {
    struct Case {
        const char* what;
        void (*second_key)(Document&);
        const char* log;
    };
    for (const Case& c : {
             Case{"element not an object", [](Document& d) { d.value(1.0); },
                  "curve key 1 at offset 22: element is not an object\n"},
             Case{"tangent not an object",
                  [](Document& d) {
                      d.object().member("tangent_left", 0.0).end();
                  },
                  "curve key 1 at offset 40: \"tangent_left\" is not an object\n"},
             Case{"truncated key", [](Document& d) { d.object().name("value"); },
                  "curve key 1 at offset 28: the input ends inside the key\n"},
             Case{"truncated tangent",
                  [](Document& d) { d.object().name("tangent_right").object(); },
                  "curve key 1 at offset 42: the input ends inside the key\n"},
             Case{"missing end", [](Document&) {}, "curve key 1 at offset 22: the input ends inside the key array\n"},
         }) {
        Document d;
        d.array();
        d.object().member("value", 1.0).end();
        c.second_key(d);

        Key_Array keys;
        std::string log;
        EXPECT_FALSE(load(d.w.data, keys, &log)) << c.what;
        EXPECT_EQ(keys.size(), 1u) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

}  // namespace
