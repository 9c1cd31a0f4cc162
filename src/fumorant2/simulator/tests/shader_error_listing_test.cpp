/*
 * Table tests for compile_error_line, which reads the source line number from a compiler log in
 * one of two driver formats chosen by a flag, and for compile_error_listing, which prints numbered
 * source lines around a failing line.
 */
#include "fumorant2/simulator/shader_error_listing.h"

#include <gtest/gtest.h>

namespace fumorant_simulator {
namespace {

TEST(CompileErrorLine, ReadsTheDriversForms) {
    struct Case {
        const char* log;
        bool nvidia;
        std::optional<int> line;
    } cases[] = {
        {"0:3(12): error: `x' undeclared", false, 3},
        {"0:14(1): error: syntax error", true, 14},
        {"0(7) : error C1008: undefined variable", true, 7},
        {"0(7) : error C1008: undefined variable", false, std::nullopt},
        {"0(x) : error", true, 0},
        {"error: no line here", false, std::nullopt},
    };
    // The "0:N(col)" form is read whatever the flag. The "0(N) :" form is read only when the flag
    // is true and gives nullopt otherwise. A non-numeric line in that form gives 0, not nullopt.
    for (const Case& c : cases) EXPECT_EQ(compile_error_line(c.log, c.nvidia), c.line) << c.log;
}

TEST(CompileErrorListing, ShowsAWindowAroundTheLine) {
    std::string text;
    // The lines end in CRLF, but the expected listing has bare \n, so the listing drops the \r.
    for (int i = 1; i <= 12; ++i) text += "line" + std::to_string(i) + "\r\n";
    std::string listing = compile_error_listing(text, 3);
    EXPECT_EQ(listing,
              "   1  | line1\n"
              "   2  | line2\n"
              "\x1b[31m   3 \x1b[0m | \x1b[1mline3\x1b[0m\n"
              "   4  | line4\n"
              "   5  | line5\n"
              "   6  | line6\n"
              "   7  | line7\n"
              "   8  | line8\n");
    // With no line number the whole text is listed and nothing is highlighted.
    EXPECT_EQ(compile_error_listing("a\nb\n", std::nullopt), "   1  | a\n   2  | b\n");
    // A line number past the end lists what exists.
    EXPECT_EQ(compile_error_listing("a\nb\n", 40), "");
    EXPECT_EQ(compile_error_listing("a\nb\n", 6), "   2  | b\n");
}

}  // namespace
}  // namespace fumorant_simulator
