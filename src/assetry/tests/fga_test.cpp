// FGA vector fields: the grammar, the example files and the files that are refused.

#include "assetry/fga.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "registry_fixture.h"

namespace assetry {
namespace {

// Wraps one fga_parse call and frees the record when the test ends. `ok`, `record` and `error`
// hold what the parser returned. On a refusal `record` stays null, which the refusal test checks.
struct Parsed {
    FGA* record = nullptr;
    std::string error;
    bool ok = false;
    explicit Parsed(std::string_view text) { ok = fga_parse(text, &record, &error); }
    ~Parsed() { fga_free(record); }
    // Each cell takes four floats in `vectors`, so cell i is the slice [4i, 4i+4). For example,
    // cell(1) of a 2×1×1 field reads elements 4 to 7. Callers must pass an i below the cell count.
    std::vector<float> cell(int64_t i) const {
        return {record->vectors.begin() + i * 4, record->vectors.begin() + i * 4 + 4};
    }
};

TEST(Fga, TheExampleField) {
    Parsed p("2, 1, 1\n-50, -50, 0\n50, 50, 100\n1, 0, 0\n0, 0.5, 0\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.record->size[0], 2);
    EXPECT_EQ(p.record->size[1], 1);
    EXPECT_EQ(p.record->size[2], 1);
    EXPECT_EQ(std::vector<float>(p.record->bounds_min, p.record->bounds_min + 3), (std::vector<float>{-50, -50, 0}));
    EXPECT_EQ(std::vector<float>(p.record->bounds_max, p.record->bounds_max + 3), (std::vector<float>{50, 50, 100}));
    ASSERT_EQ(p.record->vectors.size(), 8u);
    EXPECT_EQ(p.cell(0), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(p.cell(1), (std::vector<float>{0, 0.5f, 0, 1}));
}

TEST(Fga, CellsWithoutALineStayZero) {
    // 2×2×2 gives 8 cells, but only five vector lines follow. So cells 0–4 get {i,0,0,1} and cells
    // 5–7 keep all four floats at zero, including the fourth.
    std::string text = "2,2,2\n0,0,0\n1,1,1\n";
    for (int i = 0; i < 5; ++i) text += std::to_string(i) + ",0,0\n";
    Parsed p(text);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.record->vectors.size(), 32u);
    EXPECT_EQ(p.cell(4), (std::vector<float>{4, 0, 0, 1}));
    for (int i = 5; i < 8; ++i) EXPECT_EQ(p.cell(i), (std::vector<float>{0, 0, 0, 0}));

    // Empty text is not an error. It yields a record with zero counts and no vectors.
    Parsed empty("");
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.record->size[0], 0);
    EXPECT_TRUE(empty.record->vectors.empty());
}

// "2.0" passes as a whole count. A trailing comma after three values is tolerated, but a fourth
// value is refused. Fields made of nothing, text, or a number followed by letters are refused.
TEST(Fga, LineAndFieldSyntax) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"2.0,2,2\n", true},
        {"1,1,1\r\n\r\n\n 0 , 0 , 0 \r\n1,1,1,\n+1e0,-0.5,inf\n", true},  // CRLF, blank lines, trailing comma
        {"1,1,1\n\xC2\xA0" "1\xE2\x80\x83,2,3\xE3\x80\x80\n", true},         // Unicode spaces are trimmed
        {"1,1,1\n0,0,0\n1,1,1\nnan, -inf, 1\n", true},
        {"1,1,1\n1,2,3,4\n", false},  // a fourth value
        {"1,1,1\n1,2\n", false},
        {"1,1,1\nabc,0,0\n", false},
        {"1,1,1\n1,2,3x\n", false},
        {"1,1,1\n,,\n", false},
    };
    for (const Case& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(p.ok, c.ok) << c.text << " " << p.error;
    }
}

TEST(Fga, BadCountsAndTooManyLinesAreRefused) {
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += "1,2,3\n";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"2.5,2,2\n", "line 1: a cell count that is not a whole number"},
        {"0,4,4\n", "line 1: a cell count below 1 or too large"},
        {"-2,2,4\n", "line 1: a cell count below 1 or too large"},
        {"-2,-2,4\n", "line 1: a cell count below 1 or too large"},  // positive product, negative counts
        {"inf,1,1\n", "line 1: a cell count below 1 or too large"},
        {"nan,1,1\n", "line 1: a cell count that is not a whole number"},
        {"3e9,1,1\n", "line 1: a cell count below 1 or too large"},
        {"65536,65536,65536\n", "line 1: more cells than a vector field may have"},  // 2^48 cells
        {"2048,2048,33\n", "line 1: more cells than a vector field may have"},
        {"2,2,2\n0,0,0\n1,1,1\n" + eight + "\n1,2,3\n", "line 13: more vector lines than cells"},
        {"1,1,1\nabc,0,0\n", "line 2: \"abc\" is not a number"},
    };
    for (const Case& c : cases) {
        Parsed p(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.record, nullptr);
        EXPECT_EQ(p.error, c.error) << c.text;
    }
    Parsed largest("512,512,512\n");
    EXPECT_TRUE(largest.ok) << largest.error;
}

class FgaRequests : public Registry_Test {};

// Without a format name the .fga file is UNSUPPORTED. With "FGA" it parses into an FGA record. A
// zero count then makes the request end MALFORMED rather than UNSUPPORTED.
TEST_F(FgaRequests, ReadOnlyWhenNamed) {
    std::string path = dir.file("field.fga");
    ASSERT_TRUE(testsupport::write_file(path, "2, 1, 1\n-50, -50, 0\n50, 50, 100\n1, 0, 0\n0, 0.5, 0\n"));
    EXPECT_EQ(finish_and_dispose(read(path)), Status::UNSUPPORTED);
    Resource* r = read(path, 0, "FGA");
    auto* field = static_cast<FGA*>(wait(r));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->size[0], 2);
    dispose(r);

    std::string bad = dir.file("bad.fga");
    ASSERT_TRUE(testsupport::write_file(bad, "0, 4, 4\n-50, -50, 0\n50, 50, 100\n"));
    EXPECT_EQ(finish_and_dispose(read(bad, 0, "FGA")), Status::MALFORMED);
}

}  // namespace
}  // namespace assetry
