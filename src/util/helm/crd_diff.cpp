/*
 * Compares two maps of schema properties and prints the differences as a table. The old side is
 * walked level by level from a queue, and each level is matched by its path with one noted from
 * the new side. Matching takes the new level off the list of unvisited ones, so what remains there
 * at the end was added. A subtree that exists on one side only gives one row at its top, not one
 * for each property in it.
 */
#include "src/util/helm/crd_diff.h"

#include <deque>
#include <set>

#include "lib/base/error.h"
#include "lib/data/json.h"
#include "src/printer/printer.h"

namespace quarx::util::helm {
namespace {

using PathSet = std::set<std::string>;

std::string Below(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
}

// Leaves are compared without this key, so that a reworded description is no difference.
Object WithoutDescription(const Value& schema) {
  Object copy = data::GetObject(schema);
  copy.erase("description");
  return copy;
}

std::string GetApiInfo(const Object& schema) {
  try {
    return data::ToJson(schema);
  } catch (const Error&) {
    // YAML has numbers that JSON has not.
    Strings pairs;
    // Sorted, so that the order of the keys alone makes no difference between the two texts.
    for (const auto* entry : data::SortedEntries(schema)) {
      pairs.push_back(
          fmt::format(R"("{}":"{}")", std::string_view(entry->key()), data::FormatValue(entry->value())));
    }
    return fmt::format("{{{}}}", Join(pairs, ","));
  }
}

// The properties that stand at a path.
struct Level {
  std::string path;
  const Object* properties = nullptr;
};

// Notes what a property's schema requires, and gives the level below it; a leaf has none.
std::optional<Level> Descend(const std::string& path, const Value& schema, PathSet& required) {
  // Requirements are kept as full paths, one level ahead of the walk: a schema lists which of its
  // children are required, and they are looked up when those children are compared.
  const auto note_required = [&](const std::string& holder, const Value& of) {
    for (const std::string& name : data::GetStrings(of, {"required"})) required.insert(Below(holder, name));
  };
  note_required(path, schema);
  const std::string type = data::GetString(schema, {"type"});
  if (type == "object") return Level{path, &data::GetObject(schema, {"properties"})};
  if (type != "array") return std::nullopt;
  // For an array "ports" whose items require "name", this notes "ports.items.name", and the level
  // returned stands at "ports.items".
  note_required(Below(path, "items"), data::Get(schema, {"items"}));
  return Level{Below(path, "items"), &data::GetObject(schema, {"items", "properties"})};
}

// Walks the old schema breadth-first. Whatever of the new one it never comes to has been added.
class SchemaComparison {
 public:
  explicit SchemaComparison(term::Table& table) : table_(table) {}

  void Run(const Object& before, const Object& after) {
    unvisited_[""] = &after;
    // Visit holds a reference to the front while Compare appends to the queue. A deque keeps such
    // references valid when it grows at the end; a vector would not. The front is popped only
    // after its visit.
    for (queue_ = {{"", &before}}; !queue_.empty(); queue_.pop_front()) Visit(queue_.front());
    for (const auto& [path, properties] : unvisited_) {
      table_.AddRow({path, new_required_.contains(path), term::Cell::Verbatim(printer::BoldGreen("Added"))});
    }
  }

 private:
  void Visit(const Level& old_level) {
    const auto counterpart = unvisited_.extract(old_level.path);
    // The property is gone, or has changed its shape: an object "x" that became an array now
    // stands at "x.items", so "x" is listed as removed and "x.items" as added.
    if (counterpart.empty()) {
      table_.AddRow({old_level.path, old_required_.contains(old_level.path),
                     term::Cell::Verbatim(printer::BoldRed("Removed"))});
      return;
    }
    const Object& new_properties = *counterpart.mapped();
    // The new side is noted before the old one is compared, because Compare erases the leaves it
    // has dealt with. In the reverse order they would stay behind and be listed as added.
    for (const auto& [name, schema] : new_properties) {
      const std::string path = Below(old_level.path, name);
      // A leaf is noted too, under its own path and with no properties, so that a new one is found
      // at the end.
      const Level level = Descend(path, schema, new_required_).value_or(Level{path, &no_properties_});
      unvisited_[level.path] = level.properties;
    }
    for (const auto& [name, schema] : *old_level.properties) {
      const Value* new_schema = new_properties.if_contains(name);
      Compare(Below(old_level.path, name), schema, new_schema != nullptr ? *new_schema : no_schema_);
    }
  }

  void Compare(const std::string& path, const Value& before, const Value& after) {
    const bool was_required = old_required_.contains(path);
    const bool is_required = new_required_.contains(path);
    // A row of its own, besides the one that a change in the leaf's schema may give.
    if (was_required != is_required) {
      table_.AddRow({path, fmt::format("{} -> {}", was_required, is_required),
                     term::Cell::Verbatim(printer::BoldYellow("Modified"))});
    }
    if (std::optional<Level> level = Descend(path, before, old_required_)) {
      queue_.push_back(std::move(*level));
    } else {
      CompareLeaves(path, WithoutDescription(before), WithoutDescription(after));
      unvisited_.erase(path);
    }
  }

  void CompareLeaves(const std::string& path, const Object& before, const Object& after) {
    const std::string old_info = GetApiInfo(before);
    const std::string new_info = GetApiInfo(after);
    if (old_info == new_info) return;
    // Both cannot be empty here, since their texts would have been equal.
    if (before.empty()) {
      table_.AddRow(
          {path, new_required_.contains(path), term::Cell::Verbatim(printer::BoldGreen("Added")), new_info});
    } else if (after.empty()) {
      table_.AddRow(
          {path, old_required_.contains(path), term::Cell::Verbatim(printer::BoldRed("Removed")), old_info});
    } else {
      table_.AddRow({path, old_required_.contains(path),
                     term::Cell::Verbatim(printer::BoldYellow("Modified")), old_info + " -> " + new_info});
    }
  }

  term::Table& table_;
  const Object no_properties_;
  const Value no_schema_;
  std::deque<Level> queue_;
  // The levels and leaves of the new schema that are still unmatched, by path. The pointers lead
  // into the caller's objects or to `no_properties_`, so the caller's must outlive the run.
  Map<const Object*> unvisited_;
  PathSet old_required_;
  PathSet new_required_;
};

}  // namespace

void OutputCrdDiff(const Object& before, const Object& after, std::string_view name, std::ostream& out) {
  out << term::StyledCellText(term::kBoldYellow, name) << '\n';
  printer::TablePrinter table(out, {"API", "IS-REQUIRED", "MODE", "DETAILS"});
  table.SortBy({3, 1});
  SchemaComparison(table).Run(before, after);
  // With no differences, the name printed above is the whole output.
  if (table.row_count() == 0) return;
  table.Print();
  out << '\n';
}

}  // namespace quarx::util::helm
