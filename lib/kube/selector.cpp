/*
 * Builds label selectors from text, label maps and records, and matches them against labels. Each
 * source ends in Selector::Add with a Requirement, whose constructor checks key and values, so a
 * Requirement that exists is valid. The Parser judges syntax alone: it holds one token ahead,
 * decides by it and leaves the contents to that constructor. Requirements are kept sorted by key,
 * so String() writes them in that order however they came in.
 */
#include "lib/kube/selector.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/kube/meta.h"
#include "lib/kube/validation.h"

namespace quarx::kube {
namespace {

using Operator = Requirement::Operator;

struct Spelling {
  std::string_view text;
  Operator op;
};

// Searched by text when parsing and by operator when writing. "=" and "==" have operators of their
// own, so each is written back as it was read.
constexpr Spelling kInfixOperators[] = {{"in", Operator::kIn},        {"notin", Operator::kNotIn},
                                        {"=", Operator::kEquals},     {"==", Operator::kDoubleEquals},
                                        {"!=", Operator::kNotEquals}, {">", Operator::kGreaterThan},
                                        {"<", Operator::kLessThan}};

constexpr Spelling kRecordOperators[] = {{kSelectorOpIn, Operator::kIn},
                                         {kSelectorOpNotIn, Operator::kNotIn},
                                         {kSelectorOpExists, Operator::kExists},
                                         {kSelectorOpDoesNotExist, Operator::kDoesNotExist}};

bool TakesSet(Operator op) { return op == Operator::kIn || op == Operator::kNotIn; }

void ThrowIfInvalid(std::string_view field, std::string_view text, const Strings& problems) {
  if (!problems.empty()) throw Error("{}: Invalid value: {}: {}", field, Quote(text), Join(problems, "; "));
}

// Its tokens are words and symbols; the empty token marks the end.
class Parser {
 public:
  // The first Next() only loads token_; what it returns is the empty token from before.
  explicit Parser(std::string_view text) : rest_(text) { Next(); }

  Selector ReadSelector() {
    Selector selector;
    if (token_.empty()) return selector;
    do {
      // Tested outside the try, so the message is not wrapped and fits the position: "a," fails
      // for want of an identifier after the comma, while ")" fails as a bad start.
      if (!AtWord() && token_ != "!") {
        throw Unexpected(selector.empty() ? "!, identifier, or 'end of string'" : "identifier after ','");
      }
      try {
        selector.Add(ReadRequirement());
      } catch (const Error& error) {
        throw error.Wrap("unable to parse requirement");
      }
    } while (Accept(","));
    if (!token_.empty()) throw Unexpected("',' or 'end of string'");
    return selector;
  }

 private:
  static constexpr std::string_view kDelimiters = "=!()<>, \t\r\n";

  // Gives the current token and moves on.
  std::string Next() {
    rest_ = TrimLeft(rest_, " \t\r\n");
    // The length is npos for a last word and at the end of the text. There substr cuts it to what
    // is left, so at the end the token is empty, and stays so on further calls.
    size_t length = rest_.find_first_of(kDelimiters);
    // A delimiter stands at the front: "==" and "!=" are taken whole, others one character at a
    // time. So "a!=b" gives "a", "!=" and "b", while "!a" gives "!" and "a".
    if (length == 0) length = rest_.starts_with("==") || rest_.starts_with("!=") ? 2 : 1;
    const std::string_view token = rest_.substr(0, length);
    rest_.remove_prefix(token.size());
    return std::string(std::exchange(token_, token));
  }

  bool Accept(std::string_view token) {
    if (token_ != token) return false;
    Next();
    return true;
  }

  // The first character is enough, since a token is either a word without delimiters or made of
  // delimiters alone.
  bool AtWord() const { return !token_.empty() && !Contains(kDelimiters, token_.substr(0, 1)); }
  bool AtEndOfRequirement() const { return token_.empty() || token_ == ","; }

  Error Unexpected(std::string_view expected) const { return {"found '{}', expected: {}", token_, expected}; }

  std::string ReadWord() {
    if (!AtWord()) throw Unexpected("identifier");
    return Next();
  }

  // The token after the key decides the form. In "tier in (a,b)" the key is "tier", "in" is found
  // among the infix operators, and ReadSet gives "a" and "b"; a comma or the end instead means
  // that the label must exist.
  Requirement ReadRequirement() {
    if (Accept("!")) return {ReadWord(), Operator::kDoesNotExist};
    std::string key = ReadWord();
    if (AtEndOfRequirement()) return {std::move(key), Operator::kExists};

    const auto* spelling = std::ranges::find(kInfixOperators, token_, &Spelling::text);
    if (spelling == std::end(kInfixOperators)) throw Unexpected("in, notin, =, ==, !=, gt, lt");
    Next();
    if (TakesSet(spelling->op)) return {std::move(key), spelling->op, ReadSet()};
    // "app=" gets one empty value, which asks for a label that is present and empty.
    return {std::move(key), spelling->op, {AtEndOfRequirement() ? "" : ReadWord()}};
  }

  // A missing word is the empty value, so "()" holds one.
  Strings ReadSet() {
    if (!Accept("(")) throw Unexpected("'('");
    Strings values;
    do {
      // A value is taken after each comma as well, so "(a,)" holds "a" and the empty value.
      values.push_back(AtWord() ? Next() : "");
    } while (Accept(","));
    if (!Accept(")")) throw Unexpected("',' or ')'");
    return values;
  }

