/*
 * Tests the client against local servers: a Loopback_Server whose handler sees each Seen_Request
 * and answers through Reply, and a TLS peer process for certificate checks. The Http fixture
 * builds a job pool and a client per test and restarts the client when a test needs other Options.
 * The tests cover the URL and trimming helpers, the response fields, method choice by body,
 * redirect limits, time limits, progress, disposal and shutdown order, and an out-of-memory
 * failure inside a child process.
 */
#include "http/http.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "loopback_server.h"
#include "testsupport/peer_server.h"

namespace {

using http_test::Loopback_Server;
using http_test::Reply;
using http_test::Seen_Request;

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool);
        start_client({});
    }
    // client_running stops a second fini when a test has already shut the client down.
    void TearDown() override {
        if (client_running) http::fini(&client);
        taskpool::fini(&pool);
    }
    // The running client is finished first so the same Context can be initialised again; user
    // agent and pool are forced so every test sees the same ones.
    void start_client(http::Options options) {
        if (client_running) http::fini(&client);
        options.user_agent = "Mozilla/5.0";
        options.taskpool_ctx = &pool;
        http::init(&client, options);
        client_running = true;
    }
    // Runs one request to completion and keeps a copy of its response.
    http::Response fetch(const http::Request& request) {
        http::Future* f = http::request(&client, request);
        // The response is copied out because dispose frees the future that owns it.
        http::Response r = http::future_wait(f);
        http::dispose(f);
        return r;
    }
    static http::Request get(std::string url) {
        http::Request r;
        r.url = std::move(url);
        return r;
    }

    taskpool::Context pool;
    http::Context client;
    bool client_running = false;
};

// On failure a static empty response is returned, so the checks that follow still run without
// crashing.
const http::Event_Response& as_response(const http::Response& r) {
    static const http::Event_Response none{};
    auto* ok = std::get_if<http::Event_Response>(&r);
    EXPECT_NE(ok, nullptr) << "the transfer failed";
    return ok ? *ok : none;
}

http::Error as_error(const http::Response& r) {
    auto* e = std::get_if<http::Event_Error>(&r);
    EXPECT_NE(e, nullptr) << "the transfer succeeded";
    return e ? e->error : http::Error::None;
}

TEST(HttpUrl, QueryEncodingAndJoining) {
    EXPECT_EQ(http::uri_encode("AZaz09-._~"), "AZaz09-._~");
    // Each byte of a multi-byte sequence is encoded on its own, with lower-case hex.
    EXPECT_EQ(http::uri_encode("a b/\xc3\xa9"), "a%20b%2f%c3%a9");
    EXPECT_EQ(http::uri_encode("\xff"), "%ff");
    EXPECT_EQ(http::url_with_query("h/p", {}), "h/p");
    EXPECT_EQ(http::url_with_query("h/p", {{"q", "a b"}}), "h/p?q=a%20b");
    // Header_Map is a std::map, so parameters come out in key order.
    EXPECT_EQ(http::url_with_query("h/p", {{"a", "1"}, {"b", "2"}}), "h/p?a=1&b=2");
    // An existing query is continued, not broken by a second "?".
    EXPECT_EQ(http::url_with_query("h/p?x=1", {{"q", "2"}}), "h/p?x=1&q=2");
}

TEST(HttpText, TrimsUnicodeSpace) {
    EXPECT_EQ(http::trim_space("  text/html\r\n"), "text/html");
    // The expected result shows the two-byte leading and three-byte trailing sequences counting as
    // space, while the inner ASCII space stays.
    EXPECT_EQ(http::trim_space("\xc2\xa0v a\xe3\x80\x80"), "v a");
    EXPECT_EQ(http::trim_space_front(" \tmax-age=60 "), "max-age=60 ");
    EXPECT_EQ(http::trim_space("\xe3\x80"), "\xe3\x80");  // a cut sequence is not space
    // Text made only of space trims to empty.
    EXPECT_EQ(http::trim_space(" \r\n"), "");
}

TEST_F(Http, ResponseCarriesStatusBodyAndHeaders) {
    Loopback_Server server([](const Seen_Request&, Reply& reply) {
        // The two spaces after Content-Type's colon are trimmed; the space before X-Spaced's colon
        // stays part of the lower-cased name; Set-Cookie appears twice so only the last survives.
        reply.respond(404, "not here",
                      "Content-Type:  text/html\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Spaced : v\r\n");
    });
    http::Request request = get(server.url("/p"));
    request.headers = {{"X-Token", "abc"}};
    request.cookies = "session=1";
    request.query = {{"q", "a b"}};
    http::Response r = fetch(request);
    const http::Event_Response& ok = as_response(r);
    EXPECT_EQ(ok.code, 404);
    EXPECT_EQ(ok.data, "not here");
    EXPECT_EQ(ok.content_type, "text/html");
    EXPECT_EQ(ok.cookies, "");
    EXPECT_EQ(ok.headers.at("content-type"), "text/html");
    EXPECT_EQ(ok.headers.at("set-cookie"), "b=2");
    EXPECT_EQ(ok.headers.at("x-spaced "), "v");

    ASSERT_EQ(server.requests().size(), 1u);
    Seen_Request seen = server.requests()[0];
    EXPECT_EQ(seen.method, "GET");
    // The query map reaches the server encoded in the request target.
    EXPECT_EQ(seen.target, "/p?q=a%20b");
    EXPECT_EQ(seen.headers["user-agent"], "Mozilla/5.0");
    EXPECT_EQ(seen.headers["x-token"], "abc");
    EXPECT_EQ(seen.headers["cookie"], "session=1");
}

