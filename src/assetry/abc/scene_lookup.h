#pragma once
// Finding things in a loaded archive for the scene import: objects by schema,
// properties by name and kind, the scope of geometry attributes.

#include <string_view>
#include <vector>

#include "assetry/abc/reader.h"

namespace alembic {

// The object headers whose metadata "schema" equals `schema` exactly, depth first from
// the top object, a parent before its children.
void find_all_objects_by_schema(const Object* top, std::vector<const Object_Header*>* out,
                                std::string_view schema);

// The named property's data when it is of that kind; null otherwise (or for a null
// compound).
const Compound_Property_Data* get_compound_property(const Compound_Property_Data* compound,
                                                    std::string_view name);
const Scalar_Property_Data* get_scalar_property(const Compound_Property_Data* compound,
                                                std::string_view name);
const Array_Property_Data* get_array_property(const Compound_Property_Data* compound,
                                              std::string_view name);

enum class Geo_Scope {
    Unsupported,
    Per_Vertex,  // "vtx" or "var": one value per position
    Per_Corner,  // "fvr": one value per face index
};

// The "geoScope" of a property's metadata; `text` receives the stored value (empty
// when there is none).
Geo_Scope get_geo_scope(const Archive_Metadata* metadata, std::string_view* text);

// The ".vals" array of an indexed geometry attribute, which is stored as a compound
// of ".vals" and ".indices"; null for any other compound (or null).
const Property* indexed_values(const Compound_Property_Data* compound);

// The metadata that describes a geometry attribute: the property's own, or for an
// indexed attribute without a "geoScope" of its own that of its ".vals".
const Archive_Metadata* attribute_metadata(const Property& attribute);

// The first colour attribute, in order and through nested compounds: an array property,
// or an indexed attribute, whose "interpretation" is "rgba" or "rgb"; null when there is
// none.
const Property* find_color_property(const Compound_Property_Data* compound);

// The value of a metadata key, empty when absent.
std::string_view metadata_value(const Archive_Metadata* metadata, std::string_view key);

}  // namespace alembic
