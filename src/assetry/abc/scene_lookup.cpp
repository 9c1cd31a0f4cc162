/*
 * Lookups in a loaded archive for the scene import. Objects are matched by the "schema" value of
 * their header metadata, searching every descendant of the given object. Properties are found
 * through a compound's name map and then checked for their kind with std::get_if or
 * std::holds_alternative. Indexed geometry attributes, which are compounds holding ".vals" and
 * ".indices", take their metadata and colour interpretation from their ".vals" when they lack
 * their own.
 */
#include "assetry/abc/scene_lookup.h"

namespace alembic {

namespace {

// Counts the matches in the same walk collect_matches makes, so the output can be reserved once
// beforehand.
size_t count_matches(const Object* object, std::string_view schema) {
    size_t count = 0;
    for (const Object_Header& child : object->children) {
        // A header without metadata gives an empty value, so it matches only an empty schema.
        if (metadata_value(child.metadata, "schema") == schema) ++count;
        count += count_matches(child.object, schema);
    }
    return count;
}

void collect_matches(const Object* object, std::vector<const Object_Header*>* out,
                     std::string_view schema) {
    for (const Object_Header& child : object->children) {
        // A match is pushed before its descendants are visited, which gives the
        // parent-before-child order.
        if (metadata_value(child.metadata, "schema") == schema) out->push_back(&child);
        collect_matches(child.object, out, schema);
    }
}

template <typename Data>
const Data* get_property(const Compound_Property_Data* compound, std::string_view name) {
    if (compound == nullptr) return nullptr;
    // property_map gives an index into `properties`; the variant check makes a property of another
    // kind read as absent.
    auto it = compound->property_map.find(name);
    if (it == compound->property_map.end()) return nullptr;
    return std::get_if<Data>(&compound->properties[it->second].data);
}

}  // namespace

std::string_view metadata_value(const Archive_Metadata* metadata, std::string_view key) {
    if (metadata == nullptr) return {};
    auto it = metadata->find(key);
    // The returned view points into the metadata map and is only valid while that map lives.
    return it == metadata->end() ? std::string_view{} : it->second;
}

void find_all_objects_by_schema(const Object* top, std::vector<const Object_Header*>* out,
                                std::string_view schema) {
    // Two passes over the same tree: the first counts so that the reserve is exact, the second
    // fills in the same order.
    out->reserve(out->size() + count_matches(top, schema));
    collect_matches(top, out, schema);
}

const Compound_Property_Data* get_compound_property(const Compound_Property_Data* compound,
                                                    std::string_view name) {
    return get_property<Compound_Property_Data>(compound, name);
}

const Scalar_Property_Data* get_scalar_property(const Compound_Property_Data* compound,
                                                std::string_view name) {
    return get_property<Scalar_Property_Data>(compound, name);
}

const Array_Property_Data* get_array_property(const Compound_Property_Data* compound,
                                              std::string_view name) {
    return get_property<Array_Property_Data>(compound, name);
}

Geo_Scope get_geo_scope(const Archive_Metadata* metadata, std::string_view* text) {
    *text = metadata_value(metadata, "geoScope");
    // Any other value, or none at all, is Unsupported.
    if (*text == "vtx" || *text == "var") return Geo_Scope::Per_Vertex;
    if (*text == "fvr") return Geo_Scope::Per_Corner;
    return Geo_Scope::Unsupported;
}

const Property* indexed_values(const Compound_Property_Data* compound) {
    if (compound == nullptr) return nullptr;
    auto it = compound->property_map.find(".vals");
    if (it == compound->property_map.end()) return nullptr;
    const Property& values = compound->properties[it->second];
    // A ".vals" that is not an array does not make the compound an indexed attribute.
    return std::holds_alternative<Array_Property_Data>(values.data) ? &values : nullptr;
}

const Archive_Metadata* attribute_metadata(const Property& attribute) {
    const Property* values = indexed_values(std::get_if<Compound_Property_Data>(&attribute.data));
    // The property's own metadata is used when it carries a "geoScope" or when the property is not
    // an indexed attribute.
    if (values == nullptr || !metadata_value(attribute.header.metadata, "geoScope").empty())
        return attribute.header.metadata;
    return values->header.metadata;
}

const Property* find_color_property(const Compound_Property_Data* compound) {
    if (compound == nullptr) return nullptr;
    for (const Property& property : compound->properties) {
        const auto* nested = std::get_if<Compound_Property_Data>(&property.data);
        const Property* values = indexed_values(nested);
        // A compound without ".vals" is treated as a group and searched depth first; the first
        // colour found inside it ends the search.
        if (nested != nullptr && values == nullptr) {
            if (const Property* found = find_color_property(nested)) return found;
            continue;
        }
        // Scalar properties are skipped.
        if (nested == nullptr && !std::holds_alternative<Array_Property_Data>(property.data)) continue;
        // Exporters put the interpretation of an indexed attribute on its ".vals".
        std::string_view interpretation = metadata_value(property.header.metadata, "interpretation");
        if (interpretation.empty() && values != nullptr)
            interpretation = metadata_value(values->header.metadata, "interpretation");
        // The interpretation must match exactly; e.g. "RGB" is not taken as a colour.
        if (interpretation == "rgba" || interpretation == "rgb") return &property;
    }
    return nullptr;
}

}  // namespace alembic
