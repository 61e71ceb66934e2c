// Data as Go's package fmt prints them, complaints such as "%!d(string=a)" included: they end up in
// manifests.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lib/tmpl/datum.h"

namespace quarx::tmpl {

// The verb %v.
void AppendDatum(std::string& out, const Datum& datum);

// A blank separates two operands when neither is a text.
std::string Sprint(std::span<const Datum> operands);
std::string Sprintln(std::span<const Datum> operands);
std::string Sprintf(std::string_view format, std::span<const Datum> operands);

}  // namespace quarx::tmpl
