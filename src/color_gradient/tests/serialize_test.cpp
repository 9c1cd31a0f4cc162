/*
 * Tests saving and loading a gradient in the tagged binary format. Documents are either written by
 * save_color_gradient or built member by member with the binser test Document builder, which can
 * produce members of the wrong type, unknown names and truncated input. The load helper reads the
 * "color_gradient" key itself and then passes the reader on, as a caller of load_color_gradient
 * would. Each case checks the result, the keys, the colour space and the exact log text.
 */
#include <gtest/gtest.h>

#include <bit>

#include "binser/tests/document_builder.h"
#include "color_gradient/serialize.h"

namespace {

using namespace color_gradient;
using namespace std::string_view_literals;

using binser_test::Document;

// Reads the "color_gradient" key and the gradient after it.
bool load(const std::vector<uint8_t>& bytes, Color_Gradient& gradient, std::string* log = nullptr) {
    binser::Reader r = binser::make_memory_reader(bytes);
    const binser::Value key = binser::read_value(r);
    // Fails the test if the document does not start with the expected key.
    EXPECT_EQ(std::get<std::string_view>(key), "color_gradient");
    const bool ok = load_color_gradient(r, gradient);
    // The log is copied out because the reader that holds it is local to this function.
    if (log) *log = r.log;
    return ok;
}

TEST(ColorGradientSerialize, RoundTripIsBitExact) {
    const Color_Gradient gradient{Color_Space::OKLab,
                                  {{{0.1, 0.2, 0.3, 1}, 0.7}, {{-0.0, 1e-310, 2, 0.5}, 0.1}, {{1, 1, 1, 1}, 0.7}}};
    binser::Writer w = binser::make_writer();
    save_color_gradient(w, gradient);
    Color_Gradient loaded;
    ASSERT_TRUE(load(w.data, loaded));
    EXPECT_EQ(loaded.color_space, Color_Space::OKLab);
    ASSERT_EQ(loaded.keys.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::bit_cast<uint64_t>(loaded.keys[i].position), std::bit_cast<uint64_t>(gradient.keys[i].position));
        for (size_t c = 0; c < 4; ++c)
            EXPECT_EQ(std::bit_cast<uint64_t>(loaded.keys[i].color[c]),
                      std::bit_cast<uint64_t>(gradient.keys[i].color[c]));
    }
    const std::string_view text(reinterpret_cast<const char*>(w.data.data()), w.data.size());
    // The colour space is stored as its name, not as a number.
    EXPECT_NE(text.find("OKLab"), text.npos);
    EXPECT_EQ(text.find("\x0E\x05\x00\x00\x00" "color"sv), text.rfind("\x0E\x05\x00\x00\x00" "color"sv));
}

TEST(ColorGradientSerialize, AcceptsValueForColorAndSkipsOtherMembers) {
    Document d;
    // The "extra" member has an unknown name and must be passed over.
    d.name("color_gradient").object().member("extra", 1.0).member("color_space", "HSV"sv);
    d.name("keys").array();
    // This key names its colour "value" and lists its position second.
    d.object().member("value", binser::Float4{1, 0, 0, 1}).member("position", 0.25);
    // A nested object inside a key is skipped along with its contents.
    d.name("nested").object().member("a", 1.0).end();
    d.end();
    // A key without a colour keeps the default zero colour.
    d.object().member("position", 0.75).end();
    // Closes the keys array, then the gradient object.
    d.end().end();

    // The existing key must be replaced by the loaded ones.
    Color_Gradient gradient{Color_Space::sRGB, {{{0, 0, 0, 1}, 0}}};  // keys are replaced
    ASSERT_TRUE(load(d.w.data, gradient));
    EXPECT_EQ(gradient.color_space, Color_Space::HSV);
    ASSERT_EQ(gradient.keys.size(), 2u);
    EXPECT_EQ(gradient.keys[0].color, (RGBA{1, 0, 0, 1}));
    EXPECT_EQ(gradient.keys[0].position, 0.25);
    EXPECT_EQ(gradient.keys[1].color, (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(gradient.keys[1].position, 0.75);
}

TEST(ColorGradientSerialize, QuietEndsAndMalformedDocuments) {
    struct Case {
        const char* what;
        void (*body)(Document&);
        bool ok;
        size_t keys;
        Color_Space space;
        const char* log;
    };
    for (const Case& c : {
             Case{"wrong type drops that key and the rest",
                  [](Document& d) {
                      d.name("keys").array();
                      d.object().member("position", 0.5).end();
                      // A Float3 where a Float4 is expected stops the keys, so this key and the
                      // one after it are dropped.
                      d.object().member("color", binser::Float3{1, 1, 1}).end();
                      d.object().member("position", 0.9).end();
                      // The colour space after the array is still read, so the result is RGB with
                      // an empty log.
                      d.end().member("color_space", "RGB"sv).end();
                  },
                  true, 1, Color_Space::RGB, ""},
             Case{"unknown colour space ends the load",
                  [](Document& d) {
                      // "Lab" names no Color_Space, so the load ends before "keys" and the default
                      // sRGB stays.
                      d.member("color_space", "Lab"sv).name("keys").array().end();
                      d.end();
                  },
                  true, 0, Color_Space::sRGB, "color gradient at offset 36: \"color_space\" names no colour space\n"},
             Case{"keys not an array", [](Document& d) { d.member("keys", 1.0).end(); }, false, 0,
                  Color_Space::sRGB, "color gradient at offset 29: \"keys\" is not an array\n"},
             Case{"key not an object",
                  [](Document& d) { d.name("keys").array().member("position", 1.0); }, false, 0,
                  Color_Space::sRGB, "color gradient at offset 30: a key is not an object\n"},
             Case{"truncated",
                  [](Document& d) {
                      // The input stops after a member name inside a key, with no value following
                      // it.
                      d.name("keys").array().object().name("position");
                  },
                  false, 0, Color_Space::sRGB, "color gradient at offset 44: the input ends inside a key\n"},
         }) {
        // Every case starts from the same prefix: the key name and an opened gradient object.
        Document d;
        d.name("color_gradient").object();
        c.body(d);
        Color_Gradient gradient;
        std::string log;
        EXPECT_EQ(load(d.w.data, gradient, &log), c.ok) << c.what;
        EXPECT_EQ(gradient.keys.size(), c.keys) << c.what;
        EXPECT_EQ(gradient.color_space, c.space) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
    Color_Gradient gradient;
    std::string log;
    Document not_object;
    // A name and a number come after the key instead of an object.
    not_object.name("color_gradient").member("x", 1.0);
    EXPECT_FALSE(load(not_object.w.data, gradient, &log));
    EXPECT_EQ(log, "color gradient at offset 19: the gradient is not an object\n");
}

}  // namespace
