// What each dialect says about each kind of violation.
#pragma once

#include <string_view>

namespace quarx::data::wording {

// Formats in which {0} and {1} are the details that the validator gives, and {field} the field. An API server
// begins with "<field> in body", except where a wording begins with the quoted field.
struct Wording {
  // Both members draw on the same details by position, and either may leave out one that the other
  // shows. Renumbering {0} or {1} means changing what the validator passes for both dialects.
  std::string_view json_schema;
  // A wording that does not start with the quoted field has to read on from the prefix: kRequired
  // for a field "spec" gives "spec in body is required".
  std::string_view open_api;
};

inline constexpr Wording kFalse{"False always fails validation", "is not allowed"};
inline constexpr Wording kType{"Invalid type. Expected: {0}, given: {1}", "must be of type {0}: \"{1}\""};
inline constexpr Wording kConst{"{field} does not match: {0}", "should be {0}"};
// Both texts list the permitted values, but one takes them from {0} and the other from {1}, so the
// validator has to supply both details.
inline constexpr Wording kEnum{"{field} must be one of the following: {0}", "should be one of {1}"};

inline constexpr Wording kAllOf{"Must validate all the schemas (allOf)",
                                "\"{field}\" must validate all the schemas (allOf)"};
inline constexpr Wording kAnyOf{"Must validate at least one schema (anyOf)",
                                "\"{field}\" must validate at least one schema (anyOf)"};
// Only the second text shows {0}, so the detail is needed even though the first ignores it.
inline constexpr Wording kOneOf{"Must validate one and only one schema (oneOf)",
                                "\"{field}\" must validate one and only one schema (oneOf). Found {0}"};
inline constexpr Wording kNot{"Must not validate the schema (not)",
                              "\"{field}\" must not validate the schema (not)"};
// The second text lacks the quoted field at its front, so it follows the prefix, unlike those from
// kAllOf to kNot.
inline constexpr Wording kThen{R"(Must validate "then" as "if" was valid)",
                               "must validate the schema (then)"};
inline constexpr Wording kElse{R"(Must validate "else" as "if" was not valid)",
                               "must validate the schema (else)"};

// The limit is {0} for one dialect and {1} for the other, here and in the four bounds that follow.
// Swapping the details would put something else in its place.
inline constexpr Wording kMultipleOf{"Must be a multiple of {0}", "should be a multiple of {1}"};
inline constexpr Wording kMinimum{"Must be greater than or equal to {0}",
                                  "should be greater than or equal to {1}"};
inline constexpr Wording kMaximum{"Must be less than or equal to {0}", "should be less than or equal to {1}"};
inline constexpr Wording kExclusiveMinimum{"Must be greater than {0}", "should be greater than {1}"};
inline constexpr Wording kExclusiveMaximum{"Must be less than {0}", "should be less than {1}"};

// Unlike the numeric bounds, the limits on lengths and counts are {0} in both dialects.
inline constexpr Wording kMinLength{"String length must be greater than or equal to {0}",
                                    "should be at least {0} chars long"};
inline constexpr Wording kMaxLength{"String length must be less than or equal to {0}",
                                    "should be at most {0} chars long"};
inline constexpr Wording kPattern{"Does not match pattern '{0}'", "should match '{0}'"};
inline constexpr Wording kFormat{"Does not match format '{0}'", "must be of type {0}: {1}"};

inline constexpr Wording kMinItems{"Array must have at least {0} items", "should have at least {0} items"};
inline constexpr Wording kMaxItems{"Array must have at most {0} items", "should have at most {0} items"};
inline constexpr Wording kAdditionalItems{"No additional items allowed on array",
                                          "can't have additional items"};
// {0} and {1} are the positions of two equal items, which the second text does not mention.
inline constexpr Wording kUniqueItems{"array items[{0},{1}] must be unique", "shouldn't contain duplicates"};
inline constexpr Wording kContains{"At least one of the items must match",
                                   "should have an item that matches"};

inline constexpr Wording kMinProperties{"Must have at least {0} properties",
                                        "should have at least {0} properties"};
inline constexpr Wording kMaxProperties{"Must have at most {0} properties",
                                        "should have at most {0} properties"};
// The first text names the missing key through {0}. The second leaves that to the prefix, so the
// field passed along has to be the missing one and not the object around it.
inline constexpr Wording kRequired{"{0} is required", "is required"};
inline constexpr Wording kAdditionalProperty{"Additional property {0} is not allowed",
                                             "is a forbidden property"};
inline constexpr Wording kPropertyName{"Property name of \"{0}\" does not match",
                                       "should not have the property {0}"};
inline constexpr Wording kDependency{"Has a dependency on {0}", "\"{field}\" has a dependency on {0}"};

}  // namespace quarx::data::wording
