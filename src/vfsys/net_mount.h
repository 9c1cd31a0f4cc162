#pragma once
// The "net" mount kind: web resources as read-only files. A stream opened on
// "https://host/a.json" (the schemes "http" and "https" are aliases of "net") reads the
// body of a GET of "host/a.json", fetched over HTTPS. Bodies are cached in the zip
// archive "home://net-cache.zip" with an index ".metadata" of freshness taken from the
// "cache-control" and "age" headers: a fresh entry is served without network access, a
// stale one is fetched again or revalidated with If-Modified-Since.
//
// Keys are a short hash of the URL, so every cached body is stored with its URL beside
// it ("<key>.url") and served only to the same URL.
//
// The request's source, when it is a path, names a PEM file of certificate authorities
// to trust instead of the system's store.

#include <cstdint>
#include <string>
#include <string_view>

#include "vfsys/vfsys.h"

namespace vfsys {

extern const Mount_Operations net_operations;

using Net_Key = unsigned __int128;

// DJBX33A in four interleaved 32-bit lanes; lane i takes bytes i, i+4, ...
Net_Key net_key(std::string_view path);
// The archive entry name of a key: lower-case hex without leading zeros.
std::string net_key_name(Net_Key key);

// Stored in this form in ".metadata" (after the 16-byte key).
struct Net_Cache_Entry {
    int64_t time = 0;       // Unix seconds when the response arrived
    uint32_t lifetime = 0;  // seconds it stays fresh after `time`
    uint32_t flags = 0;     // bit 0 no-store, 1 no-cache, 2 must-revalidate
};
static_assert(sizeof(Net_Cache_Entry) == 16);

enum Net_Cache_Flag : uint32_t { NO_STORE = 1, NO_CACHE = 2, MUST_REVALIDATE = 4 };

// Freshness from a response's "age" and "cache-control" values (empty when absent):
// max(0, max-age - age).
Net_Cache_Entry net_cache_entry_from_headers(std::string_view age, std::string_view cache_control, int64_t now);

// An HTTP date in the IMF-fixdate form: "Thu, 01 Jan 1970 00:00:00 GMT".
std::string http_date(int64_t unix_seconds);

}  // namespace vfsys
