// Lists. No function changes one: each gives a new list.
#include <algorithm>

#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

constexpr Type kListOfLists{"[][]interface {}"};

// `action` completes the complaint "Cannot ... type string".
const List& Items(Any list, std::string_view action) {
  // The result is a reference, not a copy. Functions that change the items, such as Append and
  // Compact, first assign it to a List of their own, and that copy is what leaves the caller's
  // list intact.
  if (list.is_nothing()) throw Error("runtime error: invalid memory address or nil pointer dereference");
  if (!list.is(Kind::kList)) throw Error("Cannot {} type {}", action, list.KindName());
  return list.list();
}

List ToList(std::span<const Datum> items) { return {items.begin(), items.end()}; }

// Compares with DeepEqual one item after another, so Unique and Without take time in proportion to
// the product of the two lengths.
bool Holds(std::span<const Datum> items, Any wanted) {
  return std::ranges::any_of(items, [&](Any item) { return DeepEqual(item, wanted); });
}

List Append(Any list, Any item) {
  List items = Items(list, "push on");
  items.push_back(item);
  return items;
}

List Prepend(Any list, Any item) {
  List items = Items(list, "prepend on");
  items.insert(items.begin(), item);
  return items;
}

Datum Concat(Rest<> lists) {
  List all;
  for (Any list : lists) {
    const List& items = Items(list, "concat");
    // Checked before the insertion, so a result that is too long fails before it takes up memory.
    CheckItemCount(all.size() + items.size());
    all.insert(all.end(), items.begin(), items.end());
  }
  // With no lists, or only empty ones, the result is the nil list rather than an empty one.
  return all.empty() ? Datum::NilList() : Datum(std::move(all));
}

// Items has checked the datum before list() is reached. An empty list gives nullptr, not an error.
Datum First(Any list) { return Items(list, "find first on").empty() ? nullptr : list.list().front(); }
Datum Last(Any list) { return Items(list, "find last on").empty() ? nullptr : list.list().back(); }

Datum AllButFirst(Any list) {
  const std::span items = Items(list, "find rest on");
  // An empty list gives the nil list, but a list of one item gives a list that is merely empty.
  // AllButLast does the same, and there the check also keeps `size() - 1` from wrapping around.
  return items.empty() ? Datum::NilList() : ToList(items.subspan(1));
}

Datum AllButLast(Any list) {
  const std::span items = Items(list, "find initial on");
  return items.empty() ? Datum::NilList() : ToList(items.first(items.size() - 1));
}

List Reverse(Any list) {
  const List& items = Items(list, "find reverse on");
  return {items.rbegin(), items.rend()};
}

List Unique(Any list) {
  List kept;
  for (Any item : Items(list, "find uniq on")) {
    // The first of several equal items stays in its place: 3, 1, 3 becomes 3, 1.
    if (!Holds(kept, item)) kept.push_back(item);
  }
  return kept;
}

List Without(Any list, Rest<> unwanted) {
  List items = Items(list, "find without on");
  std::erase_if(items, [&](Any item) { return Holds(unwanted, item); });
  return items;
}

List Compact(Any list) {
  List items = Items(list, "compact on");
  std::erase_if(items, [](Any item) { return !item.IsTrue(); });
  return items;
}

Datum Slice(Any list, Rest<> bounds) {
  // Nothing is let through here so that Items reports it with its own message.
  if (!list.is_nothing() && !list.is(Kind::kList)) {
    throw Error("list should be type of slice or array but {}", list.KindName());
  }
  const std::span items = Items(list, "slice");
  // This comes before the bounds are read, so bounds that would otherwise be out of range do no
  // harm on an empty list.
  if (items.empty()) return nullptr;
  const int64_t from = bounds.empty() ? 0 : ToInt(bounds[0]);
  const int64_t to = bounds.size() < 2 ? std::ssize(items) : ToInt(bounds[1]);
  // `to` needs no check of its own against 0, because it may not be below `from`. Of five items,
  // bounds 1 and 3 give the second and the third.
  if (from < 0 || from > to || to > std::ssize(items)) {
    throw Error("reflect.Value.Slice: slice index out of bounds");
  }
  if (list.has_type(kBytes)) return Datum::Bytes(list.bytes().substr(from, to - from));
  // Keeps the type of the input, which the lists made by `rest` and `initial` do not carry over.
  return {ToList(items.subspan(from, to - from)), list.type()};
}

// Helm counts floor((n - 1) / size) + 1 chunks of n items, and gives the last n mod size items. So a size
// below 0 makes no chunks of 2 to 1 - size items, and one chunk of a single item when it is below -1; for any
// other length it fails, as a size of 0 always does.
Datum Chunk(int64_t size, Any list) {
  std::span items = Items(list, "chunk");
  if (size < 0) {
    // This is 1 - size, worked out unsigned because negating the smallest int64_t would overflow.
    // For size -3 it is 4, so lists of 2 to 4 items give no chunks.
    const uint64_t most = 0 - static_cast<uint64_t>(size) + 1;
    if (items.size() >= 2 && items.size() <= most) return {List(), kListOfLists};
    // With size set to 1, the loop below makes the single chunk. Size -1 is left alone and fails
    // in the next check.
    if (items.size() == 1 && size < -1) size = 1;
  }
  if (size <= 0) throw Error("cannot cut a list of {} into chunks of size {}", items.size(), size);
  List chunks;
  while (!items.empty()) {
    // The last chunk takes what is left: 7 items in chunks of 3 give 3, 3 and 1. The size is
    // positive by now, so its conversion to size_t keeps its value.
    const size_t taken = std::min<size_t>(size, items.size());
    chunks.emplace_back(ToList(items.first(taken)));
    items = items.subspan(taken);
  }
  return {std::move(chunks), kListOfLists};
}

Strings SortAlpha(Any list) {
  // Anything but a list is sorted as a list of its one text. The order is that of texts, not
  // numbers, so 10 comes before 9.
  Strings texts = list.is(Kind::kList) ? ToTexts(list) : Strings{ToText(list)};
  std::ranges::sort(texts);
  return texts;
}

}  // namespace

void AddListFunctions(Functions& functions) {
  functions.AddAs({"list", "tuple"}, [](Rest<> items) { return ToList(items); });
  functions.AddAs({"append", "mustAppend", "push", "mustPush"}, Append);
  functions.AddAs({"prepend", "mustPrepend"}, Prepend);
  functions.Add("concat", Concat);
  functions.AddAs({"first", "mustFirst"}, First);
  functions.AddAs({"last", "mustLast"}, Last);
  functions.AddAs({"rest", "mustRest"}, AllButFirst);
  functions.AddAs({"initial", "mustInitial"}, AllButLast);
  functions.AddAs({"reverse", "mustReverse"}, Reverse);
  functions.AddAs({"uniq", "mustUniq"}, Unique);
  functions.AddAs({"without", "mustWithout"}, Without);
  functions.AddAs({"compact", "mustCompact"}, Compact);
  functions.AddAs({"has", "mustHas"}, [](Any item, Any list) {
    // A missing list holds nothing, so this gives false where the other list functions would
    // throw.
    return !list.is_nothing() && Holds(Items(list, "find has on"), item);
  });
  functions.AddAs({"slice", "mustSlice"}, Slice);
  functions.AddAs({"chunk", "mustChunk"}, Chunk);
  functions.Add("sortAlpha", SortAlpha);
}

}  // namespace quarx::tmpl
