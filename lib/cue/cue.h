// An evaluator for the CUE language.
//
//   cue::Compile(text).Fill({"options"}, options).Lookup({"content"}).Export()
//
// Evaluation is lazy: a conflict shows when a node is validated or exported. Every failure is an Error with
// one problem a line, as in "mysqld.max_connections: invalid value 0 (out of bound >=1) (line 3:25)".
// Depth and work are bounded: once a text proves too costly, whatever evaluates it throws.
// Nodes that come from one Compile share their state and must stay on one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cue/kind.h"
#include "lib/data/value.h"

namespace quarx::cue {

class Context;
struct Vertex;
struct Field;

// The outermost operation of the expression that declares a node. A node declared twice is kAnd; a
// literal, a type and a plain reference are kNone.
enum class Operator { kNone, kSelector, kIndex, kCall, kAnd, kOr, kOther };

// @name(body), written after the value of a field.
struct Attribute {
  std::string name;
  std::string body;
};

enum class Check {
  // The regular fields hold no conflict. They need not be concrete.
  kConsistent,
  // They are concrete too, and no required field is missing.
  kConcrete,
  // As kConsistent, for definitions and hidden fields as well.
  kEverything,
};

// A place in an evaluated text. Copies are cheap, and keep the text alive.
class Node {
 public:
  // Labels are written as in CUE, without quotes: "spec", "#Definition". Optional fields are not found.
  std::optional<Node> Find(const data::Path& path) const;
  // As Find, but throws when there is no such field.
  Node Lookup(const data::Path& path) const;

  // This node unified with `value` at `path`; the empty path is the node itself. The node is not changed.
  // A JSON number held as a double is a float even when it has no fraction.
  [[nodiscard]] Node Fill(const data::Path& path, const Value& value) const;

  // Throws an error that lists every problem.
  void Validate(Check check = Check::kConsistent) const;

  // The regular fields, with defaults chosen. Throws unless all is concrete. An integer beyond 64 bits
  // becomes a double.
  Value Export() const;
  // The same as JSON on one line, in which every number is exact.
  std::string ExportText() const;

  // The kinds that the node can still take; none when it is in error.
  Kinds kinds() const;
  Operator top_operator() const;
  std::vector<Attribute> attributes() const;

  // The fields of a struct in the order of their declaration, optional ones and definitions included and
  // hidden ones left out. Empty for other kinds. Where a definition contains itself, the inner one is in
  // error, so a walk over fields ends.
  std::vector<Field> Fields() const;
  // The elements of a list, without the "...T" of an open one. Empty for other kinds.
  std::vector<Node> Elements() const;

  // An OpenAPI 3.0 document with every definition of this struct under components.schemas, by its name
  // without "#". Definitions refer to each other with "$ref".
  Value OpenApi(std::string_view title, std::string_view version) const;
  // The same for one field of this struct, regular or a definition, and the definitions that it refers to.
  Value OpenApiOf(std::string_view label, std::string_view title, std::string_view version) const;

 private:
  friend Node Compile(std::string_view text);

  Node(std::shared_ptr<Context> context, Vertex* vertex) : context_(std::move(context)), vertex_(vertex) {}

  std::shared_ptr<Context> context_;
  Vertex* vertex_;
};

enum class Presence { kRegular, kRequired, kOptional };

struct Field {
  // Without quotes; that of a definition begins with "#".
  std::string label;
  Presence presence;
  Node node;
};

// Throws on bad syntax, a package or function that is not supported, and a reference to nothing.
Node Compile(std::string_view text);

}  // namespace quarx::cue
