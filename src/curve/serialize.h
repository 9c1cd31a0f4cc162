#pragma once
// Curve keys in the tagged binary format: an array of key objects
// {"value", "position", "handle_type", "tangent_left", "tangent_right"}, each tangent an
// object {"mode", "delta_time", "delta_value"}, enumerations by member name. The document
// around the array (file header, the key it sits under) belongs to the caller.

#include <cstdint>

#include "binser/binser.h"
#include "curve/curve.h"

namespace curve {

// Appends the key array as one Array value.
void write_curve_keys(binser::Writer& writer, const Key_Array& keys);

// Appends one tangent object.
void write_tangent(binser::Writer& writer, const Tangent& tangent);

// Called right after the caller has read the Array value, with its level; replaces the
// keys by the decoded ones, in stored order. A member of the wrong type or an unknown
// enumeration name ends the load quietly with the keys read so far. False when the
// document is malformed (an element or a tangent member that is not an object, or input
// that ends early); the keys read so far stay and the reason is added to reader.log.
bool load_curve_keys(binser::Reader& reader, int64_t level, Key_Array& keys);

// Decodes the members of a tangent object whose Object value (of that level) has just
// been read; members that do not occur keep their values. False for a member of the wrong
// type, an unknown mode name or input that ends early.
bool load_tangent(binser::Reader& reader, int64_t level, Tangent& tangent);

}  // namespace curve
