#pragma once
// Writes tagged binary documents by hand, for tests of the readers that decode them:
// d.object().member("version", int64_t(1)).name("keys").array().end().end();

#include <string_view>

#include "binser/binser.h"

namespace binser_test {

struct Document {
    binser::Writer w = binser::make_writer();
    Document& object() { return marker(binser::Value_Tag::Object); }
    Document& array() { return marker(binser::Value_Tag::Array); }
    Document& end() { return marker(binser::Value_Tag::End); }
    Document& name(std::string_view n) { return value(n); }
    Document& value(const binser::Value& v) {
        binser::write(w, v);
        return *this;
    }
    Document& member(std::string_view n, const binser::Value& v) { return name(n).value(v); }

private:
    Document& marker(binser::Value_Tag tag) {
        binser::write_marker(w, tag);
        return *this;
    }
};

}  // namespace binser_test
