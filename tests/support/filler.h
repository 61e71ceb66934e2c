// Samples of any record, made from its own field tables.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/data/record_fields.h"

namespace quarx {

const data::FieldType& WithoutOptional(const data::FieldType& type);

// With those of inline records in their place.
std::vector<data::Field> Flatten(data::FieldTable table);

// Makes objects with every field set, and no two texts or numbers alike. A list has one item, and a map one
// entry, under "key".
class Filler {
 public:
  // Whether unknown keys stand only in the records that keep them, or in all.
  enum class Strays { kWhereKept, kEverywhere };

  explicit Filler(Strays strays = Strays::kWhereKept) : strays_(strays) {}

  Object Fill(data::FieldTable table);

 private:
  Value Fill(const data::FieldType& type);

  Strays strays_;
  int64_t serial_ = 0;
};

}  // namespace quarx
