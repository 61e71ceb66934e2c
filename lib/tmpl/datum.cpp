/*
 * Implements the value that templates compute with: a small tagged Datum whose texts, lists, maps
 * and structs sit behind a shared pointer. The constructors for texts, lists and maps check the
 * limits and spend the work budget before they allocate. The pointer is untyped, so accessors cast
 * by kind_ and, for []byte, by type_; both must match what was stored. Dict keeps its entries
 * sorted and unique, on which the binary search behind Find, Set and Remove depends.
 */
#include "lib/tmpl/datum.h"

#include <algorithm>
#include <optional>

#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

// What a kBytes datum points to instead of a List. items is unset until list() first asks for it,
// and is then kept.
struct ByteList {
  std::string bytes;
  std::optional<List> items;
};

// A loop can nest lists and maps deeper than the stack allows for destroying them. Beyond some depth, their
// contents therefore wait for the outermost destruction to finish.
template <class Container>
void Dismantle(Container& container) {
  constexpr size_t kMaxRecursion = 100;
  thread_local size_t depth = 0;
  thread_local std::vector<Container> postponed;
  // At this depth the contents are moved aside, so the holder being destroyed has nothing left to
  // recurse into.
  if (depth >= kMaxRecursion) {
    postponed.push_back(std::move(container));
    return;
  }
  ++depth;
  container = Container();
  // Only the outermost call, at depth 1, works off the postponed containers. Each is moved out of
  // the vector before it is destroyed, because its destruction can postpone more and so change the
  // vector.
  while (depth == 1 && !postponed.empty()) {
    const Container next = std::move(postponed.back());
    postponed.pop_back();
  }
  --depth;
}

template <class Container>
std::shared_ptr<void> Share(Container container) {
  struct Holder {
    explicit Holder(Container&& moved) : held(std::move(moved)) {}
    ~Holder() { Dismantle(held); }
    Container held;
  };
  CheckItemCount(container.size());
  WorkBudget::Spend(sizeof(Holder) + container.size() * sizeof(*container.begin()));
  auto holder = std::make_shared<Holder>(std::move(container));
  // The pointer shows the container but owns the holder: list() and dict() can cast it directly,
  // and the last owner still runs Dismantle.
  return {holder, &holder->held};
}

}  // namespace

Datum::Datum(std::string text) : kind_(Kind::kText) {
  CheckTextSize(text.size());
  WorkBudget::Spend(sizeof(std::string) + text.size());
  shared_ = std::make_shared<std::string>(std::move(text));
}

Datum::Datum(List items, const Type& type) : Datum(Kind::kList, type, Share(std::move(items))) {}
Datum::Datum(const Strings& texts) : Datum(List(texts.begin(), texts.end()), kTextList) {}
Datum::Datum(Dict entries, const Type& type) : Datum(Kind::kDict, type, Share(std::move(entries))) {}
Datum::Datum(Struct members, const Type& type)
    : Datum(Kind::kStruct, type, std::make_shared<Struct>(std::move(members))) {}

Datum Datum::Bytes(std::string bytes) {
  return {Kind::kList, kBytes, std::make_shared<ByteList>(ByteList{std::move(bytes), std::nullopt})};
}

const std::string& Datum::bytes() const { return static_cast<const ByteList*>(shared_.get())->bytes; }

const List& Datum::list() const {
  static const List kEmpty;
  if (!shared_) return kEmpty;
  if (type_ != &kBytes) return *static_cast<const List*>(shared_.get());
  auto& [bytes, items] = *static_cast<ByteList*>(shared_.get());
  if (!items) {
    // Each byte grows into a whole Datum, so the count is checked first; a throw here leaves items
    // unset.
    CheckItemCount(bytes.size());
    items.emplace();
    for (const unsigned char byte : bytes) items->emplace_back(int64_t{byte}, IntType::kUint8);
  }
  return *items;
}

const Dict& Datum::dict() const {
  static const Dict kEmpty;
  return shared_ ? *static_cast<const Dict*>(shared_.get()) : kEmpty;
}

