/*
 * Checks a value against a prepared schema and gathers the violations, worded for the dialect.
 * Validate makes one Run, whose index and work budget the whole recursion shares, and hands the
 * root to Check::Of. Of follows a reference or builds a Check for one pair of schema part and
 * value, and that Check calls Of again for subschemas, members and items. Results travel back up
 * as an Outcome, which the caller absorbs, drops or ranks by score. Spent work or too deep nesting
 * ends the validation with an exception, not with a violation.
 */
#include "lib/data/schema.h"

#include <algorithm>
#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/extent.h"
#include "lib/data/json.h"
#include "lib/data/schema_format.h"
#include "lib/data/schema_index.h"
#include "lib/data/schema_wording.h"

namespace quarx::data {
namespace {

using wording::Wording;

// References can make a small schema endless, or its work exponential. The work is counted as copies are: a
// fixed weight for each value checked, and for a violation that of its value.
constexpr size_t kMaxNesting = 2 * kMaxDepth + 100;
// Charged on entry to Check::Of, so each step along a chain of references costs as much as a
// check.
constexpr size_t kCheckWeight = 100;
// Lets the budget grow with the value, so that a large value is not refused for its size alone.
constexpr size_t kWorkPerWeight = 100;

// Exact for 64-bit integers too.
long double Exact(const Value& number) {
  // A double has 53 bits of precision: as one, 9007199254740993 would become 9007199254740992 and
  // pass that maximum.
  if (number.is_int64()) return static_cast<long double>(number.get_int64());
  return number.is_uint64() ? static_cast<long double>(number.get_uint64()) : number.get_double();
}

// A number's size as digits, without zeros at their end, times a power of ten.
struct Decimal {
  // The sign is dropped, as it has no bearing on multiples. 1200 becomes 12 with exponent 2.
  explicit Decimal(const Value& number) {
    const std::string text = number.is_double() ? FormatDecimal(number.get_double()) : FormatValue(number);
    const std::string all = ReplaceAll(TrimPrefix(text, "-"), ".", "");
    const std::string_view significant = TrimRight(all, "0");
    digits = ParseUint(significant).value_or(0);
    exponent = std::ssize(all) - std::ssize(significant);
    // Digits after the point lower the exponent again: "2.50" gives 250, trimmed to 25 with
    // exponent 1, and two decimals make that -1.
    if (const auto halves = Cut(text, ".")) exponent -= std::ssize(halves->second);
  }

  uint64_t digits;
  int64_t exponent;
};

// In decimal, as both were written: 0.3 is a multiple of 0.1.
bool IsMultiple(const Decimal& number, const Decimal& factor) {
  // Has to come before the exponents are compared: 0 has exponent 1 and 100 has exponent 2, so
  // zero would otherwise fail.
  if (number.digits == 0) return true;
  // Digits carry no zeros at their end, so a number with the smaller exponent has a decimal place
  // that no multiple of the factor can have. The test for zero also guards the division below.
  if (factor.digits == 0 || number.exponent < factor.exponent) return false;
  __uint128_t remainder = number.digits % factor.digits;
  // Scales the number up to the factor's exponent while keeping just the remainder, which times
  // ten still fits 128 bits. For 3 and 0.25 the factor is 25 with exponent -2, and the remainder
  // goes 3, 5, 0: a multiple.
  for (int64_t i = factor.exponent; i < number.exponent; ++i) remainder = remainder * 10 % factor.digits;
  return remainder == 0;
}

// A double without a fraction, such as 5.0, counts as an integer.
std::string_view SchemaType(const Value& value) {
  return value.is_double() && std::trunc(value.get_double()) == value.get_double() ? "integer"
                                                                                   : TypeName(value);
}

struct Outcome {
  bool ok() const { return violations.empty(); }

  // Scores add up, so what happens deep inside a value also counts when alternatives are ranked
  // above it.
  void Absorb(Outcome other) {
    std::ranges::move(other.violations, std::back_inserter(violations));
    score += other.score;
  }

  std::vector<Violation> violations;
  // How near the value came to the schema. Of alternatives that all fail, the nearest is reported.
  int64_t score = 0;
};

// Makes an alternative of the right type beat one of the wrong type: with two violations the
// former scores 2 - 2 = 0, while a type mismatch ends at -1.
constexpr int64_t kRightTypeScore = 2;
constexpr int64_t kViolationScore = -1;

// What all the checks of one validation share.
struct Run {
  const SchemaIndex& index;
  // Falls through the whole validation and is not given back when an alternative fails.
  size_t work_left;

