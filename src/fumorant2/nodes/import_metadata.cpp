// What of an Import node is no parameter but is saved with it: the animation choice, the
// masks' memberships and the run-time pins.

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/import.h"
#include "graph/metadata.h"
#include "runtime/log.h"

namespace nodes {

namespace {

// Far beyond any model's bones or sub-meshes; a larger slot number is refused so that a
// damaged file cannot make the reader allocate without bound.
constexpr uint64_t max_pin_slots = 65536;

// One bone or mesh pin as rebuilt from its separate name and index entries, which may come in any
// order. A slot whose index entry is missing or not an integer keeps -1 and produces no pin.
struct Pin_Slot {
    std::string name = "(unnamed)";
    int64_t index = -1;  // -1: never given, adds no pin
};

// Succeeds only when the whole text is a number of type T: "12" parses, while "12a", an empty text
// or a value out of T's range fails.
template <typename T>
bool parse(std::string_view text, T* out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first '.'; false when there is none.
bool split(std::string_view text, std::string_view* head, std::string_view* rest) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    *head = text.substr(0, dot);
    *rest = text.substr(dot + 1);
    return true;
}

// Reads keys of the form masks.<m>.<meshes|bones>.<id> with a bool value, the form
// write_memberships produces; e.g. masks.2.bones.17 = true sets mask_bones[2][17]. A mask outside
// 0..3, a non-numeric id, another kind or a non-bool value is ignored.
void read_mask_entry(Node_Import* import, std::string_view rest, const graph::Metadata_Entry_Value& value) {
    std::string_view number, kind_and_id, kind, id_text;
    if (!split(rest, &number, &kind_and_id) || !split(kind_and_id, &kind, &id_text)) return;
    int64_t mask = 0;
    uint64_t id = 0;
    const bool* on = std::get_if<bool>(&value);
    if (!on || !parse(number, &mask) || mask < 0 || mask > 3 || !parse(id_text, &id)) return;
    if (kind == "meshes") import->mask_meshes[size_t(mask)][id] = *on;
    if (kind == "bones") import->mask_bones[size_t(mask)][id] = *on;
}

void read_slot_entry(std::vector<Pin_Slot>* slots, std::string_view rest, const graph::Metadata_Entry_Value& value) {
    std::string_view number, field;
    uint64_t k = 0;
    if (!split(rest, &number, &field) || !parse(number, &k)) return;
    if (k >= max_pin_slots) {
        runtime::log_warn("Import node metadata: pin slot {} skipped, beyond {}", k, max_pin_slots);
        return;
    }
    // Slots grow to the highest number seen, so a lone bone_pins.3.index makes four slots, three
    // of them left at -1 and skipped; the cap above bounds this growth.
    if (k >= slots->size()) slots->resize(k + 1);
    if (field == "index") {
        if (const auto* index = std::get_if<int64_t>(&value)) (*slots)[k].index = *index;
    } else if (field == "name") {
        if (const auto* name = std::get_if<std::string>(&value)) (*slots)[k].name = *name;
    }
}

void read_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    auto* import = graph::node_as<Node_Import>(node);
    if (!handler || !handler->entries) return;
    std::vector<Pin_Slot> bones, meshes;
    for (const graph::Metadata_Entry& entry : *handler->entries) {
        // A non-integer value resets the choice to 0 instead of keeping the current one.
        if (entry.key == "animation_index") {
            const auto* index = std::get_if<int64_t>(&entry.value);
            import->animation_index = index ? *index : 0;
            continue;
        }
        std::string_view head, rest;
        if (!split(entry.key, &head, &rest)) continue;
        if (head == "masks") {
            read_mask_entry(import, rest, entry.value);
        } else if (head == "camera_pins") {
            uint64_t k = 0;
            const auto* name = std::get_if<std::string>(&entry.value);
            // Camera pins are appended in the order their entries arrive; k is only checked to be
            // numeric and does not place the pin.
            if (name && parse(rest, &k)) node_import_add_camera_pin(import, *name);
        } else if (head == "bone_pins") {
            read_slot_entry(&bones, rest, entry.value);
        } else if (head == "mesh_pins") {
            read_slot_entry(&meshes, rest, entry.value);
        }
    }
    // Pins are added only after every entry is read, in slot order, so bone pin k and its index
    // come back paired as write_pins numbered them.
    for (const Pin_Slot& slot : bones) {
        if (slot.index != -1) node_import_add_bone_pin(import, slot.index, slot.name);
    }
    for (const Pin_Slot& slot : meshes) {
        if (slot.index != -1) node_import_add_mesh_pin(import, slot.index, slot.name);
    }
}

void write_memberships(graph::Metadata_Handler* handler, std::string_view kind,
                       const std::array<std::unordered_map<uint64_t, bool>, 4>& masks) {
    for (size_t m = 0; m < 4; ++m) {
        // Entry order follows unordered_map iteration and may differ between saves;
        // read_mask_entry does not depend on it.
        for (const auto& [id, on] : masks[m]) graph::add_metadata_entry(handler, fmt::format("masks.{}.{}.{}", m, kind, id), on);
    }
}

void write_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    const auto* import = graph::node_as<Node_Import>(node);
    write_memberships(handler, "meshes", import->mask_meshes);
    write_memberships(handler, "bones", import->mask_bones);
    // Only the label is saved; a pin that showed the fallback label is read back with that text as
    // its name.
    for (size_t k = 0; k < import->camera_pins.size(); ++k) {
        graph::add_metadata_entry(handler, fmt::format("camera_pins.{}", k),
                                  std::string(import->camera_pins[k]->info->label));
    }
    const auto write_pins = [&](std::string_view kind, const std::vector<graph::Output_Pin*>& pins,
                                const std::vector<int64_t>& indices) {
        for (size_t k = 0; k < pins.size(); ++k) {
            graph::add_metadata_entry(handler, fmt::format("{}.{}.name", kind, k), std::string(pins[k]->info->label));
            // Relies on each index list being kept parallel to its pin list by the add and remove
            // functions.
            graph::add_metadata_entry(handler, fmt::format("{}.{}.index", kind, k), indices[k]);
        }
    };
    write_pins("bone_pins", import->bone_pins, import->bone_indices);
    write_pins("mesh_pins", import->mesh_pins, import->mesh_indices);
    graph::add_metadata_entry(handler, "animation_index", import->animation_index);
}

}  // namespace

void set_import_metadata_slots(graph::Node_Vtable* vtable) {
    vtable->read_metadata = read_metadata;
    vtable->write_metadata = write_metadata;
}

}  // namespace nodes
