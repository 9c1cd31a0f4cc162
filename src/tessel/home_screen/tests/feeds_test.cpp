// Video feeds fetched over HTTPS from Python's own server, its certificate signed by a
// test authority made with openssl.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "http/http.h"
#include "taskpool/taskpool.h"
#include "tessel/home_screen/home_screen.h"
#include "testsupport/peer_server.h"
#include "testsupport/temp_dir.h"

namespace tessel_home_screen {
namespace {

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
bool make_authority(const testsupport::Temp_Dir& dir, const std::string& name) {
    const std::string script =
        "set -e; cd '" + dir.path() + "'; "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=" + name + "-ca -keyout " + name +
        "-ca.key -out " + name + "-ca.pem 2>/dev/null; "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout " + name + ".key -out " + name +
        ".csr 2>/dev/null; "
        "printf 'subjectAltName=IP:127.0.0.1' > " + name + ".ext; "
        "openssl x509 -req -in " + name + ".csr -CA " + name + "-ca.pem -CAkey " + name + "-ca.key -CAcreateserial -days 2 -extfile " +
        name + ".ext -out " + name + ".pem 2>/dev/null";
    // With set -e the first failing command ends the script, so any failed openssl step gives a
    // non-zero status and false.
    return std::system(script.c_str()) == 0;
}

class Feeds_Test : public ::testing::Test {
protected:
    // Both authorities exist before each test. The client trusts only trusted-ca.pem, so a server
    // started with "other" fails verification.
    void SetUp() override {
        ASSERT_TRUE(make_authority(dir, "trusted"));
        ASSERT_TRUE(make_authority(dir, "other"));
        taskpool::init(&pool);
        http::Options options;
        options.taskpool_ctx = &pool;
        options.ca_file = dir.file("trusted-ca.pem");
        options.default_timeout = 20'000'000'000;
        http::init(&client, options);
        home.http = &client;
    }
    // Teardown runs in the reverse order of SetUp. The home context goes first while the client it
    // points to still exists.
    void TearDown() override {
        deinit_context(&home);
        http::fini(&client);
        taskpool::fini(&pool);
    }
    // Starts feed_server.py under python3, passing the certificate and key files named by
    // `certificate`, for example trusted.pem and trusted.key.
    testsupport::Peer_Server server(std::string_view certificate) {
        return testsupport::Peer_Server("/usr/bin/python3", {std::string(FUMO_TEST_DATA_DIR) + "/feed_server.py",
                                                             dir.file(std::string(certificate) + ".pem"),
                                                             dir.file(std::string(certificate) + ".key")});
    }
    // Takes answers until none is pending.
    void take_all() {
        // At most 3000 polls with 5 ms sleeps each. A request that never finishes fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 3000 && !home.pending.empty(); ++i) {
            take_feed_answers(&home);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(home.pending.empty());
    }

    testsupport::Temp_Dir dir;
    taskpool::Context pool;
    http::Context client;
    Context home;
};

TEST_F(Feeds_Test, AWellFormedFeedAddsItsVideosAndNothingElseAddsAny) {
    testsupport::Peer_Server peer = server("trusted");
    ASSERT_NE(peer.port(), 0);
    const std::string site = "https://127.0.0.1:" + std::to_string(peer.port());
    const struct {
        std::string_view path;
        std::vector<std::string_view> names;
    } cases[] = {
        {"/videos.json", {"First", "Second", "Third"}},
        {"/missing.json", {}},
        {"/object.json", {}},
        {"/no_url.json", {}},
        {"/big.json", {}},  // above 4 MiB: dropped
    };
    // Items are cleared for each case, so every size check counts only what that one path added.
    for (const auto& c : cases) {
        clear_items(&home);
        // A non-null future only means the request was started. Bad documents still return one and
        // simply add no items.
        ASSERT_NE(add_youtube_items_from_url_json(&home, site + std::string(c.path)), nullptr);
        take_all();
        ASSERT_EQ(home.items.size(), c.names.size()) << c.path;
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(home.items[i].name, c.names[i]);
        if (c.names.size() == 3) {
            EXPECT_EQ(home.items[2].target, "https://videos.test/watch?v=c3");
            EXPECT_EQ(home.items[1].description, "two");
        }
    }
    // A plain http address is refused when the request is made and returns null, so nothing
    // becomes pending.
    EXPECT_EQ(add_youtube_items_from_url_json(&home, "http://127.0.0.1:1/videos.json"), nullptr) << "https only";
}

TEST_F(Feeds_Test, TheAnswerThatArrivesFirstIsTakenFirst) {
    testsupport::Peer_Server peer = server("trusted");
    ASSERT_NE(peer.port(), 0);
    const std::string site = "https://127.0.0.1:" + std::to_string(peer.port());
    // The slow request is queued before the fast one. The checks below show that answers are taken
    // in order of completion, not in order of request.
    http::Future* slow = add_youtube_items_from_url_json(&home, site + "/slow.json");
    http::Future* fast = add_youtube_items_from_url_json(&home, site + "/videos.json");
    while (!http::future_done(fast)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Only the fast answer is ready, so one take_feed_answers call adds its three items and leaves
    // the slow request pending.
    ASSERT_FALSE(http::future_done(slow));
    take_feed_answers(&home);
    ASSERT_EQ(home.pending.size(), 1u);
    EXPECT_EQ(home.pending[0].request, slow);
    EXPECT_EQ(home.items.size(), 3u);
    take_all();
    // The slow document adds one item to the three already present, giving 4.
    EXPECT_EQ(home.items.size(), 4u);
}

TEST_F(Feeds_Test, AServerOfAnotherAuthorityIsRefused) {
    testsupport::Peer_Server peer = server("other");
    ASSERT_NE(peer.port(), 0);
    add_youtube_items_from_url_json(&home, "https://127.0.0.1:" + std::to_string(peer.port()) + "/videos.json");
    // The refused handshake still ends the request, so take_all empties pending, but no items are
    // added.
    take_all();
    EXPECT_TRUE(home.items.empty());
}

}  // namespace
}  // namespace tessel_home_screen
