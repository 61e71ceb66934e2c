// Parameters as a user gives them and a request carries them, and as they are merged into a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::configuration {

// Texts by name. No text removes the parameter, and after a name that begins with "@" the text is JSON.
using ParameterTexts = Map<std::optional<std::string>>;
// Typed values by name. Null removes the parameter.
using ParameterMap = Map<Value>;

inline constexpr std::string_view kListMark = "@";

using ValueTransformer = std::function<Value(std::string_view text, std::string_view name)>;

// Without a transformer the texts stay texts. Throws on a marked text that is not JSON.
ParameterMap FromStringMap(const ParameterTexts& texts, const ValueTransformer& transform = {});

}  // namespace quarx::configuration
