/*
 * Tests shader_preprocess on a Shader_Library built from the in-memory `sources` table plus an
 * optional override directory. The preprocessor follows #include lines that start a line (leading
 * blanks allowed) and takes each included name once, recording it in an Include_Set. It replaces
 * COOL_COMPILE_TIME_CONSTANTn from a vector of constants and reads compute local_size values into
 * a Local_Size. run() gathers the returned result and both out-parameters into one Outcome. A
 * failure yields ok false with empty text, plus either one error log line or none.
 */
#include "fumorant2/simulator/shader_preprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace fumorant_simulator {
namespace {

using shaders::Shader_Source;

// Each entry serves one test. The malformed size and include variants feed
// FailuresAndTheirMessages, and the cycle pair includes each other.
const std::vector<Shader_Source> sources = {
    {"shaders/main.glsl",
     "#version 460 core\n"
     "  \t#include \"shaders/Common/a.glinc\"\n"
     "#include \"shaders/Common/b.glinc\"\n"
     "int main_value = COOL_COMPILE_TIME_CONSTANT0 + COOL_COMPILE_TIME_CONSTANT1;\n"},
    {"shaders/Common/a.glinc", "#include \"shaders/Common/b.glinc\"\nint a = 1;"},
    {"shaders/Common/b.glinc", "int b = COOL_COMPILE_TIME_CONSTANT0;\n"},
    {"shaders/cycle.glsl", "#include \"shaders/cycle2.glinc\"\n"},
    {"shaders/cycle2.glinc", "#include \"shaders/cycle.glsl\"\nint c;\n"},
    {"shaders/size.glsl", "layout(local_size_x = 0, local_size_y = 4) in;\n"},
    {"shaders/size_word.glsl", "layout(local_size_x = eight) in;\n"},
    {"shaders/size_key.glsl", "layout(local_size_w = 8) in;\n"},
    {"shaders/size_no_paren.glsl", "layout local_size_x = 8 in;\n"},
    {"shaders/include_one_quote.glsl", "#include \"shaders/Common/b.glinc\n"},
    {"shaders/include_comment.glsl", "#include \"shaders/Common/b.glinc\" // see \"notes\"\n"},
    {"shaders/include_missing.glsl", "int x;\n#include \"shaders/nowhere.glinc\"\n"},
    {"shaders/text_include.glsl", "int x; #include \"shaders/Common/b.glinc\"\n"},
};

// An empty override directory leaves the table texts as the only source.
Shader_Library library(std::string override_directory = {}) { return {sources, std::move(override_directory)}; }

struct Outcome {
    Preprocessed result;
    Local_Size size;
    Include_Set includes;
};

// With the default empty constants no token is replaced. With {4}, only
// COOL_COMPILE_TIME_CONSTANT0 becomes 4.
Outcome run(const Shader_Library& lib, std::string_view name, std::vector<int64_t> consts = {}) {
    Outcome r;
    // includes and size are out-parameters that are filled next to the returned result.
    r.result = shader_preprocess(lib, name, consts, r.includes, r.size);
    return r;
}

TEST(ShaderPreprocess, ExpandsIncludesOnceWithConstantsEverywhere) {
    // One constant replaces CONSTANT0 both in main and inside b.glinc, while CONSTANT1 is left as
    // written.
    Outcome r = run(library(), "shaders/main.glsl", {4});
    ASSERT_TRUE(r.result.ok);
    // b.glinc comes in once, through a.glinc; its direct include leaves an empty line.
    EXPECT_EQ(r.result.text,
              "#version 460 core\n"
              "int b = 4;\n\n\n"
              "int a = 1;\n\n\n"
              "int main_value = 4 + COOL_COMPILE_TIME_CONSTANT1;\n\n");
    // The top-level file is not recorded, only the two files it pulls in.
    EXPECT_EQ(r.includes, (Include_Set{"shaders/Common/a.glinc", "shaders/Common/b.glinc"}));
}

TEST(ShaderPreprocess, IncludeCycleEnds) {
    Outcome r = run(library(), "shaders/cycle.glsl");
    ASSERT_TRUE(r.result.ok);
    // The top-level file is not in the set, so the cycle expands it once more, then stops.
    EXPECT_EQ(r.result.text, "\n\n\nint c;\n\n\n\n");
}

TEST(ShaderPreprocess, ReadsLocalSize) {
    Outcome r = run(library(), "shaders/size.glsl");
    ASSERT_TRUE(r.result.ok);
    // local_size_x = 0 is read back as 1, and the absent z axis defaults to 1. The layout line
    // itself stays in the text unchanged.
    EXPECT_EQ(r.size.x, 1);
    EXPECT_EQ(r.size.y, 4);
    EXPECT_EQ(r.size.z, 1);
    EXPECT_EQ(r.result.text, "layout(local_size_x = 0, local_size_y = 4) in;\n\n");

    // A file without a layout line leaves every axis at 1.
    Outcome plain = run(library(), "shaders/Common/b.glinc");
    EXPECT_EQ(plain.size.x, 1);
    EXPECT_EQ(plain.size.y, 1);
}

TEST(ShaderPreprocess, IncludeWordInsideALineIsText) {
    Outcome r = run(library(), "shaders/text_include.glsl");
    ASSERT_TRUE(r.result.ok);
    // An #include that does not start its line is passed through as text and is not followed.
    EXPECT_EQ(r.result.text, "int x; #include \"shaders/Common/b.glinc\"\n\n");
}

TEST(ShaderPreprocess, FailuresAndTheirMessages) {
    struct Case {
        const char* name;
        const char* message;  // nullptr: fails without a message
    } cases[] = {
        {"shaders/absent.glsl", "Source shaders/absent.glsl not found"},
        {"shaders/include_missing.glsl", "Source shaders/nowhere.glinc not found"},
        {"shaders/include_one_quote.glsl", "Malformed include"},
        {"shaders/include_comment.glsl", "Source shaders/Common/b.glinc\" // see \"notes not found"},
        {"shaders/size_key.glsl", "Malformed local_size"},
        {"shaders/size_no_paren.glsl", "Malformed local_size"},
        {"shaders/size_word.glsl", nullptr},
    };
    for (const Case& c : cases) {
        testsupport::Log_Capture log;
        Outcome r = run(library(), c.name);
        EXPECT_FALSE(r.result.ok) << c.name;
        // A failure never returns partly expanded text.
        EXPECT_TRUE(r.result.text.empty()) << c.name;
        if (c.message) {
            EXPECT_TRUE(log.has(runtime::Log_Level::Error, c.message)) << c.name << "\n" << log.all();
            // Each failure logs exactly one line.
            EXPECT_EQ(log.lines.size(), 1u) << log.all();
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name << "\n" << log.all();
        }
    }
}

TEST(ShaderPreprocess, OverrideDirectoryReplacesOnlyKnownDifferingTexts) {
    testsupport::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("shaders/Common"));
    // Only b.glinc differs from its table text. a.glinc is written identical to its table copy,
    // and absent.glsl has no table entry at all.
    ASSERT_TRUE(testsupport::write_file(dir.file("shaders/Common/b.glinc"), "int b = 99;\n"));
    ASSERT_TRUE(testsupport::write_file(dir.file("shaders/Common/a.glinc"), "#include \"shaders/Common/b.glinc\"\nint a = 1;"));
    ASSERT_TRUE(testsupport::write_file(dir.file("shaders/absent.glsl"), "int x;\n"));

