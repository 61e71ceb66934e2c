// Validation against a JSON Schema.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/data/value.h"

namespace quarx::data {

enum class Dialect {
  // Drafts 4, 6 and 7 at once, worded as helm words it.
  kJsonSchema,
  // The schemas of custom resources, with `nullable`, `x-kubernetes-int-or-string` and their own formats,
  // worded as an API server words it.
  kOpenApi,
};

struct Violation {
  // "ports.0.name", or "(root)"; for OpenAPI "ports[0].name", or "".
  std::string field;
  Value value;
  // "Must be less than 5"; for OpenAPI "should be less than 5".
  std::string description;
  // "size: Must be less than 5"; for OpenAPI "size in body should be less than 5".
  std::string message;
};

class SchemaIndex;

class Schema {
 public:
  // Throws when the schema is malformed, or refers to anything outside itself: no file or address is ever
  // opened. Unknown keywords and formats are ignored. Copies share the prepared form.
  explicit Schema(Value schema, Dialect dialect = Dialect::kJsonSchema);

  // Every violation, in a stable order. Throws when references make the work endless.
  std::vector<Violation> Validate(const Value& value) const;

 private:
  std::shared_ptr<const SchemaIndex> index_;
};

}  // namespace quarx::data
