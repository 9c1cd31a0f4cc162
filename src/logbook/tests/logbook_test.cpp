/*
 * Runs the logbook end to end: each test mounts a temporary directory as "home" in a vfsys
 * context, points the thread's runtime logger at logbook::write, and drives a logbook::Context
 * whose clock reads the atomic fake_now. Tests wrap their logging in logbook::init and
 * logbook::fini and then read the day files under logs/ straight from disk. Because a flush thread
 * writes the files, tests either read after fini or poll with wait_for before reading, and they
 * move fake_now to cross midnight or reach a file's expiry.
 */
#include "logbook/logbook.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "runtime/log.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/vfsys.h"

namespace {

constexpr int64_t ns_per_day = 86'400'000'000'000;
constexpr int64_t april_7_2031 = 1'933'286'400'000'000'000;  // midnight UTC

// Atomic because the logbook may read the clock from its flush thread while a test moves it.
std::atomic<int64_t> fake_now{april_7_2031};
int64_t fake_clock() { return fake_now.load(); }

class Logbook : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool);
        fs.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        using FF = vfsys::File_Flag;
        fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        fs.home_mount = vfsys::mount(&fs, "home", {MF::READ, MF::WRITE, MF::RECURSIVE}, &vfsys::path_operations,
                                     {{FF::READ, FF::WRITE}, dir.path()});
        ASSERT_NE(fs.home_mount, nullptr);
        // Ten hours past midnight (10 × 3.6e12 ns), so the default time lies well inside the
        // starting day.
        fake_now = april_7_2031 + 10 * 3'600'000'000'000;
        log.clock = fake_clock;
        saved = runtime::context().logger;
        // Installed before any init, so records logged before logbook::init still reach
        // logbook::write; the first test expects them written first.
        runtime::context().logger = {logbook::write, &log, runtime::Log_Level::Debug, 0};
    }
    void TearDown() override {
        logbook::fini(&log);
        runtime::context().logger = saved;
        // Unmounts in reverse order of mounting, stepping the iterator past each mount before
        // unmount is called on it.
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
        taskpool::fini(&pool);
    }
    std::string logs(const std::string& name = "") const { return dir.path() + "/logs/" + name; }
    // Waits until the file holds the text; the flush thread writes asynchronously.
    bool wait_for(const std::string& file, const std::string& text) const {
        // Polls up to 500 times 10 ms, about five seconds, before giving up.
        for (int i = 0; i < 500; ++i) {
            if (testsupport::read_file(file).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    testsupport::Temp_Dir dir;
    taskpool::Context pool;
    vfsys::Context fs;
    logbook::Context log;
    runtime::Logger saved;
};

// Each piece keeps its '\n'; trailing text without a newline is not returned.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

TEST_F(Logbook, EarlyRecordsComeFirstInTheirOrder) {
    // The first log call sits on the next line, so its expected location is line and the second
    // call's is line + 1.
    int line = __LINE__ + 1;
    runtime::log_warn("early {}", 1);
    runtime::log_debug("early {}", 2);
    logbook::init(&log, &fs, &pool);
    runtime::log_error("running");
    logbook::fini(&log);

    std::vector<std::string> lines = lines_of(testsupport::read_file(logs("2031-04-07.log")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[WARN : /logbook_test.cpp:" + std::to_string(line) + "] early 1\n");
    EXPECT_EQ(lines[1], "[DEBUG: /logbook_test.cpp:" + std::to_string(line + 1) + "] early 2\n");
    // The third line is the logbook's own Info record from init, located in logbook.cpp rather
    // than in this test.
    EXPECT_EQ(lines[2].rfind("[INFO : /logbook.cpp:", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("] Initialized LOGBOOK in "), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].substr(lines[3].find("] ")), "] running\n");
}

TEST_F(Logbook, AppendsToTheDaysFileAcrossRuns) {
    logbook::init(&log, &fs, &pool);
    runtime::log_info("first run");
    logbook::fini(&log);
    logbook::Context second;
    second.clock = fake_clock;
    // The logger still points at the first context; its data is switched to second for this run
    // and switched back before TearDown calls fini on log.
    runtime::context().logger.data = &second;
    logbook::init(&second, &fs, &pool);
    runtime::log_info("second run");
    logbook::fini(&second);
    runtime::context().logger.data = &log;
    std::string text = testsupport::read_file(logs("2031-04-07.log"));
    EXPECT_LT(text.find("first run"), text.find("second run"));
    EXPECT_NE(text.find("second run"), std::string::npos);
}

TEST_F(Logbook, RotatesAfterTheFirstRecordOfANewDay) {
    // One nanosecond before midnight, so "evening" is the last record of the starting day.
    fake_now = april_7_2031 + ns_per_day - 1;
    logbook::init(&log, &fs, &pool);
    runtime::log_info("evening");
    ASSERT_TRUE(wait_for(logs("2031-04-07.log"), "evening"));
    fake_now = april_7_2031 + ns_per_day;
    runtime::log_info("just after midnight");
    // The first record of the new day still lands in the old file; rotation follows it and starts
    // the new file with a "Rotating logs" record.
    ASSERT_TRUE(wait_for(logs("2031-04-08.log"), "Rotating logs"));
    runtime::log_info("morning");
    logbook::fini(&log);

    std::string old_day = testsupport::read_file(logs("2031-04-07.log"));
    std::string new_day = testsupport::read_file(logs("2031-04-08.log"));
    EXPECT_NE(old_day.find("evening"), std::string::npos);
    EXPECT_NE(old_day.find("just after midnight"), std::string::npos);
    EXPECT_EQ(old_day.find("morning\n"), std::string::npos);
    std::vector<std::string> lines = lines_of(new_day);
    // The new day's file holds exactly the rotation record and "morning".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("] Rotating logs\n"), std::string::npos);
    EXPECT_NE(lines[1].find("] morning\n"), std::string::npos);
}

TEST_F(Logbook, OpeningDeletesExpiredAndUndatedFiles) {
    std::filesystem::create_directories(logs("old.d"));
    const char* kept[] = {"2031-04-07.log", "2031-04-07.txt"};
    // Removed files are a day older than the kept ones, undated, or badly named; the directory
    // old.d is expected to survive the sweep.
    const char* removed[] = {"2031-04-06.log", "notes.txt", "2031-04-07.txt.bak", "x-y-z.log", "2031-13-01.log"};
    for (const char* name : kept) testsupport::write_file(logs(name), "kept\n");
    for (const char* name : removed) testsupport::write_file(logs(name), "gone\n");
    // The last nanosecond at which a file of April 7 is younger than 182.5 days.
    fake_now = april_7_2031 + log.max_age - 1;
    logbook::init(&log, &fs, &pool);
    logbook::fini(&log);

    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(logs(name))) << name;
    for (const char* name : removed) EXPECT_FALSE(std::filesystem::exists(logs(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(logs("old.d")));
    // The file name is built from the moved clock, since fake_now no longer lies on the starting
    // day.
    logbook::Calendar_Date today = logbook::date_of(fake_now);
    std::string text =
        testsupport::read_file(logs(fmt::format("{:04}-{:02}-{:02}.log", today.year, today.month, today.day)));
    EXPECT_NE(text.find("] Removing expired log home://logs/notes.txt\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] Removing expired log home://logs/2031-04-06.log\n"), std::string::npos) << text;
}

// Records are freed once written: a long session's memory does not grow with the
// number of lines it has logged.
TEST_F(Logbook, MemoryDoesNotGrowWithLinesLogged) {
    logbook::init(&log, &fs, &pool);
    auto log_lines = [&](int count, const char* marker) {
        for (int i = 0; i < count; ++i) runtime::log_info("line {} of a long session with some text", i);
        runtime::log_info("{}", marker);
        return wait_for(logs("2031-04-07.log"), marker);
    };
    ASSERT_TRUE(log_lines(2000, "warmed up"));
    // uordblks is glibc's count of bytes in use; measuring after 2000 warm-up lines and again
    // after 20000 more bounds the growth to 512 KiB.
    size_t before = mallinfo2().uordblks;
    ASSERT_TRUE(log_lines(20000, "long session done"));
    size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 512 * 1024) << "grew by " << (after - before) << " bytes";
}

TEST_F(Logbook, WithoutALogDirectoryRecordsGoToStandardError) {
    // Without the home mount the logbook has no directory to write to.
    vfsys::unmount(&fs, fs.home_mount);
    fs.home_mount = nullptr;
    testing::internal::CaptureStderr();
    runtime::log_info("before");
    logbook::init(&log, &fs, &pool);
    runtime::log_info("after");
    logbook::fini(&log);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("before"), std::string::npos) << err;
    EXPECT_NE(err.find("after"), std::string::npos) << err;
    EXPECT_LT(err.find("before"), err.find("after"));
    // The init record is expected nowhere on standard error, and no logs directory is created.
    EXPECT_EQ(err.find("Initialized LOGBOOK"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(logs()));
}

}  // namespace
