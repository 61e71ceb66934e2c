// Conversions between data, JSON documents and plain values. Those that walk a datum throw when it contains
// itself.
#pragma once

#include "lib/tmpl/datum.h"

namespace quarx::tmpl {

// Go reads every JSON number as a float64; the Kubernetes libraries keep integers as int64.
enum class Numbers { kAsGiven, kFloats };

Datum FromValue(const Value& value, Numbers numbers = Numbers::kAsGiven);
Datum FromObject(const Object& object, Numbers numbers = Numbers::kAsGiven);

// The keys of maps come out sorted, those of structs in the order of their fields.
Value ToValue(const Datum& datum);

Datum DeepCopy(const Datum& datum);

// Equal in type and content, so 1 differs from 1.0.
bool DeepEqual(const Datum& a, const Datum& b);

// These never fail: what is no number gives 0.
int64_t ToInt(const Datum& datum);
double ToFloat(const Datum& datum);

// As printed, except that bytes are taken as text.
std::string ToText(const Datum& datum);

// The items of a list but the nils, or the one thing that is no list, each as ToText gives it.
Strings ToTexts(const Datum& datum);

}  // namespace quarx::tmpl