    testsupport::Log_Capture log;
    Outcome first = run(library(dir.path()), "shaders/main.glsl", {4});
    // The second run uses a freshly built library but must produce the same text.
    Outcome second = run(library(dir.path()), "shaders/main.glsl", {4});
    ASSERT_TRUE(first.result.ok);
    EXPECT_NE(first.result.text.find("int b = 99;"), std::string::npos);
    EXPECT_EQ(first.result.text, second.result.text);
    // Only the differing copy counts as replaced, and it is reported once.
    size_t reports = 0;
    // The count spans both runs, so the replacement is not reported again when a second library is
    // built.
    for (const std::string& line : log.lines) reports += line.find("b.glinc") != std::string::npos;
    EXPECT_EQ(reports, 1u) << log.all();
    // An override identical to the table text is not reported.
    EXPECT_FALSE(log.contains("a.glinc")) << log.all();

    // The table decides which names exist, whatever the directory holds.
    Outcome absent = run(library(dir.path()), "shaders/absent.glsl");
    EXPECT_FALSE(absent.result.ok);
    EXPECT_TRUE(log.has("Source shaders/absent.glsl not found"));

    // Without the override the directory is never read.
    Outcome builtin = run(library(), "shaders/main.glsl", {4});
    EXPECT_EQ(builtin.result.text.find("99"), std::string::npos);
}

}  // namespace
}  // namespace fumorant_simulator
