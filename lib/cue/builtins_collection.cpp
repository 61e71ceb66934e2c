// The packages list and struct.

#include <algorithm>
#include <unordered_set>

#include "lib/base/error.h"
#include "lib/cue/builtins.h"
#include "lib/cue/operators.h"

namespace quarx::cue {
namespace {

// Serves struct.MinFields too, where the items counted are those of a struct.
Datum HasAtLeast(Arguments args) { return Datum::Bool(std::ssize(args[0].items) >= SmallInt(args[1])); }
Datum HasAtMost(Arguments args) { return Datum::Bool(std::ssize(args[0].items) <= SmallInt(args[1])); }

Datum HasItem(Arguments args) {
  return Datum::Bool(
      std::ranges::any_of(args[0].items, [&](const Datum& item) { return Equal(item, args[1]); }));
}

Datum HasUniqueItems(Arguments args) {
  std::unordered_set<std::string> seen;
  // Duplicates share a fingerprint and enter the set once, which leaves it smaller than the list.
  for (const Datum& item : args[0].items) seen.insert(Fingerprint(item));
  return Datum::Bool(seen.size() == args[0].items.size());
}

// A negative depth is no limit.
void AppendFlat(std::vector<Datum>& flat, const Datum& list, int64_t depth) {
  // With depth 1, [1, [2, [3]]] gives [1, 2, [3]]: the inner list is entered with depth 0, where
  // lists are appended whole.
  for (const Datum& item : list.items) {
    if (item.kind == kList && depth != 0) {
      AppendFlat(flat, item, depth < 0 ? depth : depth - 1);
    } else {
      flat.push_back(item);
    }
  }
}

Datum Flatten(const Datum& list, int64_t depth) {
  Datum flat{.kind = kList};
  AppendFlat(flat.items, list, depth);
  return flat;
}

// An empty list gives the start itself, hence 0 for list.Sum and 1 for list.Product.
Datum Fold(const Datum& numbers, Op op, int64_t start) {
  Datum result = Datum::Int(start);
  for (const Datum& number : numbers.items) result = Apply(op, result, number);
  return result;
}

// Guards list.Max and list.Min, as std::ranges::max and min must not be given an empty range. The
// result refers into the list and lives no longer than it.
const std::vector<Datum>& SomeItems(const Datum& list) {
  if (list.items.empty()) throw Error("empty list");
  return list.items;
}

Datum Average(Arguments args) {
  // SomeItems throws for an empty list before the division is applied, so the divisor is never 0.
  return Apply(Op::kDivide, Fold(args[0], Op::kAdd, 0), Datum::Int(std::ssize(SomeItems(args[0]))));
}

// Where Take and Drop cut.
int64_t CutPoint(Arguments args) { return std::min(SmallInt(args[1]), std::ssize(args[0].items)); }

Datum Range(Arguments args) {
  const Datum& step = args[2];
  // Rounding up leaves the limit itself out: from 0 to 5 by 2 the quotient 2.5 becomes 3, for 0, 2
  // and 4. From 0 to 5 by -1 it is -5, which is refused below.
  const Number count = (args[1].number - args[0].number).WholeQuotient(step.number, Rounding::kUp);
  if (count.is_negative()) throw Error("the step leads away from the limit");
  const int64_t size = SmallInt(Datum::Int(count));
  // Comes before the loop, so that the size is judged before any item is built.
  CheckFootprint(size, Footprint(args[0]) + Footprint(args[1]) + Footprint(step));
  Datum range{.kind = kList};
  // Counting items instead of comparing with the limit lets one loop serve rising and falling
  // steps.
  for (Datum next = args[0]; std::ssize(range.items) < size; next = Apply(Op::kAdd, next, step)) {
    range.items.push_back(next);
  }
  return range;
}

Datum SortStrings(Arguments args) {
  // The arguments are const, so the sorting is done on a copy.
  Datum sorted = args[0];
  std::ranges::sort(sorted.items, {}, &Datum::text);
  return sorted;
}

// The comparators compare numbers with numbers and strings with strings.
bool InOrder(const Datum& left, const Datum& right, bool descending) {
  for (const Datum* item : {&left, &right}) {
    if (!(item->kind & (kNumber | kString))) {
      throw Error("cannot use {} (type {}) as number|string", Describe(*item), KindName(item->kind));
    }
  }
  // Descending order swaps the operands and does not negate the result. Equal items thus come
  // before each other in neither direction, as std::ranges::stable_sort requires of its
  // comparison.
  return Apply(Op::kLess, descending ? right : left, descending ? left : right).truth;
}

template <bool descending>
Datum Sorted(Arguments args) {
  Datum sorted = args[0];
  std::ranges::stable_sort(sorted.items,
                           [](const Datum& a, const Datum& b) { return InOrder(a, b, descending); });
  return sorted;
}

template <bool descending>
Datum IsSorted(Arguments args) {
  const auto& items = args[0].items;
  for (size_t i = 1; i < items.size(); ++i) {
    // Asks whether an item belongs before its predecessor, so equal neighbours count as sorted and
    // [1, 1, 2] passes. A list of fewer than two items passes without a look at their kinds.
    if (InOrder(items[i], items[i - 1], descending)) return Datum::Bool(false);
  }
  return Datum::Bool(true);
}

// The comparator is fixed in each row and not passed to the function, which is why the parameters
// are just "l". A name occurs twice here, so a row is found only by name and comparator together,
// through FindOrderedBuiltin.
constexpr Builtin kOrderedBuiltins[] = {
    {"list.Sort", "l", Sorted<false>, Builtin::kFunction, "list.Ascending"},
    {"list.Sort", "l", Sorted<true>, Builtin::kFunction, "list.Descending"},
    {"list.IsSorted", "l", IsSorted<false>, Builtin::kValidator, "list.Ascending"},
    {"list.IsSorted", "l", IsSorted<true>, Builtin::kValidator, "list.Descending"},
};

// list.Take and list.Drop cut at the same CutPoint, which is capped at the list's length: of three
// items, taking 5 gives all and dropping 5 gives none. list.Slice hands its bounds on without that
// cap. list.Concat is a flattening by one level.
constexpr Builtin kBuiltins[] = {
    {"list.Avg", "N", Average},
    {"list.Concat", "L", [](Arguments a) { return Flatten(a[0], 1); }},
    {"list.Contains", "l_", HasItem, Builtin::kValidator},
    {"list.Drop", "li", [](Arguments a) { return Slice(a[0], CutPoint(a), std::ssize(a[0].items)); }},
    {"list.FlattenN", "li", [](Arguments a) { return Flatten(a[0], SmallInt(a[1])); }},
    {"list.IsSortedStrings", "S",
     [](Arguments a) { return Datum::Bool(std::ranges::is_sorted(a[0].items, {}, &Datum::text)); },
     Builtin::kValidator},
    {"list.Max", "N", [](Arguments a) { return std::ranges::max(SomeItems(a[0]), {}, &Datum::number); }},
    {"list.MaxItems", "li", HasAtMost, Builtin::kValidator},
    {"list.Min", "N", [](Arguments a) { return std::ranges::min(SomeItems(a[0]), {}, &Datum::number); }},
    {"list.MinItems", "li", HasAtLeast, Builtin::kValidator},
    {"list.Product", "N", [](Arguments a) { return Fold(a[0], Op::kMultiply, 1); }},
    {"list.Range", "nnn", Range},
    {"list.Repeat", "li", [](Arguments a) { return Repeated(a[0], SmallInt(a[1])); }},
    {"list.Slice", "lii", [](Arguments a) { return Slice(a[0], SmallInt(a[1]), SmallInt(a[2])); }},
    {"list.SortStrings", "S", SortStrings},
    {"list.Sum", "N", [](Arguments a) { return Fold(a[0], Op::kAdd, 0); }},
    {"list.Take", "li", [](Arguments a) { return Slice(a[0], 0, CutPoint(a)); }},
    {"list.UniqueItems", "l", HasUniqueItems, Builtin::kValidator},

    {"struct.MaxFields", "oi", HasAtMost, Builtin::kValidator},
    {"struct.MinFields", "oi", HasAtLeast, Builtin::kValidator},
};

}  // namespace

std::span<const Builtin> CollectionBuiltins() { return kBuiltins; }

const Builtin* FindOrderedBuiltin(std::string_view name, std::string_view comparator) {
  const auto found = std::ranges::find_if(kOrderedBuiltins, [&](const Builtin& builtin) {
    return builtin.name == name && builtin.fixed_argument == comparator;
  });
  // The pointer leads into a static table, so the caller need not free it.
  return found == std::end(kOrderedBuiltins) ? nullptr : &*found;
}

}  // namespace quarx::cue
