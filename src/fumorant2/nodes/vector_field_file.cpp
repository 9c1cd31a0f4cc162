/*
 * Loads an FGA file into a Force: Vector Field node. It asks assetry for the file and blocks on
 * wait until a result comes back. It then copies the grid size, the bounds and the vectors into
 * the node before disposing of the resource that owns them. settle_vector_field runs last, so the
 * logged grid and count are the ones the node ends up with.
 */
#include "fumorant2/nodes/vector_field_file.h"

#include <cstring>

#include "assetry/fga.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/vector_field_data.h"
#include "runtime/log.h"

namespace nodes {

namespace {

constexpr vfsys::Cache_Policy fga_cache_policy{4096, 256};

void take_fga(Node_Force_Vector_Field* field, const assetry::FGA& fga) {
    for (size_t i = 0; i < 3; ++i) {
        field->num[i] = double(fga.size[i]);
        field->min_bounds[i] = double(fga.bounds_min[i]);
        field->max_bounds[i] = double(fga.bounds_max[i]);
    }
    // fga.vectors holds four entries per vector, and the division truncates. With 10 entries that
    // gives 2 vectors, and the last 2 entries are dropped.
    field->vectors.assign(fga.vectors.size() / 4, {});
    // This skips the memcpy when there are no vectors to copy.
    if (!field->vectors.empty())
        std::memcpy(field->vectors.data(), fga.vectors.data(), field->vectors.size() * sizeof(field->vectors[0]));
}

}  // namespace

void load_vector_field_file(assetry::Context* ctx, graph::Node* node, std::string_view path) {
    auto* field = graph::node_as<Node_Force_Vector_Field>(node);
    assetry::Resource* resource = assetry::read_file(ctx, path, 0, "FGA", fga_cache_policy);
    const auto* fga = static_cast<const assetry::FGA*>(assetry::wait(resource));
    if (fga == nullptr) {
        // A resource can exist even though it produced no FGA, and it is disposed of here as well.
        if (resource != nullptr) assetry::dispose(resource);
        runtime::log_error("Failed to parse VF file: \"{}\"", path);
        clear_vector_field(field);
        field->filename.clear();
        return;
    }
    // The fga pointer comes from the resource, so it is copied out before the dispose below.
    take_fga(field, *fga);
    assetry::dispose(resource);
    field->filename = std::string(path);
    // If settle clears a mismatched grid, the filename set above stays set.
    settle_vector_field(field);
    const auto& n = field->num;
    const auto& lo = field->min_bounds;
    const auto& hi = field->max_bounds;
    runtime::log_info("Read VF file \"{}\", [{} {} {}] = {} vectors, min_bounds = [{} {} {}], max_bounds = [{} {} {}]",
                      path, n[0], n[1], n[2], field->vectors.size(), lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

}  // namespace nodes
