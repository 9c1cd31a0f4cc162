/*
 * Gives the gradient node its own colour gradient and handles that gradient's lifetime and
 * storage. Delete releases it before the default delete. Write and read store it in the binary
 * record after the fields the registry's defaults handle, and the metadata hooks expose key
 * positions and colours as two flat byte entries. Reading a record loads into a temporary, so a
 * failed load changes nothing, and reading metadata rebuilds the keys from whichever entries
 * exist.
 */
#include "graph/node_color_gradient.h"

#include "color_gradient/serialize.h"
#include "graph/metadata.h"
#include "graph/registry.h"
#include "runtime/log.h"

namespace graph {

static void gradient_delete(Node* node) {
    color_gradient::delete_color_gradient(node_as<Node_Color_Gradient>(node)->color_gradient);
    node->info->registry->node_default_vtable.delete_(node);
}

static void gradient_get_parameters(Node*, std::string_view, std::vector<std::string>* res) {
    res->emplace_back("color_gradient.color_space");
    res->emplace_back("#color_gradient");
}

static void gradient_write_data(Node* node, binser::Writer* writer) {
    node->info->registry->node_default_vtable.write_data(node, writer);
    color_gradient::save_color_gradient(*writer, node_as<Node_Color_Gradient>(node)->color_gradient);
}

// A malformed "color_gradient", or one whose colour space name names nothing, is logged
// and the node keeps the gradient it had.
static void gradient_read_data(Node* node, binser::Reader* reader, binser::Object object) {
    node->info->registry->node_default_vtable.read_data(node, reader, object);
    auto* self = node_as<Node_Color_Gradient>(node);
    binser::Member member;
    // read_member returning true ends the loop; every member except "color_gradient" is passed
    // over.
    while (!binser::read_member(*reader, object.level, member)) {
        if (member.name != "color_gradient") continue;
        // The loader reads the gradient's value itself: step back to its start.
        reader->offset = member.value_offset;
        reader->level = object.level;
        // The log length is noted so that any text the loader appends counts as a failure even
        // when it returns true, and that text becomes the warning.
        const size_t logged = reader->log.size();
        // Loaded into a fresh gradient so that a failed or warned load leaves the node's gradient
        // as it was.
        color_gradient::Color_Gradient loaded;
        const bool ok = color_gradient::load_color_gradient(*reader, loaded);
        if (ok && reader->log.size() == logged) {
            self->color_gradient = std::move(loaded);
            // Reading goes on, so if "color_gradient" appears twice, the last one that loads
            // cleanly is kept.
            continue;
        }
        // Example: the loader adds "unknown space\n" to the log, so the warning reads "unknown
        // space" with the trailing newlines removed.
        std::string_view reason = std::string_view(reader->log).substr(logged);
        while (!reason.empty() && reason.back() == '\n') reason.remove_suffix(1);
        runtime::log_warn("Color: Gradient: skipped: {}", reason);
    }
}

static void gradient_write_metadata(Node* node, Metadata_Handler* handler) {
    const color_gradient::Color_Gradient& gradient = node_as<Node_Color_Gradient>(node)->color_gradient;
    // Positions and colours go out as separate entries of whole records, which
    // gradient_read_metadata reads back by key.
    add_metadata_entry_for_slice(handler, "key_positions", std::span<const double>(color_gradient::get_positions(gradient)));
    add_metadata_entry_for_slice(handler, "key_colors",
                                 std::span<const color_gradient::RGBA>(color_gradient::get_colors(gradient)));
}

// Each entry sets the key count from its own length, so the later of the two wins; a
// count that differs from the earlier entry's is logged.
static void gradient_read_metadata(Node* node, Metadata_Handler* handler) {
    color_gradient::Color_Gradient& gradient = node_as<Node_Color_Gradient>(node)->color_gradient;
    // Cleared first, so without usable entries the gradient ends up with no keys.
    gradient.keys.clear();
    bool counted = false;
    for (const Metadata_Entry& entry : *handler->entries) {
        const auto* bytes = std::get_if<Metadata_Bytes>(&entry.value);
        const bool colors = entry.key == "key_colors", positions = entry.key == "key_positions";
        // Entries that are not bytes, or have another key, are ignored.
        if (bytes == nullptr || (!colors && !positions)) continue;
        const size_t record = colors ? sizeof(color_gradient::RGBA) : sizeof(double);
        if (bytes->size() % record != 0)
            runtime::log_warn("Color: Gradient: metadata \"{}\" ends in a partial key; it was left out", entry.key);
        // Example: 20 bytes of "key_positions" with 8-byte doubles gives 2 keys; the last 4 bytes
        // are dropped after the partial-key warning.
        const size_t count = bytes->size() / record;
        if (counted && count != gradient.keys.size())
            runtime::log_warn("Color: Gradient: metadata \"{}\" holds {} keys where {} were read before; {} are kept",
                              entry.key, count, gradient.keys.size(), count);
        counted = true;
        if (colors) color_gradient::set_colors(gradient, metadata_records<color_gradient::RGBA>(*bytes));
        if (positions) color_gradient::set_positions(gradient, metadata_records<double>(*bytes));
    }
}

Node_Info node_color_gradient_info() {
    Node_Info info;
    info.label = "Color: Gradient";
    info.description =
        "Represents a color gradient. This gradient can be used to color fire, smoke, particles and more. Often "
        "mapped to temperature, density, or lifetime.";
    info.vtable.delete_ = gradient_delete;
    info.vtable.get_parameters = gradient_get_parameters;
    info.vtable.read_data = gradient_read_data;
    info.vtable.write_data = gradient_write_data;
    info.vtable.read_metadata = gradient_read_metadata;
    info.vtable.write_metadata = gradient_write_metadata;
    info.parameters = {
        {.name = "color_gradient.color_space", .label = "Interpolation color space",
         .description = "Selects the color space to be used for interpolation of each step in the color gradient.",
         .default_value = default_enum(color_gradient::Color_Space::RGB)},
    };
    info.output_pins = {{.label = "Color"}};
    return info;
}

}  // namespace graph
