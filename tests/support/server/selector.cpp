/*
 * Turns a request's namespace, labelSelector and fieldSelector into two lists of requirements and
 * tests objects against them. The constructor does all the parsing: LabelParser cuts the label
 * selector into tokens and consumes them from the front, while AddField takes one field term at a
 * time. Syntax that either cannot read is thrown as a StatusError with code 400. Matches looks up
 * the path of a requirement in the object and leaves the verdict to HoldsFor; an object must meet
 * the requirements of both lists.
 */
#include "tests/support/server/selector.h"

#include <algorithm>
#include <deque>

#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kPunctuation = "=!(),<> \t";

// The first character decides, because a token is either punctuation or a run without any.
bool IsWord(std::string_view token) { return !token.empty() && !Contains(kPunctuation, token.substr(0, 1)); }

}  // namespace

class Selector::LabelParser {
 public:
  explicit LabelParser(std::string_view text) {
    while (!(text = TrimLeft(text)).empty()) {
      const bool double_sign = text.starts_with("==") || text.starts_with("!=");
      // A plain token ends before the next punctuation, and the minimum of 1 takes a punctuation
      // character itself: "a!=b" gives "a", "!=" and "b".
      tokens_.emplace_back(
          text.substr(0, double_sign ? 2 : std::max<size_t>(text.find_first_of(kPunctuation), 1)));
      // Uses the size of the stored token, because the length computed above may be npos, which
      // remove_prefix must not get.
      text.remove_prefix(tokens_.back().size());
    }
  }

  std::vector<Requirement> Parse() {
    std::vector<Requirement> requirements;
    if (tokens_.empty()) return requirements;
    do {
      requirements.push_back(ParseRequirement());
    } while (Accept(","));
    // Catches what a finished requirement leaves over: in "!a=b" the negation returns after "a",
    // and "=" remains.
    if (!tokens_.empty()) Fail("',' or 'end of string'");
    return requirements;
  }

 private:
  Requirement ParseRequirement() {
    const bool negated = Accept("!");
    if (!IsWord(Peek())) Fail("identifier");
    // The key stays one path element even with dots in it, unlike a field's path, which AddField
    // splits.
    const Strings path = {"metadata", "labels", Word()};
    if (negated) return {path, Operator::kAbsent};
    if (tokens_.empty() || Peek() == ",") return {path, Operator::kExists};
    if (Accept("=") || Accept("==")) return {path, Operator::kIn, {Word()}};
    if (Accept("!=")) return {path, Operator::kNotIn, {Word()}};
    if (Accept(">")) return {path, Operator::kGreater, {Word()}};
    if (Accept("<")) return {path, Operator::kLess, {Word()}};
    if (Accept("in")) return {path, Operator::kIn, ParseSet()};
    if (Accept("notin")) return {path, Operator::kNotIn, ParseSet()};
    Fail("in, notin, =, ==, !=, gt, lt");
  }

  Strings ParseSet() {
    if (!Accept("(")) Fail("'('");
    Strings values;
    do {
      // An empty word counts as a value, so "()" gives one empty string and "(a,)" gives "a" and
      // an empty string.
      values.push_back(Word());
    } while (Accept(","));
    if (!Accept(")")) Fail("',' or ')'");
    return values;
  }

  std::string Peek() const { return tokens_.empty() ? "" : tokens_.front(); }

  bool Accept(std::string_view token) {
    if (Peek() != token) return false;
    tokens_.pop_front();
    return true;
  }

  // A value may be empty.
  std::string Word() {
    const std::string token = Peek();
    return IsWord(token) && Accept(token) ? token : "";
  }

  [[noreturn]] void Fail(std::string_view expected) const {
    throw StatusError(400,
                      fmt::format("unable to parse requirement: found '{}' expected: {}", Peek(), expected));
  }

  std::deque<std::string> tokens_;
};

bool Selector::Requirement::HoldsFor(const std::optional<std::string>& value) const {
  // An object without the label passes "env!=prod" and "env notin (prod)" as well as "!env".
  if (!value) return op == Operator::kAbsent || op == Operator::kNotIn;
  switch (op) {
    case Operator::kIn: return Contains(values, *value);
    case Operator::kNotIn: return !Contains(values, *value);
    case Operator::kGreater: return ParseInt(*value) > ParseInt(values.front());
    // A label that is no number would order below every number, so it is ruled out first.
    case Operator::kLess: return ParseInt(*value) && ParseInt(*value) < ParseInt(values.front());
    default: return op == Operator::kExists;
  }
}

Selector::Selector(const Resource& resource, const ApiRequest& request)
    : labels_(LabelParser(request.Parameter("labelSelector")).Parse()) {
  // The namespace is one more field requirement, so a fieldSelector can narrow it but not replace
  // it.
  if (!request.namespace_.empty()) AddField(resource, "metadata.namespace=" + request.namespace_);
  for (const std::string& term : Split(request.Parameter("fieldSelector"), ",")) {
    if (!term.empty()) AddField(resource, term);
  }
}

void Selector::AddField(const Resource& resource, std::string_view term) {
  // Cutting at the first "=" leaves the rest of the operator on one side: "a!=b" gives "a!" and
  // "b", "a==b" gives "a" and "=b". The trims below remove it.
  const auto sides = Cut(term, "=");
  if (!sides) throw StatusError(400, fmt::format("invalid selector: '{0}'; can't understand '{0}'", term));
  const std::string_view field = TrimSuffix(sides->first, "!");
  if (field != "metadata.name" && field != "metadata.namespace" &&
      !Contains(resource.selectable_fields, field)) {
    throw StatusError(400, fmt::format("field label not supported: {}", field));
  }
  fields_.push_back({Split(field, "."),
                     sides->first.ends_with('!') ? Operator::kNotIn : Operator::kIn,
                     {std::string(TrimPrefix(sides->second, "="))}});
}

bool Selector::Matches(const Value& object) const {
  const auto field_holds = [&](const Requirement& requirement) {
    const Value* field = data::Find(object, requirement.path);
    // A missing field counts as an empty string, so "f=" also picks objects without it. A missing
    // label stays distinct from an empty one.
    return requirement.HoldsFor(field != nullptr ? data::FormatValue(*field) : "");
  };
  const auto label_holds = [&](const Requirement& requirement) {
    const Value* label = data::Find(object, requirement.path);
    return requirement.HoldsFor(label != nullptr ? std::optional(data::GetString(*label)) : std::nullopt);
  };
  return std::ranges::all_of(fields_, field_holds) && std::ranges::all_of(labels_, label_holds);
}

}  // namespace quarx::apiserver
