// Video feeds: JSON documents fetched from the configured web site.

#include <nlohmann/json.hpp>

#include "http/http.h"
#include "tessel/home_screen/home_screen.h"

namespace tessel_home_screen {

namespace {

// Returns a pointer into the object, valid while the object lives, or null when the member is
// missing or is not a string.
const std::string* string_member(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// The body is parsed only for a 200 response in format 0 of at most max_feed_bytes; anything else
// is dropped. The request's mutex is held during the parse, and the request is disposed in every
// case.
void take_answer(Context* ctx, const Pending_Request& pending) {
    pending.request->mutex.lock();
    const auto* response = std::get_if<http::Event_Response>(&pending.request->response);
    if (response != nullptr && response->code == 200 && pending.format == 0 && response->data.size() <= max_feed_bytes)
        add_feed_items(ctx, response->data);
    pending.request->mutex.unlock();
    http::dispose(pending.request);
}

}  // namespace

void add_feed_items(Context* ctx, std::string_view json) {
    // Without exceptions: a malformed document is a discarded value.
    const nlohmann::json document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    // Any top-level value other than an array adds nothing. Array elements that are not objects,
    // or that lack any of the three string members, are skipped one by one.
    if (!document.is_array()) return;
    for (const nlohmann::json& element : document) {
        if (!element.is_object()) continue;
        const std::string *name = string_member(element, "name"), *desc = string_member(element, "desc"),
                          *url = string_member(element, "url");
        if (name != nullptr && desc != nullptr && url != nullptr) add_youtube_video_item(ctx, *url, *name, *desc);
    }
}

http::Future* add_youtube_items_from_url_json(Context* ctx, std::string_view url) {
    if (ctx->http == nullptr || !url.starts_with("https://")) return nullptr;
    http::Request get;
    get.url = std::string(url);
    http::Future* request = http::request(ctx->http, get);
    // Format 0 is recorded here, and take_answer requires it before it adds items.
    if (request != nullptr) ctx->pending.push_back({request, 0});
    return request;
}

void take_feed_answers(Context* ctx) {
    // i advances only when nothing is erased, since erasing moves the next request into slot i.
    for (size_t i = 0; i < ctx->pending.size();) {
        if (!http::future_done(ctx->pending[i].request)) {
            ++i;
            continue;
        }
        // The entry is copied before the erase, which would invalidate a reference to it.
        const Pending_Request taken = ctx->pending[i];
        ctx->pending.erase(ctx->pending.begin() + ptrdiff_t(i));
        take_answer(ctx, taken);
    }
}

}  // namespace tessel_home_screen
