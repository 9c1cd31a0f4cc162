/*
 * Opens an Alembic particle writer for an Export Particles node, at the file named for the given
 * frame, and creates its directory first. A successful open adds the path to the run's outputs. A
 * failed open closes the node's writer before returning false.
 */
#include "fumorant2/export/particles_writer.h"

#include <algorithm>
#include <limits>

#include "fumorant2/export/export_paths.h"
#include "fumorant2/simulator/context.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

bool open_particles_writer(Export_Context* ctx, nodes::Node_Export_Particles* node,
                           alembic::Particles_Properties properties, const Particles_Property_Names& names,
                           int64_t frame) {
    const Export_Host& host = ctx->host;
    const std::string path = get_export_node_filename(host, node, frame, 0);
    vfsys::mkdir_all(host.vfsys, vfsys::path_dirname(host.vfsys, path));

    const float timestep = host.simulator != nullptr ? host.simulator->sim_ctx.timestep : 0.0f;
    // A missing simulator or a non-positive timestep gives 60.
    const double frame_rate = timestep > 0 ? double(timestep) : 60.0;
    // A negative frame asks for the node's frame count as samples, rounded and clamped to the
    // uint32 range (120.4 gives 120, a negative count gives 0). Any other frame gives one sample.
    const uint32_t samples =
        frame < 0 ? uint32_t(std::clamp<int64_t>(nodes::round_integer(node->num_frames), 0,
                                                 std::numeric_limits<uint32_t>::max()))
                  : 1;
    // An empty label is written as "particles".
    const alembic::Particles_System system{.name = node->label.empty() ? "particles" : node->label,
                                           .properties = properties,
                                           .colors_name = names.colors,
                                           .densities_name = names.densities,
                                           .ages_name = names.ages,
                                           .sizes_name = names.sizes};
    if (alembic::particles_open_writer(&node->writer, host.vfsys, path, frame_rate, samples, {&system, 1})) {
        ctx->state.output_paths.push_back(path);
        return true;
    }
    alembic::particles_close_writer(&node->writer);
    return false;
}

}  // namespace fumorant2