std::shared_ptr<Dict> Datum::SharedDict() const {
  if (!shared_) throw Error("assignment to entry in nil map");
  return std::static_pointer_cast<Dict>(shared_);
}

size_t Datum::Size() const {
  if (is(Kind::kText)) return text().size();
  if (is(Kind::kDict)) return dict().size();
  return has_type(kBytes) ? bytes().size() : list().size();
}

bool Datum::IsTrue() const {
  switch (kind_) {
    case Kind::kMissing:
    case Kind::kNil: return false;
    case Kind::kBool:
    case Kind::kInt: return integer_ != 0;
    case Kind::kFloat: return real_ != 0;
    case Kind::kStruct: return true;
    default: return Size() > 0;
  }
}

std::string_view Datum::TypeName() const {
  static constexpr std::string_view kIntNames[] = {"int", "int64", "uint8", "uint64"};
  switch (kind_) {
    case Kind::kMissing:
    case Kind::kNil: return "<nil>";
    case Kind::kBool: return "bool";
    case Kind::kInt: return kIntNames[static_cast<size_t>(int_type_)];
    case Kind::kFloat: return "float64";
    case Kind::kText: return "string";
    default: return type_->name;
  }
}

std::string_view Datum::KindName() const {
  switch (kind_) {
    case Kind::kMissing:
    case Kind::kNil: return "invalid";
    case Kind::kList: return "slice";
    case Kind::kDict: return "map";
    case Kind::kStruct: return type_->name.starts_with('*') ? "ptr" : "struct";
    default: return TypeName();
  }
}

Dict::Dict(std::vector<Entry> entries) : entries_(std::move(entries)) {
  // Looks for a key that is not greater than the one before it. If there is none, the entries are
  // sorted and unique already and stay as they are.
  if (std::ranges::adjacent_find(entries_, std::greater_equal<>(), &Entry::first) == entries_.end()) return;
  std::ranges::stable_sort(entries_, {}, &Entry::first);
  // The stable sort leaves repeated keys in their given order, and unique run backwards keeps the
  // last: b=1, a=2, b=3 sorts to a=2, b=1, b=3 and ends as a=2, b=3. The kept entries gather at
  // the back, so the front is erased.
  const auto first_kept = std::unique(entries_.rbegin(), entries_.rend(),
                                      [](const Entry& a, const Entry& b) { return a.first == b.first; });
  entries_.erase(entries_.begin(), first_kept.base());
}

size_t Dict::LowerBound(std::string_view key) const {
  const auto before = [](const Entry& entry, std::string_view wanted) { return entry.first < wanted; };
  return std::lower_bound(entries_.begin(), entries_.end(), key, before) - entries_.begin();
}

const Datum* Dict::Find(std::string_view key) const {
  const size_t index = LowerBound(key);
  return index < entries_.size() && entries_[index].first == key ? &entries_[index].second : nullptr;
}

void Dict::Set(std::string_view key, Datum value) {
  const auto place = entries_.begin() + static_cast<ptrdiff_t>(LowerBound(key));
  if (place != entries_.end() && place->first == key) {
    place->second = std::move(value);
    return;
  }
  // Only a new key counts against the limit. Inserting it moves entries, so pointers from an
  // earlier Find no longer hold.
  CheckItemCount(entries_.size() + 1);
  entries_.emplace(place, key, std::move(value));
}

void Dict::Remove(std::string_view key) {
  const auto place = entries_.begin() + static_cast<ptrdiff_t>(LowerBound(key));
  if (place != entries_.end() && place->first == key) entries_.erase(place);
}

const Datum* Struct::Find(std::string_view name) const {
  const Field* field = FindByName(fields, name);
  return field != nullptr ? &field->value : nullptr;
}

Datum ZeroElement(const Datum& dict) {
  switch (dict.type().elements) {
    case Elements::kTexts: return "";
    case Elements::kBytes: return Datum::Bytes("");
    // This is kNil, not kMissing, so asking the result for a field is an error.
    default: return nullptr;
  }
}

}  // namespace quarx::tmpl
