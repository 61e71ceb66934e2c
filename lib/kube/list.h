// The list kind of any kind. It has a header of its own because its field table is a template.
#pragma once

#include <vector>

#include "lib/data/record_fields.h"
#include "lib/kube/meta.h"

namespace quarx::kube {

template <class Item>
struct List : TypeMeta {
  ListMeta metadata;
  std::vector<Item> items;

  static data::FieldTable Fields();
};

template <class Item>
FIELDS(List<Item>, INLINE_BASE(TypeMeta), ALWAYS(metadata), ALWAYS(items))

}  // namespace quarx::kube
