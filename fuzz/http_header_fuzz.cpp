// Response header lines as libcurl hands them to the client, then the net mount's
// freshness taken from the "age" and "cache-control" values they leave.

#include <string_view>

#include "http/http.h"
#include "support/check.h"
#include "http/transfer.h"
#include "vfsys/net_mount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    http::Header_Map headers;
    while (!text.empty()) {
        size_t end = text.find('\n');
        size_t length = end == std::string_view::npos ? text.size() : end + 1;
        http::store_header_line(headers, text.substr(0, length));
        text.remove_prefix(length);
    }
    for (const auto& [name, value] : headers) {
        fuzz::check(!name.empty());
        for (char c : name) fuzz::check(c < 'A' || c > 'Z');
        fuzz::check(http::trim_space(value) == value);
    }
    auto age = headers.find("age");
    auto cache_control = headers.find("cache-control");
    vfsys::net_cache_entry_from_headers(age == headers.end() ? "" : std::string_view(age->second),
                                        cache_control == headers.end() ? "" : std::string_view(cache_control->second),
                                        1'700'000'000);
    return 0;
}
