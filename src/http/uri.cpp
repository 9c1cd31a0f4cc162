#include "http/http.h"

namespace http {

std::string uri_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A URL that already has a query continues it with "&": a second "?" would end up
// inside the last value of the existing query.
std::string url_with_query(std::string_view url, const Header_Map& query) {
    std::string out(url);
    bool has_query = out.find('?') != std::string::npos;
    for (const auto& [name, value] : query) {
        out += has_query ? '&' : '?';
        has_query = true;
        out += uri_encode(name);
        out += '=';
        out += uri_encode(value);
    }
    return out;
}

}  // namespace http
