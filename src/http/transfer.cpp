/*
 * Performs one blocking HTTP or HTTPS request of a Future through a libcurl easy handle and turns
 * the outcome into a Response. perform_transfer sets up the handle and points all three callbacks
 * at one Closure on its stack, which collects body bytes, header lines and the download percent
 * while curl_easy_perform runs them on the calling thread. Afterwards, either the curl failure is
 * mapped to an Error, or the status, content type, body and headers are moved into an
 * Event_Response. The handle and the header list are owned by unique_ptrs, so every early return
 * frees them.
 */
#include "http/transfer.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace http {

namespace {

// Following more hops than this makes the transfer fail, and error_of reports that failure as
// Error::Unknown.
constexpr long max_redirects = 10;

struct Closure {
    std::string buffer;
    Header_Map headers;
    taskpool::Atomic<int64_t>* progress = nullptr;
    bool out_of_memory = false;  // a body or header could not be stored
};

// Returning less than the chunk makes libcurl fail the transfer: a body that cannot
// be stored must not come back truncated as a success.
size_t data_callback(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* closure = static_cast<Closure*>(user);
    size_t n = size * nmemb;
    try {
        closure->buffer.append(ptr, n);
    } catch (const std::bad_alloc&) {
        closure->out_of_memory = true;
        return 0;
    }
    return n;
}

size_t header_callback(char* line, size_t size, size_t nitems, void* user) {
    auto* closure = static_cast<Closure*>(user);
    // libcurl passes each line with its CRLF; store_header_line trims it off.
    size_t n = size * nitems;
    try {
        store_header_line(closure->headers, std::string_view(line, n));
    } catch (const std::bad_alloc&) {
        closure->out_of_memory = true;
        // As with the body, returning 0 makes libcurl abort the transfer.
        return 0;
    }
    return n;
}

int progress_callback(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* closure = static_cast<Closure*>(user);
    // With an unknown total, dltotal is 0 and nothing is stored. Returning 0 lets the transfer go
    // on.
    if (dltotal <= 0) return 0;
    // The percent is rounded up and capped at 100; for example, 1 of 3 bytes gives ceil(33.3) =
    // 34.
    double percent = std::ceil(double(dlnow) / double(dltotal) * 100.0);
    closure->progress->store(int64_t(std::min(100.0, percent)));
    return 0;
}

struct Easy_Deleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct Slist_Deleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

Error error_of(CURLcode code, const Closure& closure) {
    // When a callback refuses data, libcurl reports a write error; the closure's flag turns that
    // into Out_Of_Memory. Anything else becomes Unknown.
    if (code == CURLE_OPERATION_TIMEDOUT) return Error::Timedout;
    if (code == CURLE_OUT_OF_MEMORY || closure.out_of_memory) return Error::Out_Of_Memory;
    return Error::Unknown;
}

}  // namespace

// libcurl reports the headers of every response of a redirect chain, so the last
// occurrence of a name wins.
void store_header_line(Header_Map& headers, std::string_view line) {
    size_t colon = line.find(':');
    // A colon at position 0 means an empty name, and such a line is skipped.
    if (colon == std::string_view::npos || colon == 0) return;
    std::string name(line.substr(0, colon));
    // Only ASCII letters are lower-cased, whatever the locale.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    headers[std::move(name)] = std::string(trim_space(line.substr(colon + 1)));
}

Response perform_transfer(const Context& ctx, Future& future) {
    const Request& request = future.request;
    std::unique_ptr<CURL, Easy_Deleter> easy(curl_easy_init());
    if (!easy) return Event_Error{Error::Out_Of_Memory};
    CURL* h = easy.get();
    Closure closure;
    closure.progress = &future.progress;

    // Both timeouts are divided by a million to get the milliseconds CURLOPT_TIMEOUT_MS takes; a
    // request value that yields 0 falls back to the context default.
    int64_t timeout_ms = request.timeout / 1'000'000;
    if (timeout_ms == 0) timeout_ms = ctx.default_timeout / 1'000'000;

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, data_callback);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, header_callback);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress_callback);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &closure);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &closure);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &closure);
    curl_easy_setopt(h, CURLOPT_USERAGENT, ctx.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, max_redirects);
    // Both the first URL and every redirect target are limited to http and https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // When a CA file is set, it replaces libcurl's default bundle for peer verification.
    if (!ctx.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ctx.ca_file.c_str());
    // A URL without a scheme is tried as https.
    curl_easy_setopt(h, CURLOPT_DEFAULT_PROTOCOL, "https");
    // Stops libcurl from using signals, for example for DNS timeouts, which matters when several
    // threads run transfers.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The transfer-info callback is only called when progress reporting is enabled.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_COOKIE, request.cookies.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeout_ms));
    // Any body is sent as a POST, even when the method is not Post.
    if (request.method == Method::Post || !request.body.empty()) {
        // The size is given, so a body holding NUL bytes is sent whole.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl does not copy POSTFIELDS; request.body lives in the future and outlives
        // curl_easy_perform.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    std::unique_ptr<curl_slist, Slist_Deleter> header_list;
    for (const auto& [name, value] : request.headers) {
        std::string line = fmt::format("{}: {}", name, value);
        // curl_slist_append returns the new head, or null with the old list left intact, which
        // header_list still owns and frees on return.
        curl_slist* grown = curl_slist_append(header_list.get(), line.c_str());
        if (grown == nullptr) return Event_Error{Error::Out_Of_Memory};
        // release comes before reset because grown may be the same head; resetting to it directly
        // would free the list that is still in use.
        header_list.release();
        header_list.reset(grown);
    }

    // Set even when the list is null, meaning no custom headers; the list must stay alive until
    // the transfer ends, which the local owner guarantees.
    CURLcode code = curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get());
    if (code == CURLE_OK) code = curl_easy_perform(h);
    if (code != CURLE_OK) return Event_Error{error_of(code, closure)};

    Event_Response response;
    long status = 0;
    // After followed redirects, this is the status of the last response.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.code = int64_t(status);
    const char* content_type = nullptr;
    // The string belongs to the handle, so it is copied before the handle is cleaned up on return.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type != nullptr)
        response.content_type = content_type;
    response.data = std::move(closure.buffer);
    response.headers = std::move(closure.headers);
    return response;
}

}  // namespace http
