// The texts logged for debug-message enumerants, one table per kind.

#include <epoxy/gl.h>

#include <span>

#include "gl_debug/gl_debug.h"

namespace gl_debug {

namespace {

// Pairs an enumerant with its logged text; the returned views point at string literals, so they
// stay valid for the whole program.
struct Name {
    uint32_t value;
    std::string_view text;
};

// The same number can name a type while being no source, as the test cases show, so each kind has
// its own table.
constexpr Name sources[] = {
    {GL_DEBUG_SOURCE_API, "GL_DEBUG_SOURCE_API"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM, "GL_DEBUG_SOURCE_WINDOW_SYSTEM"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER, "GL_DEBUG_SOURCE_SHADER_COMPILER"},
    {GL_DEBUG_SOURCE_THIRD_PARTY, "GL_DEBUG_SOURCE_THIRD_PARTY"},
    {GL_DEBUG_SOURCE_APPLICATION, "GL_DEBUG_SOURCE_APPLICATION"},
    {GL_DEBUG_SOURCE_OTHER, "GL_DEBUG_SOURCE_OTHER"},
};

constexpr Name types[] = {
    {GL_DEBUG_TYPE_ERROR, "GL_DEBUG_TYPE_ERROR"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR"},
    {GL_DEBUG_TYPE_PORTABILITY, "GL_DEBUG_TYPE_PORTABILITY"},
    {GL_DEBUG_TYPE_PERFORMANCE, "GL_DEBUG_TYPE_PERFORMANCE"},
    {GL_DEBUG_TYPE_OTHER, "GL_DEBUG_TYPE_OTHER"},
    {GL_DEBUG_TYPE_MARKER, "GL_DEBUG_TYPE_MARKER"},
    {GL_DEBUG_TYPE_PUSH_GROUP, "GL_DEBUG_TYPE_PUSH_GROUP"},
    {GL_DEBUG_TYPE_POP_GROUP, "GL_DEBUG_TYPE_POP_GROUP"},
};

constexpr Name severities[] = {
    {GL_DEBUG_SEVERITY_HIGH, "GL_DEBUG_SEVERITY_HIGH"},
    {GL_DEBUG_SEVERITY_MEDIUM, "GL_DEBUG_SEVERITY_MEDIUM"},
    {GL_DEBUG_SEVERITY_LOW, "GL_DEBUG_SEVERITY_LOW"},
    {GL_DEBUG_SEVERITY_NOTIFICATION, "GL_DEBUG_SEVERITY_NOTIFICATION"},
};

// Searches linearly and returns the first match; a value missing from the table gets the caller's
// fallback text.
std::string_view lookup(std::span<const Name> table, uint32_t value, std::string_view unknown) {
    for (const Name& n : table)
        if (n.value == value) return n.text;
    return unknown;
}

}  // namespace

// Each wrapper only chooses its table and fallback text, so adding a name means adding a row to
// the matching table.
std::string_view source_text(uint32_t source) { return lookup(sources, source, "INVALID_SOURCE"); }
std::string_view type_text(uint32_t type) { return lookup(types, type, "INVALID_TYPE"); }
std::string_view severity_text(uint32_t severity) { return lookup(severities, severity, "INVALID_SEVERITY"); }

}  // namespace gl_debug