TEST_F(Http, BodiesAreSentWholeAndChooseTheMethod) {
    // The handler echoes the body, so a body cut at a NUL byte would show in both checks.
    Loopback_Server server([](const Seen_Request& seen, Reply& reply) { reply.respond(200, seen.body); });
    struct Case {
        http::Method method;
        std::string body;
        const char* seen_method;
    } cases[] = {
        {http::Method::Get, "", "GET"},
        {http::Method::Get, "q=1", "POST"},
        {http::Method::Post, "", "POST"},
        {http::Method::Post, std::string("a\0b\0c", 5), "POST"},
    };
    for (const Case& c : cases) {
        http::Request request = get(server.url("/echo"));
        request.method = c.method;
        request.body = c.body;
        http::Response r = fetch(request);
        EXPECT_EQ(as_response(r).data, c.body);
        EXPECT_EQ(server.requests().back().method, c.seen_method);
        EXPECT_EQ(server.requests().back().body, c.body);
    }
}

TEST_F(Http, RedirectsAreFollowedOnlyAFewTimesAndOnlyToHttp) {
    Loopback_Server server([](const Seen_Request& seen, Reply& reply) {
        if (seen.target == "/start") reply.respond(302, "", "Location: /final\r\n");
        else if (seen.target == "/final") reply.respond(200, "arrived", "X-Step: last\r\n");
        else if (seen.target == "/loop") reply.respond(302, "", "Location: /loop\r\n");
        else if (seen.target == "/file") reply.respond(302, "", "Location: file:///etc/hostname\r\n");
    });
    http::Response followed = fetch(get(server.url("/start")));
    EXPECT_EQ(as_response(followed).code, 200);
    EXPECT_EQ(as_response(followed).data, "arrived");
    EXPECT_EQ(as_response(followed).headers.at("x-step"), "last");

    // A redirect to itself must end in an error, and with fewer than twenty requests seen.
    EXPECT_EQ(as_error(fetch(get(server.url("/loop")))), http::Error::Unknown);
    EXPECT_LT(server.requests().size(), 20u);
    // A redirect to a file URL is refused, as is asking for one directly below.
    EXPECT_EQ(as_error(fetch(get(server.url("/file")))), http::Error::Unknown);
    EXPECT_EQ(as_error(fetch(get("file:///etc/hostname"))), http::Error::Unknown);
}

TEST_F(Http, SilentServersRunIntoATimeLimit) {
    Loopback_Server server([](const Seen_Request&, Reply& reply) { reply.stall(); });
    http::Request request = get(server.url("/slow"));
    // 100'000'000 ns is 100 ms.
    request.timeout = 100'000'000;
    EXPECT_EQ(as_error(fetch(request)), http::Error::Timedout);

    // Without a timeout of its own a request still ends, at the client's limit.
    http::Options options;
    options.default_timeout = 150'000'000;
    start_client(options);
    // 999'999 ns is just under one millisecond, so the client's 150 ms default applies; the
    // five-second bound shows that limit was used and not the two-minute one.
    request.timeout = 999'999;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(as_error(fetch(request)), http::Error::Timedout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(Http, ProgressReachesFullOnlyWithAKnownSize) {
    Loopback_Server server([](const Seen_Request& seen, Reply& reply) {
        if (seen.target == "/sized") reply.respond(200, std::string(100000, 'x'));
        else reply.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nunsized body");
    });
    for (auto [path, percent] : {std::pair{"/sized", 100}, std::pair{"/unsized", 0}}) {
        http::Future* f = http::request(&client, get(server.url(path)));
        http::future_wait(f);
        EXPECT_TRUE(http::future_done(f));
        EXPECT_EQ(f->progress.load(), percent) << path;
        http::dispose(f);
    }
}

