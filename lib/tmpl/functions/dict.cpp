// Maps. `set`, `unset` and the merges change their first argument, under all its names.
#include <unordered_map>

#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

using DictParam = const DictArg&;

// Whose value stays when both maps have a key.
enum class Winner { kTarget, kSource };

// Makes every change to a map. Storing a container can close a cycle, which counted references would never
// free, so the maps that were given one are emptied when the function table goes.
class Mutator {
 public:
  Mutator() = default;
  // The destructor empties the watched maps, so a copy that went early would empty maps still in
  // use.
  Mutator(const Mutator&) = delete;
  Mutator& operator=(const Mutator&) = delete;

  // `set $d "self" $d` makes a map that owns itself; emptying it drops that reference. The locked
  // pointer keeps the map alive while its contents are destroyed. A map that something else still
  // holds is emptied as well, so a result that is needed later must not rely on it.
  ~Mutator() {
    for (const auto& [address, watched] : watched_) {
      if (const auto dict = watched.lock()) *dict = Dict();
    }
  }

  void Set(Any target, std::string_view key, Any value) {
    // A map with a fixed element type takes only values whose type name equals that of its zero
    // element.
    if (target.type().elements != Elements::kAny && value.TypeName() != ZeroElement(target).TypeName()) {
      throw Error("value of type {} is not assignable to an element of {}", value.TypeName(),
                  target.TypeName());
    }
    const auto dict = target.SharedDict();
    // Comes before the store, so that if watching throws, no unwatched cycle is left behind. A
    // value that is no container cannot close one.
    if (value.is_container()) Watch(dict);
    dict->Set(key, value);
  }

  // Sources are merged in order. For {a: 1}, {a: 2, b: 3} and {b: 4}, a winning target gives {a:
  // 1, b: 3}, and winning sources give {a: 2, b: 4}. One budget covers all the sources.
  Datum MergeAll(Datum target, std::span<const Datum> sources, Winner winner) {
    WalkBudget budget;
    for (Any source : sources) {
      // A nil target has no map to change, so it gets a new one here. The caller's datum stays
      // nil, which is why the result must be used.
      if (target.is_nil_container() && !source.is_nil_container()) target = Dict();
      Merge(target, source, winner, budget);
    }
    return target;
  }

 private:
  void Watch(const std::shared_ptr<Dict>& dict) {
    // Entries of freed maps are swept out only when the table reaches the threshold. With 256
    // entries of which 100 have expired, 156 stay and the next sweep comes at 412, so the cost of
    // sweeping is spread over many insertions.
    if (watched_.size() >= next_sweep_) {
      std::erase_if(watched_, [](const auto& entry) { return entry.second.expired(); });
      next_sweep_ += watched_.size();
    }
    // Assigns rather than inserts: a new map may lie at the address of a freed one, whose expired
    // entry must be replaced.
    watched_[dict.get()] = dict;
  }

  // Maps merge at every depth, and what is taken over is shared with the source. When the target wins, its
  // empty values (false, 0, "", nil) still give way, and a nil of the source is ignored.
  void Merge(Any target, Any source, Winner winner, WalkBudget& budget) {
    // A map merged into itself has nothing to take over.
    if (&target.dict() == &source.dict()) return;
    // Maps can contain themselves, so the recursion needs a bound. The guard must live until this
    // call returns.
    const Nesting nesting = budget.Enter();
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the source may be inside the target.
    for (const Dict snapshot = source.dict(); const auto& [key, offered] : snapshot) {
      const Datum* found = target.dict().Find(key);
      // A copy, because the merge below may change the target and leave `found` dangling.
      const Datum present = found != nullptr ? *found : Datum();
      const bool both_maps =
          present.is(Kind::kDict) && !present.is_nil_container() && offered.is(Kind::kDict);
      if (both_maps) Merge(present, offered, winner, budget);
      // Tested after the nested merge, which has filled the target's own map in place, so that map
      // stays unless it is still empty. When the target wins, 0 gives way to 5 but not to nil;
      // when the source wins, nil replaces it too.
      const bool replaces = winner == Winner::kSource ? !(both_maps && present.IsTrue())
                                                      : !present.IsTrue() && !offered.is_nothing();
      if (replaces) Set(target, key, offered);
    }
  }

  // Weak, so that watching does not keep a map alive. The address serves only as a key and is not
  // dereferenced.
  std::unordered_map<const Dict*, std::weak_ptr<Dict>> watched_;
  size_t next_sweep_ = 256;
};

