#pragma once
// A name reduced to what is safe in a file name on every system: lower-case letters,
// digits and single "_" separators.
//
//   graph::safe_name("Fire & Smoke 2") == "fire_and_smoke_2"

#include <string>
#include <string_view>

namespace graph {

std::string safe_name(std::string_view text);

}  // namespace graph