  // Compares before subtracting, because an unsigned count would wrap round to a huge budget.
  void Spend(size_t work) {
    if (work > work_left) throw Error("the schema takes too much work to check");
    work_left -= work;
  }
};

// A value and where it stands.
struct Subject {
  // Not owned: the value must outlive the Subject and the checks made with it.
  const Value& value;
  std::string field;
};

// Checks one value against one part of the schema.
class Check {
 public:
  // The depth test ends a reference that leads back to itself. A part with a reference is replaced
  // by its target, so keywords beside the reference have no effect.
  static Outcome Of(Run& run, const Value& schema, const Subject& subject, size_t nesting) {
    if (nesting > kMaxNesting) throw Error("the schema refers to itself without end");
    run.Spend(kCheckWeight);
    if (const Value* target = run.index.Target(schema)) return Of(run, *target, subject, nesting + 1);
    Check check(run, schema, subject, nesting);
    check.All();
    // A plain return would copy a member; the move hands over the violations instead.
    return std::move(check.outcome_);
  }

 private:
  // Keeps references to its arguments, which is enough because Of builds, runs and drops the Check
  // within one call.
  Check(Run& run, const Value& schema, const Subject& subject, size_t nesting)
      : run_(run), schema_(schema), subject_(subject), value_(subject.value), nesting_(nesting) {}

  // The order of the calls is the order in which violations are listed. A wrong type ends the
  // check at once, so it gives one violation and no others that follow from it.
  void All() {
    if (schema_ == false) Report(wording::kFalse);
    if (!schema_.is_object() || !CheckType()) return;
    outcome_.score += kRightTypeScore;
    // A null that CheckType let through is held to the fixed values alone, not to alternatives or
    // conditions.
    if (open_api() && value_.is_null()) return CheckEquality();
    CheckAlternatives();
    CheckConditions();
    if (value_.is_number()) CheckNumber();
    if (value_.is_array()) CheckArray();
    if (value_.is_object()) CheckObject();
    CheckEquality();
    if (value_.is_string()) CheckText();
    if (value_.is_object()) CheckProperties();
  }

  bool open_api() const { return run_.index.dialect() == Dialect::kOpenApi; }

  bool since_draft(int draft) const { return run_.index.draft() >= draft; }

  // Null when the schema lacks it.
  const Value& Keyword(std::string_view name) const {
    // Lets callers test a keyword without handling a pointer; an explicit null looks the same as
    // an absent keyword. The schema must be an object, which All makes sure of first.
    static const Value kAbsent;
    const Value* value = schema_.get_object().if_contains(name);
    return value != nullptr ? *value : kAbsent;
  }

  // Leaves outcome_ untouched, so the caller decides whether a failure counts. Each level adds to
  // the nesting that Of limits.
  Outcome Try(const Value& schema, const Subject& subject) const {
    return Of(run_, schema, subject, nesting_ + 1);
  }
  // Takes over the violations and also the score, even when the value passes.
  void Apply(const Value& schema, const Subject& subject) { outcome_.Absorb(Try(schema, subject)); }

  Subject Member(std::string_view key, const Value& member) const {
    return {member, fmt::format("{}{}{}", subject_.field, subject_.field.empty() ? "" : ".", key)};
  }

  // Items of a root array are named "[0]" for OpenAPI and "0" otherwise.
  Subject Item(size_t index) const {
    const Value& item = value_.get_array()[index];
    return open_api() ? Subject{item, fmt::format("{}[{}]", subject_.field, index)}
                      : Member(std::to_string(index), item);
  }

  void ReportOn(const Subject& subject, const Wording& wording, std::string_view first,
                std::string_view second = "") {
    // A violation holds a copy of the value, so a large value that fails many times must be paid
    // for each time.
    run_.Spend(Measure(subject.value).weight);
    const std::string field = subject.field.empty() && !open_api() ? "(root)" : subject.field;
    const std::string_view pattern = open_api() ? wording.open_api : wording.json_schema;
    // The pattern is chosen at run time, hence fmt::runtime. fmt ignores arguments that a pattern
    // does not use, so all wordings can be given the same ones.
    const std::string description =
        fmt::format(fmt::runtime(pattern), first, second, fmt::arg("field", field));
    // An OpenAPI pattern that opens with a quote mark gets no lead; the others are led by the
    // field.
    const std::string lead = !open_api() ? field + ": " : pattern.starts_with('"') ? "" : field + " in body ";
    outcome_.violations.push_back({field, subject.value, description, lead + description});
    outcome_.score += kViolationScore;
  }

