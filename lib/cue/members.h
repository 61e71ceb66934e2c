#pragma once

#include <optional>
#include <vector>

#include "lib/cue/context.h"

namespace quarx::cue {

// Gives one vertex its fields or elements while its conjuncts are unified.
class MemberBuilder {
 public:
  // What one list literal says of the list.
  struct List {
    std::vector<Conjunct> elements;
    std::optional<Conjunct> tail;
  };

  MemberBuilder(Context& context, Vertex& vertex) : context_(context), vertex_(vertex) {}

  // A struct literal, and the "..." in one.
  void AddLiteral(const Closure* closure) { literals_.all.push_back(closure); }
  void AddEllipsis(const Closure* closure) { literals_.open.push_back(closure); }

  void AddField(const Label& label, Presence presence, const Conjunct& value);
  void AddPattern(const Pattern& pattern);
  void AddList(List list) { lists_.push_back(std::move(list)); }

  // A comprehension may have read a field before all that concerns it was there.
  void ForgetEarlyResults();

  // Throws when the lists differ in length.
  void Finish();

 private:
  Members& members();
  void Attach(Vertex& member, const Conjunct& value);
  void ApplyPattern(const Pattern& pattern, Vertex& field);
  void MergeLists();

  Context& context_;
  Vertex& vertex_;
  Literals literals_;
  std::vector<List> lists_;
};

}  // namespace quarx::cue