  // Both views point into the caller's text, which must outlive the parser.
  std::string_view rest_;
  std::string_view token_;
};

}  // namespace

Requirement::Requirement(std::string key, Operator op, Strings values)
    : key_(std::move(key)), op_(op), values_(std::move(values)) {
  ThrowIfInvalid("key", key_, CheckQualifiedName(key_));
  CheckValues();
  // Done after the check, so that the index in a message counts the values in the order given. The
  // values b, a, b end as a, b.
  std::ranges::sort(values_);
  values_.erase(std::ranges::unique(values_).begin(), values_.end());
}

void Requirement::CheckValues() const {
  const auto require = [&](bool holds, std::string_view rule) {
    if (!holds) throw Error("values: Invalid value: {}: {}", FormatList(values_), rule);
  };
  if (TakesSet(op_)) {
    require(!values_.empty(), "for 'in', 'notin' operators, values set can't be empty");
  } else if (op_ == Operator::kExists || op_ == Operator::kDoesNotExist) {
    require(values_.empty(), "values set must be empty for exists and does not exist");
  } else if (op_ == Operator::kGreaterThan || op_ == Operator::kLessThan) {
    // The size is tested first, because front() on an empty list is undefined.
    require(values_.size() == 1 && ParseInt(values_.front()),
            "for 'Gt', 'Lt' operators, the value must be an integer");
  } else {
    require(values_.size() == 1, "exact-match compatibility requires one single value");
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    ThrowIfInvalid(fmt::format("values[{}][{}]", i, key_), values_[i], CheckLabelValue(values_[i]));
  }
}

bool Requirement::Matches(const StringMap& labels) const {
  const auto label = labels.find(key_);
  if (label == labels.end()) {
    // An absent label satisfies the negative operators: "tier!=a" also matches an object without
    // any tier.
    return op_ == Operator::kDoesNotExist || op_ == Operator::kNotEquals || op_ == Operator::kNotIn;
  }
  const std::string& value = label->second;
  switch (op_) {
    case Operator::kExists: return true;
    case Operator::kDoesNotExist: return false;
    case Operator::kEquals:
    case Operator::kDoubleEquals:
    case Operator::kIn: return Contains(values_, value);
    case Operator::kNotEquals:
    case Operator::kNotIn: return !Contains(values_, value);
    case Operator::kGreaterThan:
    case Operator::kLessThan: break;
  }
  const std::optional<int64_t> number = ParseInt(value);
  const std::optional<int64_t> bound = ParseInt(values_.front());
  // The test of `number` is needed: an empty optional compares as less than any value, so without
  // it a label that is not an integer would match "<". `bound` is set, since CheckValues let only
  // an integer through.
  return number && (op_ == Operator::kGreaterThan ? number > bound : number < bound);
}

std::string Requirement::String() const {
  // These two go first because they have no infix spelling, and the search below would have
  // nothing to find.
  if (op_ == Operator::kExists) return key_;
  if (op_ == Operator::kDoesNotExist) return "!" + key_;
  const std::string_view infix = std::ranges::find(kInfixOperators, op_, &Spelling::op)->text;
  if (TakesSet(op_)) return fmt::format("{} {} ({})", key_, infix, Join(values_, ","));
  return fmt::format("{}{}{}", key_, infix, values_.front());
}

Selector Selector::Parse(std::string_view text) { return Parser(text).ReadSelector(); }

Selector Selector::FromLabels(const StringMap& labels) {
  Selector selector;
  for (const auto& [key, value] : labels) selector.Add({key, Operator::kEquals, {value}});
  return selector;
}

// Labels and expressions join into one list that must hold as a whole: the label app: db with the
// expression tier In [a, b] equals "app=db,tier in (a,b)".
Selector Selector::FromRecord(const LabelSelector& record) {
  Selector selector = FromLabels(record.matchLabels);
  for (const LabelSelectorRequirement& expression : record.matchExpressions) {
    const auto* spelling = std::ranges::find(kRecordOperators, expression.operator_, &Spelling::text);
    if (spelling == std::end(kRecordOperators)) {
      throw Error("{} is not a valid label selector operator", Quote(expression.operator_));
    }
    selector.Add({expression.key, spelling->op, expression.values});
  }
  return selector;
}

void Selector::Add(Requirement requirement) {
  // The upper bound puts a requirement behind those with the same key, so these keep their order
  // of arrival. The place is found before the move, while the key can still be read.
  const auto place = std::ranges::upper_bound(requirements_, requirement.key(), {}, &Requirement::key);
  requirements_.insert(place, std::move(requirement));
}

bool Selector::Matches(const StringMap& labels) const {
  return std::ranges::all_of(requirements_,
                             [&](const Requirement& requirement) { return requirement.Matches(labels); });
}

std::string Selector::String() const {
  Strings pieces;
  for (const Requirement& requirement : requirements_) pieces.push_back(requirement.String());
  return Join(pieces, ",");
}

std::string FormatLabels(const StringMap& labels) {
  Strings pieces;
  for (const auto& [key, value] : labels) pieces.push_back(fmt::format("{}={}", key, value));
  return Join(pieces, ",");
}

}  // namespace quarx::kube
