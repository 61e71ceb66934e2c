/*
 * Collects the fields, patterns and lists that the conjuncts of one vertex contribute, and
 * attaches their values to its members. Fields and patterns may arrive in any order, since each
 * new field is matched against the stored patterns and each new pattern against the stored fields.
 * Lists are only gathered at first; Finish must come last, as it merges them and marks forbidden
 * fields from all the literals seen.
 */
#include "lib/cue/members.h"

#include <algorithm>

namespace quarx::cue {
namespace {

// For the vectors and the index that are about to be filled.
constexpr size_t kStepsPerMembers = 10;

bool Matches(const Vertex& key, const Datum& name) {
  if (key.alternatives.empty()) return key.constraint.Admits(name);
  return std::ranges::any_of(key.alternatives,
                             [&](const Alternative& term) { return Matches(*term.vertex, name); });
}

}  // namespace

Members& MemberBuilder::members() {
  if (!vertex_.members) {
    context_.Charge(kStepsPerMembers);
    vertex_.members = std::make_unique<Members>();
  }
  return *vertex_.members;
}

void MemberBuilder::Attach(Vertex& member, const Conjunct& value) {
  context_.Charge(2);
  member.conjuncts.push_back(value);
  // A finished member was evaluated without this value, so its result is dropped.
  if (member.state == Vertex::State::kDone) member.Reset();
}

void MemberBuilder::AddField(const Label& label, Presence presence, const Conjunct& value) {
  Vertex* field = vertex_.FindField(label);
  const bool is_new = field == nullptr;
  if (is_new) {
    field = &context_.NewMember(vertex_, label);
    members().fields.push_back(field);
    members().by_label.emplace(label, field);
  }
  // The smallest presence wins, so the order of the enumerators matters.
  field->presence = is_new ? presence : std::min(field->presence, presence);
  Attach(*field, value);
  // A known field has already met the stored patterns; applying them again would attach their
  // values twice.
  if (!is_new) return;
  for (const Pattern& pattern : members().patterns) ApplyPattern(pattern, *field);
}

void MemberBuilder::AddPattern(const Pattern& pattern) {
  members().patterns.push_back(pattern);
  for (Vertex* field : members().fields) ApplyPattern(pattern, *field);
}

void MemberBuilder::ApplyPattern(const Pattern& pattern, Vertex& field) {
  if (field.label.type != Label::Type::kRegular) return;
  Datum name = Datum::String(field.label.name);
  context_.Charge(name);
  context_.Charge(pattern.key->alternatives.size());
  if (!Matches(*pattern.key, name)) return;
  Conjunct value = pattern.value;
  // The name is kept only if the value can refer to it by an alias; otherwise the environment
  // holds a null key.
  const Datum* key = value.declaration->key_alias.empty() ? nullptr : &context_.Keep(std::move(name));
  value.environment = context_.Keep(Environment{value.environment, &field, key});
  Attach(field, value);
}

void MemberBuilder::ForgetEarlyResults() {
  context_.Charge(vertex_.fields().size());
  for (Vertex* field : vertex_.fields()) {
    if (field->state == Vertex::State::kDone) field->Reset();
  }
}

void MemberBuilder::Finish() {
  if (!lists_.empty()) MergeLists();
  MarkForbiddenFields(context_, vertex_, literals_);
}

void MemberBuilder::MergeLists() {
  size_t length = 0;
  for (const List& list : lists_) length = std::max(length, list.elements.size());
  for (const List& list : lists_) {
    // A list without a tail must be the longest: [1] with [1, 2] throws, while [1, ...] is filled
    // up from its tail. This check also guarantees that the tail read below exists.
    if (list.tail || list.elements.size() == length) continue;
    throw Error("incompatible list lengths ({} and {})", list.elements.size(), length);
  }
  Members& merged = members();
  for (uint32_t index = 0; index < length; ++index) {
    Vertex& element = context_.NewMember(vertex_, {.type = Label::Type::kElement});
    element.index = index;
    for (const List& list : lists_) {
      Attach(element, index < list.elements.size() ? list.elements[index] : *list.tail);
    }
    merged.elements.push_back(&element);
  }
  // One list without a tail closes the merged list.
  if (!std::ranges::all_of(lists_, [](const List& list) { return list.tail.has_value(); })) return;
  for (const List& list : lists_) merged.tail.push_back(*list.tail);
}

}  // namespace quarx::cue