// A last key without a value gets the empty text: `dict "a" 1 "b"` makes {a: 1, b: ""}.
Dict MakeDict(Rest<> pairs) {
  std::vector<Dict::Entry> entries;
  entries.reserve((pairs.size() + 1) / 2);
  for (size_t i = 0; i < pairs.size(); i += 2) {
    entries.emplace_back(ToText(pairs[i]), i + 1 < pairs.size() ? pairs[i + 1] : "");
  }
  return Dict(std::move(entries));
}

// A missing key gives the empty text, not nil; `hasKey` tells it from a stored one.
Datum Get(DictParam dict, Text key) {
  const Datum* value = dict.dict().Find(key);
  return value != nullptr ? *value : "";
}

Datum Unset(DictParam dict, Text key) {
  if (!dict.is_nil_container()) dict.SharedDict()->Remove(key);
  return dict;
}

// Maps without the key are skipped, so positions in the result need not match those of the
// arguments.
List Pluck(Text key, Rest<DictParam> dicts) {
  List values;
  for (Any dict : dicts) {
    if (const Datum* value = dict.dict().Find(key)) values.push_back(*value);
  }
  return values;
}

// A key that several maps have is listed once for each of them.
Strings AllKeys(Rest<DictParam> dicts) {
  Strings keys;
  for (Any dict : dicts) {
    for (const auto& [key, value] : dict.dict()) keys.push_back(key);
  }
  return keys;
}

List Values(DictParam dict) {
  List values;
  for (const auto& [key, value] : dict.dict()) values.push_back(value);
  return values;
}

// Writes to the new map directly, without the Mutator: nothing else refers to it yet, so no cycle
// can arise.
Dict Pick(DictParam dict, Rest<Text> keys) {
  Dict picked;
  for (Any key : keys) {
    if (const Datum* value = dict.dict().Find(key.text())) picked.Set(key.text(), *value);
  }
  return picked;
}

Dict Omit(DictParam dict, Rest<Text> keys) {
  Dict rest = dict.dict();
  for (Any key : keys) rest.Remove(key.text());
  return rest;
}

// Compares the exact type name, so a map with another element type is refused too.
void RequireType(Any datum, std::string_view type) {
  if (datum.TypeName() == type) return;
  throw Error("interface conversion: interface {{}} is {}, not {}",
              datum.is_nothing() ? "nil" : datum.TypeName(), type);
}

// dig KEY... FALLBACK MAP
Datum Dig(Rest<> arguments) {
  if (arguments.size() < 3) throw Error("dig needs at least three arguments");
  const Datum* current = &arguments.back();
  // The type is checked before each step down, so the value found last may be of any type. With
  // the keys "a" "b" and the fallback "x", {a: {b: 1}} gives 1, {a: {}} gives "x", and {a: 5}
  // throws.
  for (Any key : arguments.first(arguments.size() - 2)) {
    RequireType(*current, kAnyDict.name);
    RequireType(key, "string");
    current = current->dict().Find(key.text());
    if (current == nullptr) return arguments[arguments.size() - 2];
  }
  return *current;
}

}  // namespace

void AddDictFunctions(Functions& functions) {
  functions.Add("dict", MakeDict);
  functions.Add("get", Get);
  functions.Add("hasKey", [](DictParam dict, Text key) { return dict.dict().Find(key) != nullptr; });
  functions.Add("dig", Dig);
  functions.Add("pluck", Pluck);
  functions.Add("keys", AllKeys);
  functions.Add("values", Values);
  functions.Add("pick", Pick);
  functions.Add("omit", Omit);
  functions.Add("unset", Unset);

  // Owned jointly by the functions below, so the watched maps are emptied when the last of these
  // goes.
  const auto mutator = std::make_shared<Mutator>();
  functions.Add("set", [mutator](DictParam dict, Text key, Any value) -> Datum {
    mutator->Set(dict, key, value);
    return dict;
  });
  const auto merge = [&](Winner winner) {
    // Holds the mutator by value, since this function outlives the scope that `merge` refers to.
    return [mutator, winner](DictParam target, Rest<DictParam> sources) {
      return mutator->MergeAll(target, sources, winner);
    };
  };
  functions.AddAs({"merge", "mustMerge"}, merge(Winner::kTarget));
  functions.AddAs({"mergeOverwrite", "mustMergeOverwrite"}, merge(Winner::kSource));
}

}  // namespace quarx::tmpl
