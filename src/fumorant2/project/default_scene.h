#pragma once
// The scene a new project starts from: a volume simulation of one primitive shape, lit,
// shaded and rendered through a camera, seen by the default camera from about 59 m.
// The build embeds its container (src/fumorant2/default_project); ids are fixed so that
// every build writes the same bytes.

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"

namespace graph {
struct Registry;
}

namespace fumorant2 {

// A project that is nobody's current one; the caller deletes it.
Project* make_default_scene(graph::Registry* registry, const General_Settings& general);

}  // namespace fumorant2