TEST_F(Http, DisposeDropsPendingRequestsAndFiniWaitsForRunningOnes) {
    // One worker, so a second request waits in the queue behind the first.
    ASSERT_TRUE(taskpool::resize(&pool, 1));
    Loopback_Server server([](const Seen_Request& seen, Reply& reply) {
        if (seen.target == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reply.respond(200, seen.target);
    });
    http::dispose(nullptr);
    http::Future* running = http::request(&client, get(server.url("/slow")));
    while (!running->busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http::Future* waiting = http::request(&client, get(server.url("/never")));
    auto pending = [&] {
        taskpool::Lock_Guard held(client.count_event.mutex);
        return client.pending_count;
    };
    // One request running plus one queued.
    EXPECT_EQ(pending(), 2);
    http::dispose(waiting);
    EXPECT_EQ(pending(), 1);  // at once, not when its job comes round
    http::Future* kept = http::request(&client, get(server.url("/kept")));
    // running is busy, so dispose only marks it and returns.
    http::dispose(running);  // freed by its worker once the transfer ends

    // fini returns only after the "/slow" and "/kept" transfers and the job left by the disposed
    // "/never" have all finished.
    http::fini(&client);
    client_running = false;
    EXPECT_TRUE(http::future_done(kept));
    EXPECT_EQ(as_response(http::future_wait(kept)).data, "/kept");
    http::dispose(kept);
    // A waiter in fini may run "/kept" itself while "/slow" is still connecting, so
    // only which requests arrived is certain, not their order.
    std::vector<std::string> targets;
    for (const Seen_Request& r : server.requests()) targets.push_back(r.target);
    std::sort(targets.begin(), targets.end());
    // "/never" missing from the targets shows that a disposed pending request never runs.
    EXPECT_EQ(targets, (std::vector<std::string>{"/kept", "/slow"}));
}

// A body too large to keep in memory must fail the transfer instead of arriving
// truncated as a success. The child process limits its address space to get there;
// the server stays in the parent, so that nothing but the transfer allocates in the
// child once the limit is set.
TEST(HttpDeathTest, BodyThatCannotBeStoredFailsTheTransfer) {
    // The fast style forks the child straight from the test.
    GTEST_FLAG_SET(death_test_style, "fast");
    constexpr size_t chunk = 1 << 20, chunks = 1024;  // 1 GiB
    const std::string block(chunk, 'x');
    Loopback_Server server([&](const Seen_Request&, Reply& reply) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(chunk * chunks) + "\r\n\r\n";
        // send returns false once the client stops reading, which ends the handler early.
        if (!reply.send(head)) return;
        for (size_t i = 0; i < chunks; ++i)
            if (!reply.send(block)) return;
    });
    auto run = [&] {
        taskpool::Context pool;
        taskpool::resize(&pool, 1);
        http::Context client;
        http::init(&client, {"Mozilla/5.0", &pool, "", http::default_time_limit_ns});
        http::Request request;
        request.url = server.url("/huge");
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        FILE* status = fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        // Exit code 3 marks the child's own setup failing, apart from the transfer's result.
        if (status == nullptr || fscanf(status, "%lu", &pages) != 1) _exit(3);
        fclose(status);
        // The limit is the current size (statm's first field, in pages) plus 256 MiB, so the 1 GiB
        // body cannot fit in memory.
        limit.rlim_cur = pages * uint64_t(sysconf(_SC_PAGESIZE)) + (256u << 20);
        setrlimit(RLIMIT_AS, &limit);
        http::Future* f = http::request(&client, request);
        const http::Response& r = http::future_wait(f);
        auto* e = std::get_if<http::Event_Error>(&r);
        bool failed = e != nullptr && e->error == http::Error::Out_Of_Memory;
        // _exit skips destructors and atexit handlers, so the child ends without tearing down the
        // pool and client under the limit.
        _exit(failed ? 0 : 1);
    };
    // The empty pattern accepts any stderr output; only the exit code decides.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The HTTPS peer is Python's own server with a certificate made for 127.0.0.1.
testsupport::Peer_Server tls_server() {
    const std::string data = FUMO_TEST_DATA_DIR;
    return testsupport::Peer_Server(
        "/usr/bin/python3", {data + "/tls_server.py", data + "/loopback-cert.pem", data + "/loopback-key.pem"});
}

TEST_F(Http, ServerCertificateAndHostNameAreVerified) {
    testsupport::Peer_Server server = tls_server();
    ASSERT_NE(server.port(), 0);
    std::string by_address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    std::string by_name = "https://localhost:" + std::to_string(server.port()) + "/";

    // Without a CA file the self-made certificate is rejected.
    EXPECT_EQ(as_error(fetch(get(by_address))), http::Error::Unknown);  // not in the system's store

    http::Options options;
    options.ca_file = std::string(FUMO_TEST_DATA_DIR) + "/loopback-cert.pem";
    start_client(options);
    // With the certificate trusted through ca_file the same address now succeeds.
    EXPECT_EQ(as_response(fetch(get(by_address))).data, "secure");
    EXPECT_EQ(as_error(fetch(get(by_name))), http::Error::Unknown);  // certificate names 127.0.0.1 only
}

}  // namespace
