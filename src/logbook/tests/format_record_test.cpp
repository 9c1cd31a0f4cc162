/*
 * Checks the text that logbook::format_record builds from a Record under several option sets, and
 * the parsing of dated log file names by filename_to_time and date_of. Every record comes from
 * record_at, which fixes all fields except level, file, line and text, so each expected line can
 * be written out in full.
 */
#include <gtest/gtest.h>

#include <string>

#include "logbook/logbook.h"

namespace {

// Column 3 and the procedure name "do_things" are fixed here; only the Procedure option makes them
// visible, as "do_things()".
logbook::Record record_at(int64_t level, const char* file, int32_t line, std::string text) {
    logbook::Record r;
    r.level = level;
    r.text = std::move(text);
    r.location = {file, line, 3, "do_things"};
    r.time = 1'934'193'845'000'000'000;  // 2031-04-17 12:04:05 UTC
    r.thread_id = 77;
    return r;
}

TEST(LogbookFormat, DefaultOptionsGiveHeaderShortPathAndLine) {
    struct Case {
        int64_t level;
        const char* line;
    } cases[] = {
        {0, "[DEBUG: /file.cpp:12] msg\n"},  {10, "[INFO : /file.cpp:12] msg\n"},
        {20, "[WARN : /file.cpp:12] msg\n"}, {25, "[WARN : /file.cpp:12] msg\n"},
        {30, "[ERROR: /file.cpp:12] msg\n"}, {40, "[FATAL: /file.cpp:12] msg\n"},
    };
    // Default options keep only the last path component, so "/src/a/file.cpp" prints as
    // "/file.cpp"; level 25, between Warning and Error, is expected to carry the WARN label.
    for (const Case& c : cases) {
        EXPECT_EQ(logbook::format_record(record_at(c.level, "/src/a/file.cpp", 12, "msg"), logbook::default_options),
                  c.line)
            << "level " << c.level;
    }
}

TEST(LogbookFormat, ColoursWrapOnlyTheHeader) {
    using namespace logbook;
    Options o = default_options | Terminal_Color;
    // The colour code and the reset enclose only the level label and its padding; the path and
    // line after it stay uncoloured.
    EXPECT_EQ(format_record(record_at(0, "/x/f.cpp", 1, "m"), o), "[\x1b[90mDEBUG: \x1b[0m/f.cpp:1] m\n");
    EXPECT_EQ(format_record(record_at(10, "/x/f.cpp", 1, "m"), o), "[\x1b[0mINFO : \x1b[0m/f.cpp:1] m\n");
    EXPECT_EQ(format_record(record_at(20, "/x/f.cpp", 1, "m"), o), "[\x1b[33mWARN : \x1b[0m/f.cpp:1] m\n");
    // Level 25 keeps the WARN label but gets the plain reset code as its colour, unlike level 20,
    // so the colour is expected only for the exact named levels.
    EXPECT_EQ(format_record(record_at(25, "/x/f.cpp", 1, "m"), o), "[\x1b[0mWARN : \x1b[0m/f.cpp:1] m\n");
    EXPECT_EQ(format_record(record_at(40, "/x/f.cpp", 1, "m"), o), "[\x1b[31mFATAL: \x1b[0m/f.cpp:1] m\n");
}

TEST(LogbookFormat, OptionalFieldsInTheirOrder) {
    using namespace logbook;
    logbook::Record r = record_at(10, "/home/me/Fumorant/src/vfsys/sys.cpp", 40, "hello");
    EXPECT_EQ(format_record(r, Level | Date | Time), "[INFO : [2031-04-17 12:04:05] ] hello\n");
    EXPECT_EQ(format_record(r, Long_File_Path | Line), "[Fumorant/src/vfsys/sys.cpp:40] hello\n");
    EXPECT_EQ(format_record(r, Line | Procedure), "[40:do_things()] hello\n");
    EXPECT_EQ(format_record(r, Procedure | Thread_Id), "[do_things()[77] ] hello\n");
    // Even with no options the empty brackets and the space before the text remain.
    EXPECT_EQ(format_record(r, 0), "[] hello\n");
}

TEST(LogbookDates, DatedLogNames) {
    struct Case {
        const char* name;
        bool dated;
    } cases[] = {
        {"2031-04-07.log", true},  {"2031-04-07.txt", true},      {"notes.txt", false},
        {"2031-04-07.txt.bak", false}, {"x-y-z.log", false},      {"2031-13-01.log", false},
        {"2031-02-30.log", false}, {"0000-01-01.log", false},     {"2031-04-07", false},
        {"-04-07.log", false},     {"2031--4-07.log", false},
    };
    for (const Case& c : cases) {
        int64_t t = 0;
        // A name counts as dated only as year-month-day digits followed by exactly one extension,
        // naming a real calendar day; a bad month, an impossible day, year zero, a missing
        // extension or an extra suffix are all rejected.
        EXPECT_EQ(logbook::filename_to_time(c.name, &t), c.dated) << c.name;
    }
    int64_t t = 0;
    ASSERT_TRUE(logbook::filename_to_time("2031-04-07.log", &t));
    // The parsed time is midnight UTC of the named day, so one nanosecond earlier already belongs
    // to the previous date.
    EXPECT_EQ(t, 1'933'286'400'000'000'000);
    EXPECT_EQ(logbook::date_of(t), (logbook::Calendar_Date{2031, 4, 7}));
    EXPECT_EQ(logbook::date_of(t - 1), (logbook::Calendar_Date{2031, 4, 6}));
}

}  // namespace
