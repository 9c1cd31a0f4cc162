/*
 * Tests the net mount in two parts. First come its helpers: cache keys, HTTP dates, and freshness
 * taken from the Age and Cache-Control headers. Then come end-to-end fetches from a local HTTPS
 * server run as a Python script, which reads its routes from a JSON file and logs each request it
 * serves. The fixture starts a task pool and mounts "home", where the cache archive net-cache.zip
 * is kept. It mounts "net" with the server's certificate and aliases "https" to it, so server URLs
 * open as streams. The tests count logged requests to tell cache hits from network fetches.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "taskpool/taskpool.h"
#include "test_context.h"
#include "testsupport/peer_server.h"
#include "testsupport/temp_dir.h"
#include "vfsys/net_mount.h"
#include "vfsys/stream.h"

namespace {

TEST(NetCache, KeysAndDates) {
    EXPECT_EQ(vfsys::net_key_name(vfsys::net_key("a")), "150500001505000015050002b606");
    // Lanes are independent: raising byte i by one and lowering byte i+4 by 33 collides.
    EXPECT_EQ(vfsys::net_key("h/bxxxz"), vfsys::net_key("h/cxxxY"));
    // The time is seconds since the epoch, formatted in GMT. The second and third cases reach
    // across a leap-year February.
    EXPECT_EQ(vfsys::http_date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(vfsys::http_date(946684800), "Sat, 01 Jan 2000 00:00:00 GMT");
    EXPECT_EQ(vfsys::http_date(951868800), "Wed, 01 Mar 2000 00:00:00 GMT");
}

TEST(NetCache, FreshnessFromHeaders) {
    using vfsys::MUST_REVALIDATE, vfsys::NO_CACHE, vfsys::NO_STORE;
    struct Case {
        const char* age;
        const char* cache_control;
        uint32_t lifetime;
        uint32_t flags;
    } cases[] = {
        {"", "max-age=60", 60, 0},
        {"0", "max-age=60", 60, 0},
        {"10", "max-age=60", 50, 0},
        {"100", "max-age=60", 0, 0},  // already older than its max-age: stale
        // Extreme numbers stay within the lifetime's range instead of wrapping around.
        {"9223372036854775807", "max-age=-5", 0, 0},
        {"0", "max-age=9223372036854775807", UINT32_MAX, 0},
        {"x", "max-age=60", 60, 0},
        {"", "public, max-age=60 ", 60, 0},
        {"", "max-age=5, max-age=9", 9, 0},
        {"", "Max-Age=60", 0, 0},
        {"", "max-age=soon", 0, 0},
        {"", "no-store", 0, NO_STORE},
        {"", "no-cache=\"set-cookie\", must-revalidate", 0, NO_CACHE | MUST_REVALIDATE},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        // The lifetime is max-age less Age, clamped to the range 0 to UINT32_MAX. Age 10 with
        // max-age 60 gives 50, and Age 100 gives 0. An unreadable Age counts as 0. Directive names
        // are case-sensitive, and the last max-age wins. The stored time is the given time, 1000.
        vfsys::Net_Cache_Entry e = vfsys::net_cache_entry_from_headers(c.age, c.cache_control, 1000);
        EXPECT_EQ(e.time, 1000);
        EXPECT_EQ(e.lifetime, c.lifetime) << c.age << " / " << c.cache_control;
        EXPECT_EQ(e.flags, c.flags) << c.cache_control;
    }
}

// Python's HTTPS server with routes the test writes; every request is logged.
class Net_Server {
public:
    // Members are built in declaration order, and peer_ comes last, so the routes, log and
    // certificate paths exist before the server starts.
    explicit Net_Server(const std::string& dir)
        : routes_(dir + "/routes.json"),
          log_(dir + "/requests.log"),
          cert_(certs() + "/loopback-cert.pem"),
          peer_("/usr/bin/python3", {std::string(FUMO_TEST_DATA_DIR) + "/net_server.py", cert_,
                                     certs() + "/loopback-key.pem", routes_, log_}) {
        // The server opens both files only when a request comes.
        testsupport::write_file(routes_, "{}");
        testsupport::write_file(log_, "");
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port()) + path; }
    void routes(const std::string& json) { testsupport::write_file(routes_, json); }
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::string text = testsupport::read_file(log_), line;
        for (char c : text) {
            if (c == '\n') lines.push_back(std::exchange(line, {}));
            else line += c;
        }
        return lines;
    }
    const std::string& cert() const { return cert_; }
    // A port of 0 means the server is not running, which SetUp asserts against.
    int port() const { return peer_.port(); }

private:
    // The certificates are taken from the http module's test data.
    static std::string certs() { return std::string(FUMO_TEST_DATA_DIR) + "/../../../http/tests/data"; }

    std::string routes_, log_, cert_;
    testsupport::Peer_Server peer_;
};

class Net : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool);
        // The task pool is attached before the net mount is made.
        ctx->taskpool_ctx = &pool;
        ASSERT_NE(server.port(), 0);
        ctx.mount_folder("home", home.path());
        mount_net();
    }
    void TearDown() override {
        // The net mount is unmounted while the task pool is still running.
        vfsys::unmount(ctx.get(), ctx->net_mount);
        ctx->net_mount = nullptr;
        taskpool::fini(&pool);
    }
    void mount_net() {
        ctx->net_mount = vfsys::mount(ctx.get(), "net", {vfsys::Mount_Flag::READ}, &vfsys::net_operations,
                                      {{}, server.cert()});
        vfsys::register_mount_alias(ctx.get(), "https", "net");
    }
    // Shutdown writes the index and the archive; a new mount reads them back.
    void remount_net() {
        ASSERT_TRUE(vfsys::unmount(ctx.get(), ctx->net_mount));
        mount_net();
    }
    // Polls readiness like the asset layer, then reads the whole body.
    std::optional<std::string> fetch(const std::string& path, bool* at_once = nullptr) {
        vfsys::Stream s = vfsys::stream_open_file(ctx.get(), server.url(path), {vfsys::Stream_Flag::READ});
        if (s == nullptr) return std::nullopt;
        // at_once records whether the stream was ready straight away, without waiting for the
        // network.
        if (at_once) *at_once = vfsys::stream_ready(s);
        // Waits up to 5 s (1000 × 5 ms) for the stream to become ready.
        for (int i = 0; i < 1000 && !vfsys::stream_ready(s); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::optional<std::string> body;
        // A stream with no size gives nothing. A size of 0 gives an empty body.
        if (std::optional<uint64_t> size = vfsys::stream_size(s)) {
            std::string bytes(*size, '\0');
            if (*size == 0 || vfsys::stream_read_at(s, bytes.data(), *size, 0) == *size) body = bytes;
        }
        vfsys::stream_close(s);
        return body;
    }

    testsupport::Temp_Dir home, server_dir;
    Net_Server server{server_dir.path()};
    taskpool::Context pool;
    vfsys::testing::Test_Context ctx;
};

TEST_F(Net, FreshHitsComeFromTheArchiveUnchanged) {
    server.routes(R"({"/a": {"status": 200, "headers": {"Cache-Control": "public, max-age=600 "}, "body": "alpha"}})");
    EXPECT_EQ(fetch("/a"), "alpha");
    remount_net();
    uintmax_t archive_size = std::filesystem::file_size(home.file("net-cache.zip"));
    for (int i = 0; i < 3; ++i) {
        bool at_once = false;
        EXPECT_EQ(fetch("/a", &at_once), "alpha");
        // After the remount, fresh entries are ready at once.
        EXPECT_TRUE(at_once);
    }
    remount_net();
    EXPECT_EQ(fetch("/a"), "alpha");
    // Only the first fetch reached the server, and serving from the archive did not change its
    // size.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(home.file("net-cache.zip")), archive_size);
}

TEST_F(Net, AHitMustBelongToTheSameUrl) {
    server.routes(R"({"/bxxxz": {"status": 200, "headers": {"Cache-Control": "max-age=600"}, "body": "first"},
                      "/cxxxY": {"status": 200, "headers": {"Cache-Control": "max-age=600"}, "body": "second"}})");
    ASSERT_EQ(vfsys::net_key(server.url("/bxxxz").substr(8)), vfsys::net_key(server.url("/cxxxY").substr(8)));
    EXPECT_EQ(fetch("/bxxxz"), "first");
    EXPECT_EQ(fetch("/cxxxY"), "second");
    // Each URL replaced the other's archived body, so "/bxxxz" must be requested again.
    EXPECT_EQ(fetch("/cxxxY"), "second");  // now the archive holds the second URL's body
    EXPECT_EQ(fetch("/bxxxz"), "first");
    // Each log line is the path, a tab, then "-" when no date is sent.
    std::vector<std::string> expected = {"/bxxxz\t-", "/cxxxY\t-", "/bxxxz\t-"};
    EXPECT_EQ(server.requests(), expected);
}

TEST_F(Net, StaleEntriesAreRevalidated) {
    server.routes(R"({"/r": {"status": 200, "headers": {"Cache-Control": "max-age=0, must-revalidate"},
                             "body": "kept body",
                             "revalidated": {"status": 304, "headers": {"Cache-Control": "max-age=600"}}}})");
    EXPECT_EQ(fetch("/r"), "kept body");
    // max-age=0 makes the entry stale at once. The 304 keeps the archived body and renews it for
    // 600 s.
    EXPECT_EQ(fetch("/r"), "kept body");  // 304: the archived body, renewed for 600 s
    EXPECT_EQ(fetch("/r"), "kept body");  // fresh now: no request
    std::vector<std::string> seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "/r\t-");
    EXPECT_TRUE(seen[1].starts_with("/r\t")) << seen[1];
    // A revalidation request carries a date ending in GMT where a first fetch has "-".
    EXPECT_TRUE(seen[1].ends_with(" GMT")) << seen[1];
}

TEST_F(Net, UncacheableAndFailedAnswers) {
    server.routes(R"({"/ns": {"status": 200, "headers": {"Cache-Control": "no-store, max-age=600"}, "body": "x"},
                      "/gone": {"status": 404, "body": "not found"}})");
    EXPECT_EQ(fetch("/ns"), "x");
    EXPECT_EQ(fetch("/ns"), "x");
    EXPECT_EQ(fetch("/gone"), std::nullopt);
    // "/ns" is fetched twice because no-store keeps it out of the cache, plus one fetch for
    // "/gone": 3 requests.
    EXPECT_EQ(server.requests().size(), 3u);

    // The net mount is read-only: opening for writing, listing and removing are all refused.
    EXPECT_EQ(vfsys::stream_open_file(ctx.get(), server.url("/ns"), {vfsys::Stream_Flag::WRITE}), nullptr);
    EXPECT_FALSE(vfsys::list(ctx.get(), server.url("/")).has_value());
    EXPECT_FALSE(vfsys::remove(ctx.get(), server.url("/ns")));
}

}  // namespace
