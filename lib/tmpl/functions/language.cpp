/*
 * Holds the functions of the template language itself and adds them to a Functions table by name.
 * Equal and Less carry the comparisons: eq and ne use the first, lt and ge the second, le and gt
 * both, so an Error thrown there reaches the template whichever name was called. index and slice
 * share Position for their bounds, and html, js and urlquery escape the text that Printed makes of
 * their operands. Nothing is remembered between calls.
 */
#include <algorithm>

#include "lib/base/percent.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/print.h"

namespace quarx::tmpl {
namespace {

constexpr const char* kIncompatible = "incompatible types for comparison";
constexpr const char* kNotOrdered = "invalid type for comparison";

// The order of the checks matters. Kinds must agree first; then a nil container equals only
// another nil one, so a nil list can be compared with a filled list, though two filled lists
// throw. What remains is a struct or a pointer to one: pointers are equal when they share the same
// members object, structs when type name and printed text agree.
bool EqualContainers(Any a, Any b) {
  if (a.KindName() != b.KindName()) {
    throw Error(Sprintf("non-comparable types %s: %v, %s: %v", List{a, a.TypeName(), b.TypeName(), b}));
  }
  if (a.is_nil_container() || b.is_nil_container()) return a.is_nil_container() == b.is_nil_container();
  if (!a.is(Kind::kStruct)) throw Error(Sprintf("non-comparable type %s: %v", List{b, b.TypeName()}));
  if (a.KindName() == "ptr") return &a.members() == &b.members();
  return a.TypeName() == b.TypeName() && Sprint(List{a}) == Sprint(List{b});
}

bool Equal(Any a, Any b) {
  const auto is_nil = [](Any datum) { return datum.is_nothing() || datum.is_nil_container(); };
  // Nothing equals nothing and any nil container, and differs from all else without an error. This
  // must come before the kind check, which would throw for nothing against a number.
  if (a.is_nothing() || b.is_nothing()) return is_nil(a) && is_nil(b);
  if (a.is_container() && b.is_container()) return EqualContainers(a, b);
  if (a.kind() != b.kind()) throw Error(kIncompatible);
  if (a.is(Kind::kText)) return a.text() == b.text();
  // Bools have no branch of their own and are compared through integer().
  return a.is(Kind::kFloat) ? a.real() == b.real() : a.integer() == b.integer();
}

bool EqualsAny(Any first, Rest<> others) {
  if (others.empty()) throw Error("missing argument for comparison");
  // The search stops at the first match, so later operands are not checked: `eq 1 1 "a"` is true,
  // while `eq 1 "a" 1` throws on the text.
  return std::ranges::any_of(others, [&](Any other) { return Equal(first, other); });
}

bool Less(Any a, Any b) {
  if (a.is_nothing() || a.is_container() || b.is_nothing() || b.is_container()) throw Error(kNotOrdered);
  if (a.kind() != b.kind()) throw Error(kIncompatible);
  // Bools pass Equal but have no order, so two of them are refused here, after the kinds were
  // found to agree.
  if (a.is(Kind::kBool)) throw Error(kNotOrdered);
  if (a.is(Kind::kText)) return a.text() < b.text();
  return a.is(Kind::kFloat) ? a.real() < b.real() : a.integer() < b.integer();
}

// Less runs first, so operands without an order throw: `le true true` is an error, although Equal
// alone would give true.
bool LessOrEqual(Any a, Any b) { return Less(a, b) || Equal(a, b); }

bool IsSequence(Any datum) { return datum.is(Kind::kText) || datum.is(Kind::kList); }

int64_t Length(Any datum) {
  if (datum.is_nothing()) throw Error("len of nil pointer");
  if (!IsSequence(datum) && !datum.is(Kind::kDict)) throw Error("len of type {}", datum.TypeName());
  return static_cast<int64_t>(datum.Size());
}

// A position from 0 to `size`, inclusive.
size_t Position(Any index, size_t size) {
  if (index.is_nothing()) throw Error("cannot index slice/array with nil");
  if (!index.is(Kind::kInt)) throw Error("cannot index slice/array with type {}", index.TypeName());
  // The cast turns a negative index into a huge number, so one comparison catches both ends: -1
  // fails as surely as size + 1.
  if (static_cast<size_t>(index.integer()) > size) throw Error("index out of range: {}", index.integer());
  return index.integer();
}

Datum IndexOnce(Any item, Any index) {
  if (item.is_nothing()) throw Error("index of nil pointer");
  if (item.is(Kind::kDict)) {
    if (index.is_nothing()) throw Error("value is nil; should be of type string");
    if (!index.is(Kind::kText)) throw Error("value has type {}; should be string", index.TypeName());
    // A missing key is no error: it gives the zero value for the dict's elements. Only a key that
    // is not a text throws.
    const Datum* value = item.dict().Find(index.text());
    return value != nullptr ? *value : ZeroElement(item);
  }
  if (!IsSequence(item)) throw Error("can't index item of type {}", item.TypeName());
  const size_t position = Position(index, item.Size());
  // Position lets the size itself through because a slice may end there, but no item lies there.
  // For a list of 3, index 3 is stopped here, while 4 and -1 already failed in Position.
  if (position == item.Size()) throw Error("reflect: slice index out of range");
  if (item.is(Kind::kList)) return item.list()[position];
  // Without the cast to unsigned char, a byte above 127 could come out negative where char is
  // signed.
  return {int64_t{static_cast<unsigned char>(item.text()[position])}, IntType::kUint8};
}

Datum Index(Any root, Rest<> indices) {
  if (root.is_nothing()) throw Error("index of untyped nil");
  Datum item = root;
  // Each result is the container for the next index, so `index $m "a" 0` looks up "a" and then
  // takes item 0 of what it found. Without indices the root itself comes back.
  for (Any index : indices) item = IndexOnce(item, index);
  return item;
}

Datum Slice(Any item, Rest<> indices) {
  if (item.is_nothing()) throw Error("slice of untyped nil");
  if (!IsSequence(item)) throw Error("can't slice item of type {}", item.TypeName());
  if (indices.size() > (item.is(Kind::kText) ? 2 : 3)) {
    throw Error("too many slice indexes: {}", indices.size());
  }
  const size_t from = indices.empty() ? 0 : Position(indices[0], item.Size());
  const size_t to = indices.size() < 2 ? item.Size() : Position(indices[1], item.Size());
  // Both bounds are within the size by now, so this check is all that keeps `to - from` from
  // wrapping around. For "hello", bounds 1 and 3 give substr(1, 2), which is "el".
  if (from > to) throw Error("invalid slice index: {} > {}", from, to);
  if (item.is(Kind::kText)) return item.text().substr(from, to - from);
  // Byte lists have to be caught before the general case, so that they are cut as bytes and remain
  // byte lists.
  if (item.has_type(kBytes)) return Datum::Bytes(item.bytes().substr(from, to - from));
  const auto part = std::span(item.list()).subspan(from, to - from);
  return {List(part.begin(), part.end()), item.type()};
}

// No datum is a function, so `call` can only say so.
Datum CallDatum(Any callee, Rest<> /*arguments*/) {
  throw callee.is_nothing() ? Error("call of nil") : Error("non-function of type {}", callee.TypeName());
}

// The text that the escaping functions work on.
std::string Printed(Rest<> operands) {
  List shown(operands.begin(), operands.end());
  // Only the copy is changed. The placeholder is escaped like other text, so html shows nothing as
  // "&lt;no value&gt;".
  std::ranges::replace_if(shown, &Datum::is_nothing, Datum("<no value>"));
  return Sprint(shown);
}

std::string EscapeHtml(Rest<> operands) {
  std::string out;
  // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all above 127 and
  // match no case, so they pass through unchanged.
  for (const char c : Printed(operands)) {
    switch (c) {
      case '\0': AppendRune(out, kReplacementRune); break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EscapeJavaScript(Rest<> operands) {
  std::string out;
  for (const char32_t code : ToRunes(Printed(operands))) {
    if (code == '<' || code == '>' || code == '&' || code == '=' || (code != 0x7F && !IsPrintable(code))) {
      out += fmt::format("\\u{:04X}", static_cast<uint32_t>(code));
      continue;
    }
    if (code == '\\' || code == '\'' || code == '"') out += '\\';
    AppendRune(out, code);
  }
  return out;
}

std::string EscapeQuery(Rest<> operands) {
  // The pluses go in after the encoding, so they are not encoded themselves.
  return ReplaceAll(PercentEncode(Printed(operands), " "), " ", "+");
}

Function Junction(Function::Form form) {
  // Static storage keeps the array alive after the return, so the Function may refer to it. No
  // callable is set: the form alone tells "and" from "or".
  static constexpr Parameter kAtLeastOne[] = {Parameter::kAny, Parameter::kAny};
  return {.parameters = kAtLeastOne, .variadic = true, .form = form};
}

}  // namespace

void AddLanguageFunctions(Functions& functions) {
  functions.Add("and", Junction(Function::Form::kAnd));
  functions.Add("or", Junction(Function::Form::kOr));
  functions.Add("not", [](Any datum) { return !datum.IsTrue(); });
  functions.Add("eq", EqualsAny);
  functions.Add("ne", [](Any a, Any b) { return !Equal(a, b); });
  functions.Add("lt", Less);
  functions.Add("le", LessOrEqual);
  // gt and ge negate le and lt. Operands that cannot be ordered still throw, since an Error passes
  // through the negation.
  functions.Add("gt", [](Any a, Any b) { return !LessOrEqual(a, b); });
  functions.Add("ge", [](Any a, Any b) { return !Less(a, b); });
  functions.Add("len", Length);
  functions.Add("index", Index);
  functions.Add("slice", Slice);
  functions.Add("call", CallDatum);
  functions.Add("print", [](Rest<> operands) { return Sprint(operands); });
  functions.Add("println", [](Rest<> operands) { return Sprintln(operands); });
  functions.Add("printf", [](Text format, Rest<> operands) { return Sprintf(format, operands); });
  functions.Add("html", EscapeHtml);
  functions.Add("js", EscapeJavaScript);
  functions.Add("urlquery", EscapeQuery);
}

}  // namespace quarx::tmpl
