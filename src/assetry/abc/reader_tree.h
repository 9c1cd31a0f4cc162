#pragma once
// The object and property tree of an archive being loaded.

#include "assetry/abc/reader.h"

namespace alembic {

// Reads the object whose group holds `children`, its properties and, recursively,
// its child objects.
Error read_object_data(Archive* archive, U64_List children, Object* parent, Object** out_object);

// Reads a properties compound (headers block last, one group per property before it)
// and every property's samples.
Error read_compound_property_data(Archive* archive, U64_List children,
                                  Compound_Property_Data* out_compound);

}  // namespace alembic
