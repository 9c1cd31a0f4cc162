#pragma once
// A gradient in node data (the tagged binary format): under the key "color_gradient", an
// object {"color_space": member name, "keys": [{"position": Float, "color": Float4}...]}.

#include "binser/binser.h"
#include "color_gradient/color_gradient.h"

namespace color_gradient {

// Writes the key "color_gradient" and the gradient object, keys in array order.
void save_color_gradient(binser::Writer& writer, const Color_Gradient& gradient);

// Reads the gradient object (the value after the "color_gradient" key). An unknown colour
// space name ends the load (still true, with the reason in reader.log); "keys" replaces the keys, taking "color" or "value" for a
// colour; a member of the wrong type drops that key and the rest. False when the document
// is malformed (the gradient or a key is not an object, "keys" is not an array, or the
// input ends early); the reason is added to reader.log.
bool load_color_gradient(binser::Reader& reader, Color_Gradient& gradient);

}  // namespace color_gradient