  void Report(const Wording& wording, std::string_view first = "", std::string_view second = "") {
    ReportOn(subject_, wording, first, second);
  }

  // helm names the object, an API server the key in it.
  void ReportKey(const Wording& wording, std::string_view key, const Value& offender) {
    // For a key "name" missing from the first port, OpenAPI gets the field "ports[0].name" and
    // JSON Schema "ports.0". The key is passed to the wording in both cases.
    ReportOn(open_api() ? Member(key, offender) : Subject{offender, subject_.field}, wording, key);
  }

  bool CheckType() {
    Strings types =
        Keyword("type").is_string() ? Strings{GetString(Keyword("type"))} : GetStrings(Keyword("type"));
    // Replaces whatever `type` says, so the two types listed here decide alone.
    if (open_api() && GetBool(Keyword("x-kubernetes-int-or-string"))) types = {"integer", "string"};
    // Has to come before the comparison, since `type` need not list null.
    if (open_api() && GetBool(Keyword("nullable")) && value_.is_null()) return true;
    const std::string_view given = SchemaType(value_);
    // An empty list accepts every type. An integer also passes as a number, but 5.5 does not pass
    // as an integer.
    if (types.empty() || Contains(types, given) || (given == "integer" && Contains(types, "number"))) {
      return true;
    }
    const std::string expected = Join(types, ",");
    Report(wording::kType, types.size() > 1 && !open_api() ? "[" + expected + "]" : expected, given);
    return false;
  }

  void CheckEquality() {
    // Looked up directly and not through Keyword, because null is a proper value for `const` and
    // must differ from an absent one.
    const Value* constant = schema_.get_object().if_contains("const");
    if (since_draft(6) && constant != nullptr && !Equal(*constant, value_)) {
      Report(wording::kConst, ToJson(*constant));
    }

    // An empty list sets no limit.
    const Array& choices = GetArray(Keyword("enum"));
    if (choices.empty() ||
        std::ranges::any_of(choices, [&](const Value& choice) { return Equal(choice, value_); })) {
      return;
    }
    Strings texts;
    for (const Value& choice : choices) texts.push_back(ToJson(choice));
    Report(wording::kEnum, Join(texts, ", "), FormatValue(Keyword("enum")));
  }

  struct Tally {
    size_t passed = 0;
    // Of the failures, the nearest.
    Outcome nearest;

    void Add(Outcome outcome) {
      if (outcome.ok()) {
        // A passing outcome is counted and dropped, with its score.
        ++passed;
      } else if (nearest.ok() || outcome.score > nearest.score) {
        // A stored failure has violations, so nearest.ok() means that none is stored yet; without
        // that test a first failure of -1 would lose to the initial 0. On equal scores the earlier
        // one stays.
        nearest = std::move(outcome);
      }
    }
  };

  // Tries the schemas until `enough` of them have passed.
  Tally TryEach(const Array& schemas, size_t enough) const {
    Tally tally;
    // With `enough` at 1 this stops at the first success; with the number of schemas it tries them
    // all, as an exact count needs.
    for (size_t i = 0; i < schemas.size() && tally.passed < enough; ++i) tally.Add(Try(schemas[i], subject_));
    return tally;
  }

  void CheckAlternatives() {
    // An empty list of alternatives is treated like an absent one.
    if (const Array& any = GetArray(Keyword("anyOf")); !any.empty()) {
      Tally tally = TryEach(any, 1);
      if (tally.passed == 0) Fail(wording::kAnyOf, std::move(tally.nearest));
    }
    if (const Array& one = GetArray(Keyword("oneOf")); !one.empty()) {
      Tally tally = TryEach(one, one.size());
      if (tally.passed == 0) Fail(wording::kOneOf, std::move(tally.nearest), "none valid");
      if (tally.passed > 1) Report(wording::kOneOf, fmt::format("{} valid alternatives", tally.passed));
    }
  }

  // The summary comes before the reasons, and both change the score.
  void Fail(const Wording& wording, Outcome reasons, std::string_view detail = "") {
    Report(wording, detail);
    outcome_.Absorb(std::move(reasons));
  }

  void Require(const Value& schema, const Subject& subject, const Wording& wording,
               std::string_view detail = "") {
    // A passing outcome is dropped, so unlike Apply this adds no score for success.
    Outcome outcome = Try(schema, subject);
    if (!outcome.ok()) Fail(wording, std::move(outcome), detail);
  }

