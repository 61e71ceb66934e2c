// Shorthands that all tests share.
#pragma once

#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/error.h"
#include "lib/data/json.h"

namespace boost::json {

// Lets a failed expectation show a Value as JSON.
void PrintTo(const value& document, std::ostream* out);

}  // namespace boost::json

namespace quarx {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The message of the Error that `action` throws, or "(no error)".
template <class Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return error.message();
  }
  return "(no error)";
}

}  // namespace quarx
