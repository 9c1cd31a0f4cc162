#pragma once
// An asynchronous HTTP and HTTPS client on libcurl's easy interface. `request` hands
// back a Future at once; the transfer runs later as one job of the job system. The
// caller polls or waits on the future, reads the Response and gives the future back
// with `dispose`.
//
// Transfers verify the server's certificate and host name against the system's CA
// store (or a CA file given in the options), follow at most a few redirects and only
// to http and https, and always run under a time limit, so `fini` cannot hang on a
// silent server.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "taskpool/taskpool.h"

namespace http {

enum class Method : int64_t { Get = 0, Post = 1 };
enum class Error : int64_t { None = 0, Unknown = 1, Out_Of_Memory = 2, Timedout = 3 };

using Header_Map = std::map<std::string, std::string>;

// A completed exchange. HTTP error statuses (4xx, 5xx) are responses too.
struct Event_Response {
    int64_t code = 0;          // status of the last response (after redirects)
    std::string content_type;  // empty when there is none
    std::string data;          // the body as received (bytes; not decompressed)
    std::string cookies;       // always empty: the client keeps no cookie store
    Header_Map headers;        // lower-cased name -> trimmed value; the last occurrence wins
};

struct Event_Error {
    Error error = Error::Unknown;
};

// monostate until the request has completed.
using Response = std::variant<std::monostate, Event_Response, Event_Error>;

constexpr int64_t default_time_limit_ns = 120'000'000'000;  // 2 minutes

struct Options {
    std::string user_agent;
    taskpool::Context* taskpool_ctx = nullptr;
    // PEM file of the certificate authorities to trust instead of the system's store.
    std::string ca_file;
    // Applies to requests whose own timeout is below one millisecond.
    int64_t default_timeout = default_time_limit_ns;
};

struct Request {
    Method method = Method::Get;
    std::string url;
    std::string body;     // sent whole, NUL bytes included; a Get with a body is sent as a POST
    std::string cookies;  // the Cookie header value, verbatim
    Header_Map headers;   // one request header line each
    Header_Map query;     // percent-encoded and appended to the URL
    int64_t timeout = 0;  // nanoseconds; below one millisecond the client's default limit applies
};

struct Context;

struct Future {
    Context* ctx = nullptr;
    Request request;  // the client's own copy, URL with its query; cleared once the transfer ends
    Response response;
    taskpool::Mutex mutex;  // guards response, done and dispose_requested
    taskpool::Cond cond;
    taskpool::Atomic<bool> busy;  // a worker runs the transfer
    taskpool::Atomic<bool> done;  // response is in place
    taskpool::Atomic<int64_t> progress;  // download progress, 0 to 100
    bool dispose_requested = false;  // disposed while busy: the worker frees it when done
};

struct Context {
    std::string user_agent;
    std::string ca_file;
    int64_t default_timeout = default_time_limit_ns;
    taskpool::Context* taskpool_ctx = nullptr;
    taskpool::Mutex pending_mutex;
    std::deque<Future*> pending;  // oldest first
    // Its mutex guards both counts; fini waits on it, running queued jobs meanwhile.
    taskpool::Event count_event;
    int64_t pending_count = 0;  // requests queued or running
    // Jobs queued or running. A disposed request leaves the count above at once, but its
    // job still runs (and finds the queue shorter); fini waits for that too.
    int64_t job_count = 0;
    bool curl_initialised = false;
};

void init(Context* ctx, const Options& options);
// Waits until every request queued or running has finished. Futures never disposed
// are left to their owners.
void fini(Context* ctx);

Future* request(Context* ctx, const Request& request);
bool future_done(Future* future);
// Blocks until the response is in place. It stays owned by the future until dispose.
const Response& future_wait(Future* future);
// Gives the future back; it must not be used afterwards. A pending request never
// runs; a running one is freed by its worker when the transfer ends. nullptr is ignored.
void dispose(Future* future);

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~, with lower-case hex digits.
std::string uri_encode(std::string_view text);
// The URL with the encoded query appended ("?" or, when the URL has a query already, "&").
std::string url_with_query(std::string_view url, const Header_Map& query);

// The text without Unicode white space at either end (UTF-8).
std::string_view trim_space(std::string_view text);
std::string_view trim_space_front(std::string_view text);

}  // namespace http
