// Defaults, choices and questions about types.
#include <algorithm>

#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

// Gives the first candidate that IsTrue accepts, and nullptr when there is none or no candidates
// were passed.
Datum Coalesce(Rest<> candidates) {
  const auto found = std::ranges::find_if(candidates, &Datum::IsTrue);
  return found == candidates.end() ? nullptr : *found;
}

Datum Copy(Any datum) {
  // Nothing is refused here, before DeepCopy is called.
  if (datum.is_nothing()) throw Error("reflect: call of reflect.Value.Type on zero Value");
  return DeepCopy(datum);
}

}  // namespace

void AddLogicFunctions(Functions& functions) {
  // The fallback comes first and the value is optional, so a call with the fallback alone returns
  // it. The emptiness test has to precede the access to given[0].
  functions.Add("default", [](Any fallback, Rest<> given) {
    return !given.empty() && given[0].IsTrue() ? given[0] : fallback;
  });
  functions.Add("empty", [](Any datum) { return !datum.IsTrue(); });
  functions.Add("coalesce", Coalesce);
  // With no operands `all` is true and `any` is false.
  functions.Add("all", [](Rest<> data) { return std::ranges::all_of(data, &Datum::IsTrue); });
  functions.Add("any", [](Rest<> data) { return std::ranges::any_of(data, &Datum::IsTrue); });
  functions.Add("ternary", [](Any yes, Any no, bool condition) { return condition ? yes : no; });
  // The return type has to be written out: Raise never returns, so the lambda would otherwise be
  // deduced as void.
  functions.Add("fail", [](Text message) -> Datum { Raise(message); });

  functions.Add("typeOf", [](Any datum) { return datum.TypeName(); });
  functions.Add("typeIs", [](Text name, Any datum) { return datum.TypeName() == name; });
  // Accepts the named type and a pointer to it, but not the reverse: "T" matches both T and *T,
  // while "*T" does not match T.
  functions.Add("typeIsLike", [](Text name, Any datum) {
    return datum.TypeName() == name || datum.TypeName() == "*" + name;
  });
  functions.Add("kindOf", [](Any datum) { return datum.KindName(); });
  functions.Add("kindIs", [](Text name, Any datum) { return datum.KindName() == name; });
  functions.Add("deepEqual", DeepEqual);
  functions.AddAs({"deepCopy", "mustDeepCopy"}, Copy);
}

}  // namespace quarx::tmpl
