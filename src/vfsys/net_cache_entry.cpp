// Freshness of cached responses, cache keys and HTTP dates.

#include <fmt/format.h>
#include <time.h>

#include <algorithm>
#include <charconv>

#include "http/http.h"
#include "vfsys/net_mount.h"

namespace vfsys {

Net_Key net_key(std::string_view path) {
    uint32_t lanes[4] = {5381, 5381, 5381, 5381};
    for (size_t i = 0; i < path.size(); ++i) lanes[i % 4] = lanes[i % 4] * 33 + uint8_t(path[i]);
    Net_Key key = 0;
    for (int i = 3; i >= 0; --i) key = (key << 32) | lanes[i];
    return key;
}

std::string net_key_name(Net_Key key) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    do {
        out += hex[unsigned(key & 15)];
        key >>= 4;
    } while (key != 0);
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {

// An optional sign, then digits only.
std::optional<int64_t> parse_integer(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// A response that has already aged in caches on the way is fresh for what is left of
// its max-age, never for longer and never for a negative time.
Net_Cache_Entry net_cache_entry_from_headers(std::string_view age_text, std::string_view cache_control, int64_t now) {
    int64_t age = std::max<int64_t>(0, parse_integer(age_text).value_or(0));
    Net_Cache_Entry entry;
    entry.time = now;
    while (true) {
        size_t comma = cache_control.find(',');
        std::string_view directive = http::trim_space(cache_control.substr(0, comma));
        size_t equals = directive.find('=');
        std::string_view name = directive.substr(0, equals);
        std::string_view value = equals == std::string_view::npos ? directive : directive.substr(equals + 1);
        if (name == "max-age") {
            // Compared before subtracting: both come from the response and may be extreme.
            if (std::optional<int64_t> max_age = parse_integer(value))
                entry.lifetime = *max_age <= age ? 0 : uint32_t(std::min<int64_t>(*max_age - age, UINT32_MAX));
        } else if (name == "no-store") {
            entry.flags |= NO_STORE;
        } else if (name == "no-cache") {
            entry.flags |= NO_CACHE;
        } else if (name == "must-revalidate") {
            entry.flags |= MUST_REVALIDATE;
        }
        if (comma == std::string_view::npos) break;
        cache_control.remove_prefix(comma + 1);
    }
    return entry;
}

std::string http_date(int64_t unix_seconds) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = time_t(unix_seconds);
    tm utc{};
    gmtime_r(&t, &utc);
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", days[utc.tm_wday], utc.tm_mday, months[utc.tm_mon],
                       utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace vfsys