  void CheckConditions() {
    // Earlier checks may already have left violations, so the count shows whether `allOf` added
    // some. Its summary therefore follows the details.
    const size_t before = outcome_.violations.size();
    for (const Value& schema : GetArray(Keyword("allOf"))) Apply(schema, subject_);
    if (outcome_.violations.size() > before) Report(wording::kAllOf);

    // The test for null matters: an absent keyword accepts everything, which `not` would turn into
    // a violation for every value.
    if (!Keyword("not").is_null() && Try(Keyword("not"), subject_).ok()) Report(wording::kNot);

    if (!since_draft(7) || Keyword("if").is_null()) return;
    // The outcome of `if` only picks the branch; its violations are not reported. A missing branch
    // accepts the value.
    const bool holds = Try(Keyword("if"), subject_).ok();
    Require(Keyword(holds ? "then" : "else"), subject_, holds ? wording::kThen : wording::kElse);
  }

  // The limit must be a number, as the result of AsNumber is used unchecked; the callers test for
  // that.
  void ReportNumber(const Wording& wording, const Value& limit) {
    Report(wording, FormatFloat(*AsNumber(limit)), FormatValue(limit));
  }

  // `direction` is 1 for an upper bound. In draft 4, `exclusive` is a flag that is about `inclusive`.
  void CheckBound(int direction, const Value& inclusive, const Value& exclusive,
                  const Wording& inclusive_wording, const Wording& exclusive_wording) {
    // Positive when the value lies beyond the limit on either side: for a minimum of 3 and a value
    // of 2 it is -1 * (2 - 3) = 1.
    const auto excess = [&](const Value& limit) { return direction * (Exact(value_) - Exact(limit)); };
    // With `maximum` 10 and `exclusiveMaximum` true, 10 becomes the strict limit and the value 10
    // fails. If both are numbers, both are tested; a flag of false leaves no strict limit.
    const Value& strict = exclusive == true ? inclusive : exclusive;
    if (exclusive != true && inclusive.is_number() && excess(inclusive) > 0) {
      ReportNumber(inclusive_wording, inclusive);
    }
    if (strict.is_number() && excess(strict) >= 0) ReportNumber(exclusive_wording, strict);
  }

  void CheckNumber() {
    const Value& factor = Keyword("multipleOf");
    if (factor.is_number() && !IsMultiple(Decimal(value_), Decimal(factor))) {
      ReportNumber(wording::kMultipleOf, factor);
    }
    CheckBound(1, Keyword("maximum"), Keyword("exclusiveMaximum"), wording::kMaximum,
               wording::kExclusiveMaximum);
    CheckBound(-1, Keyword("minimum"), Keyword("exclusiveMinimum"), wording::kMinimum,
               wording::kExclusiveMinimum);
  }

  void CheckSize(size_t size, const Value& min, const Wording& too_small, const Value& max,
                 const Wording& too_big) {
    // Limits go through Exact because a count may also be written as 2.0.
    if (min.is_number() && size < Exact(min)) Report(too_small, ToJson(min));
    if (max.is_number() && size > Exact(max)) Report(too_big, ToJson(max));
  }

  void CheckText() {
    const std::string_view text = value_.get_string();
    // Length is counted in characters, not bytes: "é" has length 1, though UTF-8 takes two bytes
    // for it.
    CheckSize(CountRunes(text), Keyword("minLength"), wording::kMinLength, Keyword("maxLength"),
              wording::kMaxLength);
    const auto* pattern = Keyword("pattern").if_string();
    if (pattern != nullptr && !run_.index.Matches(*pattern, text)) Report(wording::kPattern, *pattern);
    const std::string format = GetString(Keyword("format"));
    if (!HasFormat(text, format, run_.index.dialect())) Report(wording::kFormat, format, Quote(text));
  }

  void CheckArray() {
    const size_t size = value_.get_array().size();
    const Array& tuple = GetArray(Keyword("items"));
    // A list in `items` describes the first items by position and `additionalItems` the rest; a
    // single schema in `items` covers them all.
    const Value& rest = Keyword(Keyword("items").is_array() ? "additionalItems" : "items");
    const bool closed = Keyword("items").is_array() && rest == false;
    // A closed tuple gives one violation for all surplus items: with two schemas and four items,
    // items 0 and 1 are checked and a single report follows.
    for (size_t i = 0; i < (closed ? std::min(size, tuple.size()) : size); ++i) {
      Apply(i < tuple.size() ? tuple[i] : rest, Item(i));
    }
    if (closed && size > tuple.size()) Report(wording::kAdditionalItems);
    CheckSize(size, Keyword("minItems"), wording::kMinItems, Keyword("maxItems"), wording::kMaxItems);
    if (Keyword("uniqueItems") == true) CheckUnique();

    if (!since_draft(6) || Keyword("contains").is_null()) return;
    Tally tally;
    for (size_t i = 0; i < size && tally.passed == 0; ++i) tally.Add(Try(Keyword("contains"), Item(i)));
    // For an empty array nothing was tried, so the summary stands without reasons.
    if (tally.passed == 0) Fail(wording::kContains, std::move(tally.nearest));
  }

