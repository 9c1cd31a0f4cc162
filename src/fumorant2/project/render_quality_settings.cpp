/*
 * Defines the single viewport render quality record the program shares.
 */
#include "fumorant2/project/render_quality_settings.h"

namespace fumorant2 {

Render_Quality_Settings viewport_render_quality;

}  // namespace fumorant2
