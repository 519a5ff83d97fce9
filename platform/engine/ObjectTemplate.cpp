/*
 * Stores the reader's whole JSON as the template, without interpreting fields.
 */
#include "platform/engine/ObjectTemplate.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void ObjectTemplate::ReadFields(const FieldReader& reader) {
    _document = reader.json();
}

}  // namespace engine
