/*
 * Overwrites the listed fields of one JSON object with those of another, key by key.
 */
#include "src/apis/increment.h"

#include "lib/data/record_fields.h"

namespace quarx::apis {

Value WithFields(Value object, data::FieldTable fields, const Value& values) {
  for (const data::Field& field : fields) data::Set(object, {field.key}, data::Get(values, {field.key}));
  return object;
}

}  // namespace quarx::apis
