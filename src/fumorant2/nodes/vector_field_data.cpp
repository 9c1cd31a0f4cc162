/*
 * Keeps the derived fields of Force: Vector Field, vectors_hash and max_magnitude, in step with
 * its vectors. It also checks that the grid size in num accounts for exactly as many vectors as
 * the node holds. settle_vector_field checks first and summarises second, so a field it clears
 * always ends with a hash and a magnitude of 0.
 */
#include "fumorant2/nodes/vector_field_data.h"

#include <cmath>

#include "runtime/fnv1a.h"
#include "runtime/log.h"

namespace nodes {

namespace {

bool is_no_file_state(const Node_Force_Vector_Field& field) {
    // This is the state clear_vector_field leaves. It counts as matching even though one cell is
    // not zero vectors.
    return field.vectors.empty() && field.num == std::array<double, 3>{1, 1, 1};
}

bool grid_matches_vectors(const Node_Force_Vector_Field& field) {
    if (is_no_file_state(field)) return true;
    // The product is computed in double, so a 4×4×2 grid must hold exactly 32 vectors.
    const double cells = field.num[0] * field.num[1] * field.num[2];
    return cells == double(field.vectors.size());
}

// 0 for no vectors, as in a node that never loaded a file.
int64_t hash_vectors(const std::vector<std::array<float, 4>>& vectors) {
    if (vectors.empty()) return 0;
    // The hash runs over the raw bytes of all four floats of every vector.
    return int64_t(runtime::fnv1a_64(std::as_bytes(std::span(vectors))));
}

double largest_magnitude(const std::vector<std::array<float, 4>>& vectors) {
    double largest = 0;
    for (const auto& v : vectors) {
        double sum = 0;
        // The magnitude uses all four components, so (3, 4, 0, 0) gives 5.
        for (float c : v) sum += double(c) * double(c);
        largest = std::max(largest, std::sqrt(sum));
    }
    return largest;
}

}  // namespace

void clear_vector_field(Node_Force_Vector_Field* field) {
    field->vectors = {};
    field->num = {1, 1, 1};
    field->min_bounds = {};
    field->max_bounds = {};
    field->vectors_hash = 0;
    field->max_magnitude = 0;
}

void summarise_vector_field(Node_Force_Vector_Field* field) {
    field->vectors_hash = hash_vectors(field->vectors);
    field->max_magnitude = largest_magnitude(field->vectors);
}

void settle_vector_field(Node_Force_Vector_Field* field) {
    if (!grid_matches_vectors(*field)) {
        runtime::log_error("Vector field grid {} x {} x {} does not hold its {} vectors; the field is cleared",
                           field->num[0], field->num[1], field->num[2], field->vectors.size());
        clear_vector_field(field);
    }
    summarise_vector_field(field);
}

}  // namespace nodes
