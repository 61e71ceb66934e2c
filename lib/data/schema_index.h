// A schema made ready for use: its keywords checked, its references resolved and its patterns compiled.
#pragma once

#include <unordered_map>

#include "lib/base/regex.h"
#include "lib/data/schema.h"

namespace quarx::data {

class SchemaIndex {
 public:
  SchemaIndex(Value root, Dialect dialect);
  SchemaIndex(const SchemaIndex&) = delete;
  SchemaIndex& operator=(const SchemaIndex&) = delete;

  const Value& root() const { return root_; }
  Dialect dialect() const { return dialect_; }
  // 4, 6 or 7. The keywords of a later draft than the one that the schema names mean nothing.
  int draft() const { return draft_; }

  // What the `$ref` of this part of the schema names; null when it has none.
  const Value* Target(const Value& schema) const;

  // For a pattern of this schema. A malformed one, which only OpenAPI tolerates, matches nothing.
  bool Matches(std::string_view pattern, std::string_view text) const;

 private:
  struct Reference {
    const Value* holder;
    std::string uri;
  };

  void Visit(const Value& schema, std::string base);
  void AddPattern(std::string_view pattern);
  void Resolve(const Reference& reference);

  Value root_;
  Dialect dialect_;
  int draft_;
  // The parts that have an id, by its whole URI.
  Map<const Value*> named_;
  std::vector<Reference> unresolved_;
  // Has an entry for every part visited.
  std::unordered_map<const Value*, const Value*> targets_;
  Map<std::optional<Regex>> patterns_;
};

}  // namespace quarx::data
