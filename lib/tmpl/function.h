// Functions that templates can call. A function is plain C++; its signature says what the evaluator must
// check:
//
//   functions.Add("repeat", [](int64_t count, Text text) { ... });
//
// A parameter is bool, int64_t (Go's int), double, Text, Any, DictArg or, in the last place, Rest<one of
// those>. The result is anything that makes a Datum. A function fails by throwing an Error.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "lib/base/error.h"
#include "lib/tmpl/datum.h"

namespace quarx::tmpl {

using Text = const std::string&;
using Any = const Datum&;

// A map[string]interface{}.
struct DictArg : Datum {};

template <class Each = Any>
struct Rest : std::span<const Datum> {};

enum class Parameter : uint8_t { kAny, kBool, kInt, kFloat, kText, kDict };

struct Function {
  // `and` and `or` stop at the operand that decides, so the evaluator runs them itself.
  enum class Form : uint8_t { kOrdinary, kAnd, kOr };

  std::span<const Parameter> parameters;
  // Whether the last parameter stands for any number of arguments.
  bool variadic = false;
  // Gets arguments that match the parameters.
  std::function<Datum(std::span<const Datum>)> call;
  Form form = Form::kOrdinary;
};

namespace binding {

template <Parameter kParameter, bool kIsRest = false>
struct Declared {
  static constexpr Parameter kAs = kParameter;
  static constexpr bool kRest = kIsRest;
};

// Each Get takes its argument from the front of the span.
template <class T>
struct Argument;

template <>
struct Argument<Any> : Declared<Parameter::kAny> {
  static Any Get(std::span<const Datum> from) { return from[0]; }
};
template <>
struct Argument<bool> : Declared<Parameter::kBool> {
  static bool Get(std::span<const Datum> from) { return from[0].truth(); }
};
template <>
struct Argument<int64_t> : Declared<Parameter::kInt> {
  static int64_t Get(std::span<const Datum> from) { return from[0].integer(); }
};
template <>
struct Argument<double> : Declared<Parameter::kFloat> {
  static double Get(std::span<const Datum> from) { return from[0].real(); }
};
template <>
struct Argument<Text> : Declared<Parameter::kText> {
  static Text Get(std::span<const Datum> from) { return from[0].text(); }
};
template <>
struct Argument<std::string_view> : Argument<Text> {};
template <>
struct Argument<const DictArg&> : Declared<Parameter::kDict> {
  static DictArg Get(std::span<const Datum> from) { return {from[0]}; }
};
template <class Each>
struct Argument<Rest<Each>> : Declared<Argument<Each>::kAs, true> {
  static Rest<Each> Get(std::span<const Datum> from) { return {from}; }
};

template <class... Params, class Callable>
Function Bind(Callable callable) {
  static constexpr std::array<Parameter, sizeof...(Params)> kParameters{Argument<Params>::kAs...};
  const auto call = [callable = std::move(callable)](std::span<const Datum> arguments) {
    return [&]<size_t... kIndex>(std::index_sequence<kIndex...>)->Datum {
      return callable(Argument<Params>::Get(arguments.subspan(kIndex))...);
    }
    (std::index_sequence_for<Params...>());
  };
  return {kParameters, (Argument<Params>::kRest || ...), call};
}

}  // namespace binding

class Functions {
 public:
  // A later function replaces an earlier one of the same name.
  void Add(std::string_view name, Function function) {
    by_name_.insert_or_assign(std::string(name), std::move(function));
  }

  template <class Result, class... Params>
  void Add(std::string_view name, Result (*function)(Params...)) {
    Add(name, binding::Bind<Params...>(function));
  }

  template <class Result, class... Params>
  void Add(std::string_view name, std::function<Result(Params...)> function) {
    Add(name, binding::Bind<Params...>(std::move(function)));
  }

  // Lambdas go through one of the two above, so that the glue is compiled once for each signature.
  template <class Lambda>
  void Add(std::string_view name, Lambda lambda) {
    if constexpr (std::is_empty_v<Lambda>) {
      Add(name, +lambda);
    } else {
      Add(name, std::function(std::move(lambda)));
    }
  }

  // Adds `function` under several names.
  template <class Callable>
  void AddAs(std::initializer_list<std::string_view> names, const Callable& function) {
    for (const std::string_view name : names) Add(name, function);
  }

  // The result stays valid as long as this table lives, even if it is moved.
  const Function* Find(std::string_view name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : &found->second;
  }

 private:
  Map<Function> by_name_;
};

inline const Function* FindMethod(const Datum& receiver, std::string_view name) {
  if (!receiver.is_container() || receiver.type().methods == nullptr || !IsUpper(name[0])) return nullptr;
  return receiver.type().methods().Find(name);
}

}  // namespace quarx::tmpl
