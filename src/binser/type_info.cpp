/*
 * Looks up a record's field by exact name with a linear scan, giving null when no field has that
 * name.
 */
#include "binser/names.h"

namespace binser {

const Field_Info* find_field(const Type_Info& record, std::string_view name) {
    for (const Field_Info& field : record.fields)
        if (field.name == name) return &field;
    return nullptr;
}

}  // namespace binser
