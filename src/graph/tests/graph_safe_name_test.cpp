/*
 * Table-driven check of graph::safe_name: it lowercases, writes & and + as "and", turns each run
 * of other characters into one underscore, and drops a leading run but keeps a trailing one.
 */
#include <gtest/gtest.h>

#include "graph/safe_name.h"

namespace {

TEST(SafeName, KeepsLettersAndDigitsAndCollapsesTheRest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Fire & Smoke 2", "fire_and_smoke_2"},
        {"Render All", "render_all"},
        {"Smoke (1)", "smoke_1_"},
        {"  Camera", "camera"},
        {"A&B", "aandb"},
        {"a+b", "aandb"},
        {"___", ""},
        {"", ""},
        {"Caf\xc3\xa9 X", "caf_x"},
        {"../../etc", "etc"},
    };
    for (const auto& c : cases) EXPECT_EQ(graph::safe_name(c.in), c.out) << c.in;
}

}  // namespace
