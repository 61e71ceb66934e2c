/*
 * Applies changes to a JSON document in two forms, and computes the merge form from two documents.
 * The merge functions recurse through objects and treat null in a patch as a removal. A list of
 * operations instead runs in order through one Patcher that edits the target in place, so a later
 * operation sees the result of the earlier ones. When one fails, an Error leaves instead of a
 * half-changed document.
 */
#include "lib/data/patch.h"

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/extent.h"
#include "lib/data/json_pointer.h"

namespace quarx::data {
namespace {

// Callers can rely on valid steps; an empty list of them stands for the whole document.
Strings StepsOf(const Value& operation, std::string_view key) {
  const Value& pointer = Get(operation, {key});
  const auto steps = pointer.is_string() ? SplitPointer(pointer.get_string()) : std::nullopt;
  if (!steps) throw Error("{} is not a JSON pointer", Quote(key));
  return *steps;
}

const Value& OperandOf(const Value& operation) {
  const Value* value = Find(operation, {"value"});
  if (value == nullptr) throw Error("\"value\" is missing");
  return *value;
}

class Patcher {
 public:
  explicit Patcher(Value& document) : document_(document) {}

  void Apply(const Value& operation) {
    const std::string op = GetString(operation, {"op"});
    const Strings path = StepsOf(operation, "path");
    if (op == "add") {
      Add(path, OperandOf(operation));
    } else if (op == "remove") {
      Take(path);
    } else if (op == "replace") {
      CheckDepth(path, OperandOf(operation));
      At(path) = OperandOf(operation);
    } else if (op == "move") {
      // Take finishes before Add resolves its path, so the index counts without the moved item:
      // moving /0 to /2 in [a,b,c] gives [b,c,a].
      Add(path, Take(StepsOf(operation, "from")));
    } else if (op == "copy") {
      Add(path, Copy(StepsOf(operation, "from")));
    } else if (op == "test") {
      if (!Equal(At(path), OperandOf(operation))) throw Error("test failed");
    } else {
      throw Error("unknown operation");
    }
  }

 private:
  static void CheckDepth(const Strings& path, const Value& value) {
    // Steps to the place plus the height of what goes there: two steps and a height of 3 make 5.
    if (path.size() + Measure(value).height > kMaxDepth) throw Error("the result is nested too deeply");
  }

  Value& At(std::span<const std::string> path) {
    Value* value = FollowPointer(document_, path);
    if (value == nullptr) throw Error("doc is missing path: /{}", Join(path, "/"));
    return *value;
  }

  // The path must not be empty, or size() - 1 wraps around; Add and Take handle that case first.
  Value& HolderOf(const Strings& path) { return At(std::span(path).first(path.size() - 1)); }

  void Add(const Strings& path, Value value) {
    CheckDepth(path, value);
    if (path.empty()) {
      document_ = std::move(value);
    } else if (Value& holder = HolderOf(path); holder.is_object()) {
      holder.get_object()[path.back()] = std::move(value);
    } else if (Array* items = holder.if_array()) {
      // Text that is no index becomes SIZE_MAX, which the next check refuses. The size itself is
      // allowed: with 3 items, 3 appends and 4 throws.
      const size_t index = path.back() == "-" ? items->size() : ParseUint(path.back()).value_or(SIZE_MAX);
      if (index > items->size()) throw Error("invalid index {}", path.back());
      items->insert(items->begin() + index, std::move(value));
    } else {
      throw Error("cannot add to a value of type {}", TypeName(holder));
    }
  }

  Value Take(const Strings& path) {
    if (path.empty()) throw Error("cannot remove the whole document");
    Value& place = At(path);
    // Moved out before the erase, which would destroy it. Nothing is resized in between, so
    // `place` still points at the item.
    Value taken = std::exchange(place, nullptr);
    if (Value& holder = HolderOf(path); holder.is_array()) {
      holder.get_array().erase(&place);
    } else {
      Remove(holder, {path.back()});
    }
    return taken;
  }

  Value Copy(const Strings& path) {
    const Value& source = At(path);
    // The sum runs over the whole patch, because copying a document into itself repeatedly can
    // double it each time.
    copied_ += Measure(source).weight;
    if (copied_ > kCopyBudget) throw Error("the patch copies too much");
    return source;
  }

  Value& document_;
  size_t copied_ = 0;
};

}  // namespace

Value ApplyMergePatch(Value target, const Value& patch) {
  if (!patch.is_object()) return patch;
  Object& object = target.is_object() ? target.get_object() : target.emplace_object();
  for (const auto& [key, change] : patch.get_object()) {
    if (change.is_null()) {
      object.stable_erase(key);
    } else {
      Value& member = object[key];
      // A new member starts as null and still goes through the merge, so nulls inside the change
      // are dropped: {"a":{"b":null}} on {} gives {"a":{}}.
      member = ApplyMergePatch(std::move(member), change);
    }
  }
  return target;
}

Value CreateMergePatch(const Value& before, const Value& after) {
  if (!before.is_object() || !after.is_object()) return after;
  Object patch;
  for (const auto& [key, value] : after.get_object()) {
    const Value* old = before.get_object().if_contains(key);
    if (old == nullptr) {
      patch[key] = value;
    } else if (!Equal(*old, value)) {
      // Two objects give a nested patch with just their differences; for anything else this is the
      // whole new value.
      patch[key] = CreateMergePatch(*old, value);
    }
  }
  for (const auto& [key, value] : before.get_object()) {
    if (!after.get_object().contains(key)) patch[key] = nullptr;
  }
  return patch;
}

Value ApplyJsonPatch(Value target, const Value& operations) {
  if (!operations.is_array()) throw Error("a JSON patch must be a list of operations");
  Patcher patcher(target);
  for (const Value& operation : operations.get_array()) {
    try {
      patcher.Apply(operation);
    } catch (const Error& error) {
      throw error.Wrap("{} operation does not apply", GetString(operation, {"op"}));
    }
  }
  return target;
}

}  // namespace quarx::data
