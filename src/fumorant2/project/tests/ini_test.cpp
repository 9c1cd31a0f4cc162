// The INI text: how lines, headers, keys and quoted values are read, and that what the
// writer quotes reads back byte for byte.

#include <gtest/gtest.h>

#include <optional>

#include "fumorant2/project/config_values.h"
#include "fumorant2/project/ini.h"

namespace fumorant2 {
namespace {

struct Grammar_Case {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> value;  // nothing: the key is absent
};

TEST(Ini, ReadsTheGrammar) {
    const Grammar_Case cases[] = {
        {"section and key in any case", "[GENERAL]\nVSync = true\n", "general", "vsync", "true"},
        {"blanks inside brackets belong to the name", "[ general ]\nvsync = true\n", "general", "vsync", std::nullopt},
        {"blanks inside brackets, found by that name", "[ general ]\nvsync = true\n", " general ", "vsync", "true"},
        {"a repeated header starts afresh", "[g]\na = 1\n[h]\n[g]\nb = 2\n", "g", "a", std::nullopt},
        {"keys after the repeated header count", "[g]\na = 1\n[g]\nb = 2\n", "g", "b", "2"},
        {"a repeated key takes its later value", "[g]\na = 1\na = 2\n", "g", "a", "2"},
        {"a quoted value keeps its blanks", "[g]\na = \"  x  \"\n", "g", "a", "  x  "},
        {"an unclosed quote loses the last character", "[g]\na = \"abc\n", "g", "a", "ab"},
        {"a quote inside quotes drops the line", "[g]\na = 1\na = \"x\"y\"\n", "g", "a", "1"},
        {"backslashes without a leading quote stay", "[g]\na = C:\\dir\\\"x\"\n", "g", "a", "C:\\dir\\\"x\""},
        {"single and back quotes mean nothing", "[g]\na = 'x' `y`\n", "g", "a", "'x' `y`"},
        {"a comment line", "[g]\n  ; a = 1\n", "g", "; a", std::nullopt},
        {"a semicolon after a value belongs to it", "[g]\na = true ; on\n", "g", "a", "true ; on"},
        {"a hash means nothing", "[g]\n# a = 1\n", "g", "# a", "1"},
        {"a key may end in =", "[g]\nctrl+= = zoom-in\n", "g", "ctrl+=", "zoom-in"},
        {"a quoted value may hold \" =\"", "[g]\na = \"x = y\"\n", "g", "a", "x = y"},
        {"without \" =\" the first = separates", "[g]\na=b=c\n", "g", "a", "b=c"},
        {"a line without = is skipped", "[g]\njunk\na = 1\n", "g", "a", "1"},
        {"an empty value", "[g]\na =\n", "g", "a", ""},
        {"a header without ] takes the line", "[my section\na = 1\n", "my section", "a", "1"},
        {"text after ] is ignored", "[g] trailing\na = 1\n", "g", "a", "1"},
        {"CR LF line ends", "[g]\r\na = 1\r\n", "g", "a", "1"},
        {"a last line without a line end", "[g]\na = 1", "g", "a", "1"},
        {"escapes", "[g]\na = \"\\t\\x41\\101\\u00e9\\U0001F600\\\"\\\\\"\n", "g", "a", "\tAA\xC3\xA9\xF0\x9F\x98\x80\"\\"},
        {"an unknown escape drops the line", "[g]\na = \"\\q\"\n", "g", "a", std::nullopt},
        {"an octal escape past 255 drops the line", "[g]\na = \"\\777\"\n", "g", "a", std::nullopt},
        {"too few hex digits drop the line", "[g]\na = \"\\u12\"\n", "g", "a", std::nullopt},
        {"a code point past U+10FFFF drops the line", "[g]\na = \"\\U00110000\"\n", "g", "a", std::nullopt},
        {"a surrogate becomes U+FFFD", "[g]\na = \"\\ud800\"\n", "g", "a", "\xEF\xBF\xBD"},
        {"a lone double quote drops the line", "[g]\na = \"\n", "g", "a", std::nullopt},
        {"two double quotes are the empty string", "[g]\na = \"\"\n", "g", "a", ""},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF[general]\nvsync = true\n", "general", "vsync", "true"},
        {"non-ASCII names are lower-cased", "[\xC3\x84]\n\xC3\x96 = 1\n", "\xC3\xA4", "\xC3\xB6", "1"},
        {"Unicode blanks are trimmed", "[g]\n\xE3\x80\x80" "a =\xC2\xA0 1\xE2\x80\xA8\n", "g", "a", "1"},
    };
    for (const Grammar_Case& c : cases) {
        ini::Document document = ini::load_text(c.text);
        // Names are looked up exactly as each case gives them, so any trimming, lower-casing or
        // byte-order-mark skipping has to happen in the loader. For example, the case whose header
        // is written "[ general ]" is found by " general " and not by "general".
        const std::string* value = document.section(c.section).find(c.key);
        if (c.value) {
            // ASSERT rather than EXPECT: a missing value ends the whole test, later cases
            // included, so the next line never dereferences null.
            ASSERT_NE(value, nullptr) << c.what;
            EXPECT_EQ(*value, *c.value) << c.what;
        } else {
            // A nullopt case passes only when find returns null. Examples are an escape the reader
            // refuses, a line kept as a comment, and a key reset by a repeated header.
            EXPECT_EQ(value, nullptr) << c.what;
        }
    }
}

// A repeated key keeps the place of its first line but takes its last value, so "b" comes first
// with 3. The file writes "[s]" and the lookups use "S", so both section and has_section match
// without regard to case.
TEST(Ini, KeepsPairsInFileOrder) {
    ini::Document document = ini::load_text("[s]\nb = 1\na = 2\nb = 3\n");
    const std::vector<ini::Section::Pair> expected = {{"b", "3"}, {"a", "2"}};
    EXPECT_EQ(document.section("S").pairs(), expected);
    EXPECT_TRUE(document.has_section("S"));
    EXPECT_FALSE(document.has_section("t"));
}

// Every string that the writer writes comes back the same, whether it needs quotes or not.
TEST(Ini, WrittenStringsReadBackUnchanged) {
    // Each string is one that a bare value line would not read back unchanged: control bytes, a
    // leading double quote, outer ASCII or Unicode blanks the reader trims, bytes that are not
    // valid UTF-8, a trailing backslash and the sequence " =".
    const std::string strings[] = {
        "plain",
        "",
        "\x1b[1mbold\x1b[0m",             // ESC
        "two\nlines",
        "\"leading quote",
        "  outer blanks  ",
        "tab\there",
        "no-break space\xC2\xA0",
        "\xE3\x80\x80ideographic space",
        "back\\slash and \"quotes\" inside",
        "bad \xFF byte and \xC3 cut",
        "del\x7F and soft\xC2\xADhyphen",
        "emoji \xF0\x9F\x98\x80 and \xEF\xBF\xBD",
        "ends with a backslash\\",
        "= \"x\" =",
    };
    // Each string gets its own text, so a bad line cannot spoil a later string's check.
    for (const std::string& s : strings) {
        std::string text = "[s]\n";
        // write_config_string appends one key line to the text after the "[s]" header. The whole
        // text is streamed on failure so the written form shows.
        write_config_string(text, "key", s);
        ini::Document document = ini::load_text(text);
        const std::string* value = document.section("s").find("key");
        ASSERT_NE(value, nullptr) << text;
        // The comparison is byte for byte, so invalid UTF-8 and escape sequences must come back
        // exactly as they went in.
        EXPECT_EQ(*value, s) << text;
    }
}

// Keys that the plain form would read as a header, a comment or a different split.
TEST(Ini, WrittenKeysReadBackLowerCased) {
    // Each key would be misread if written bare. "[" and "]" could read as a header, ";" as a
    // comment, " x " would be trimmed, and "=" or a leading quote would change the split.
    const std::string keys[] = {"[", ";", "Ctrl+[", "a =b", "\"q", " x ", "Ctrl+=", "=", "a\"=b", "\\", "]"};
    std::string text = "[s]\n";
    // All the keys go into one text, so a key line that swallowed or split the next line would
    // show up as a missing or wrong value further down.
    for (const std::string& key : keys) write_config_string(text, key, "cmd " + key);
    write_config_string(text, "after", "still here");
    ini::Document document = ini::load_text(text);
    const ini::Section& section = document.section("s");
    for (const std::string& key : keys) {
        std::string lower = key;
        // std::tolower on a negative char is undefined, so each byte is widened through uint8_t
        // first.
        for (char& c : lower) c = char(std::tolower(uint8_t(c)));
        const std::string* value = section.find(lower);
        ASSERT_NE(value, nullptr) << key << "\n" << text;
        EXPECT_EQ(*value, "cmd " + key) << key;
    }
    // The "after" line, written last, checks that the final odd key did not take in the line after
    // it.
    EXPECT_NE(section.find("after"), nullptr) << text;
    EXPECT_EQ(document.sections.size(), 2u) << text;  // the empty name and "s"
}

// Bare keys holding "=" or quotes are still read. "ctrl+= = zoom-in" splits at " =", an inner
// quoted part stays in the key "\"x\" y", and an unclosed leading quote stays part of the key
// "\"open".
TEST(Ini, OldUnquotedKeysStillRead) {
    ini::Document document = ini::load_text("[s]\nctrl+= = zoom-in\n\"x\" y = 1\n\"open = 2\n");
    const ini::Section& section = document.section("s");
    ASSERT_NE(section.find("ctrl+="), nullptr);
    EXPECT_EQ(*section.find("ctrl+="), "zoom-in");
    ASSERT_NE(section.find("\"x\" y"), nullptr);
    EXPECT_EQ(*section.find("\"x\" y"), "1");
    ASSERT_NE(section.find("\"open"), nullptr);
    EXPECT_EQ(*section.find("\"open"), "2");
}

}  // namespace
}  // namespace fumorant2