  void CheckUnique() {
    const Array& items = value_.get_array();
    Map<size_t> seen;
    for (size_t i = 0; i < items.size(); ++i) {
      // Keyed by JSON text, which spares comparing each pair of items.
      const auto [twin, added] = seen.try_emplace(ToJson(items[i]), i);
      if (!added) {
        // The later index replaces the earlier one, so three equal items are reported as the pairs
        // 0, 1 and 1, 2.
        Report(wording::kUniqueItems, std::to_string(std::exchange(twin->second, i)), std::to_string(i));
      }
    }
  }

  void CheckObject() {
    const Object& object = value_.get_object();
    for (const auto& [key, dependency] : GetObject(Keyword("dependencies"))) {
      // A dependency holds only while its key is present.
      if (!object.contains(key)) continue;
      for (const std::string& needed : GetStrings(dependency)) {
        if (!object.contains(needed)) Report(wording::kDependency, needed);
      }
      // A list of names is neither an object nor false, so applying it does nothing.
      Apply(dependency, subject_);
    }
    CheckSize(object.size(), Keyword("minProperties"), wording::kMinProperties, Keyword("maxProperties"),
              wording::kMaxProperties);
    for (const std::string& key : GetStrings(Keyword("required"))) {
      // A missing key has no value to show, so the object that lacks it is the offender.
      if (!object.contains(key)) ReportKey(wording::kRequired, key, value_);
    }
    // Sorted, so that the order of violations does not hang on the order of keys in the value.
    for (const auto* entry : SortedEntries(object)) CheckUndeclared(entry->key(), entry->value());
    if (!since_draft(6) || Keyword("propertyNames").is_null()) return;
    for (const auto* entry : SortedEntries(object)) {
      // The temporary Value lives to the end of this statement, and so through the whole call that
      // refers to it.
      Require(Keyword("propertyNames"), {Value(entry->key()), subject_.field}, wording::kPropertyName,
              entry->key());
    }
  }

  // What the schema says of a key without naming it.
  void CheckUndeclared(std::string_view key, const Value& member) {
    // A key in `properties` still has to satisfy the patterns it matches; it merely escapes
    // `additionalProperties`.
    bool covered = GetObject(Keyword("properties")).contains(key);
    for (const auto& [pattern, schema] : GetObject(Keyword("patternProperties"))) {
      if (!run_.index.Matches(pattern, key)) continue;
      covered = true;
      Apply(schema, Member(key, member));
    }
    if (covered) return;
    const Value& additional = Keyword("additionalProperties");
    // Reported here and not through Apply, so that the message can name the key.
    if (additional == false) ReportKey(wording::kAdditionalProperty, key, member);
    if (additional.is_object()) Apply(additional, Member(key, member));
  }

  // Walks the keys of the value, not of the schema: absent properties are left to `required`.
  void CheckProperties() {
    const Object& properties = GetObject(Keyword("properties"));
    for (const auto* entry : SortedEntries(value_.get_object())) {
      if (const Value* schema = properties.if_contains(entry->key())) {
        Apply(*schema, Member(entry->key(), entry->value()));
      }
    }
  }

  Run& run_;
  // What is neither an object nor false accepts everything, so an absent keyword can be applied too.
  const Value& schema_;
  const Subject& subject_;
  const Value& value_;
  size_t nesting_;
  Outcome outcome_;
};

}  // namespace

// The keywords are checked while the index is built, so a malformed schema throws here and not in
// Validate. The index stays where make_shared builds it, as its maps point into its own root.
Schema::Schema(Value schema, Dialect dialect)
    : index_(std::make_shared<const SchemaIndex>(std::move(schema), dialect)) {}

std::vector<Violation> Schema::Validate(const Value& value) const {
  // A value of weight 500 adds 50,000 to the fixed budget, which pays for 500 checks.
  Run run{*index_, kCopyBudget + kWorkPerWeight * Measure(value).weight};
  return Check::Of(run, index_->root(), {value, ""}, 0).violations;
}

}  // namespace quarx::data
