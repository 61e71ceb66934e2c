/*
 * Decides whether a text has a named format. HasFormat finds the entry for the name and dialect in
 * a table, and the entry's pattern and test function, where present, must both accept the text.
 * The tests lean on the time parser, the regex compiler and inet_pton, and turn their failures
 * into a plain false.
 */
#include "lib/data/schema_format.h"

#include <algorithm>

#include <arpa/inet.h>

#include "lib/base/error.h"
#include "lib/base/regex.h"
#include "lib/base/time.h"

namespace quarx::data {
namespace {

bool FitsLayout(std::string_view text, std::string_view layout) {
  try {
    // Upper case lets the t and z of "2024-01-02t03:04:05z" meet the capitals in the layout.
    ParseTime(ToUpper(text), layout);
    return true;
  } catch (const Error&) {
    return false;  // The caller words the complaint.
  }
}

// Layouts are written by example, as in Go: 2006 marks the year, 01 the month and 02 the day.
bool IsDate(std::string_view text) { return FitsLayout(text, "2006-01-02"); }
bool IsTime(std::string_view text) {
  // The second layout admits a time without an offset.
  return FitsLayout(text, "15:04:05Z07:00") || FitsLayout(text, "15:04:05");
}
bool IsDateTime(std::string_view text) { return FitsLayout(text, kRfc3339); }
// Wider than the name `date-time` suggests: for JSON Schema a date or a time alone will do.
bool IsDateOrTime(std::string_view text) { return IsDateTime(text) || IsDate(text) || IsTime(text); }
bool IsRegex(std::string_view text) { return Regex::TryCompile(text).has_value(); }

template <int kFamily>
bool IsAddress(std::string_view text) {
  // Large enough for either family: IPv4 fills 4 of its 16 bytes.
  in6_addr address{};
  // inet_pton reads up to the first NUL, so a valid address followed by NUL and more text would
  // pass without this test.
  return text.find('\0') == std::string_view::npos &&
         inet_pton(kFamily, std::string(text).c_str(), &address) == 1;
}

bool IsCidr(std::string_view text) {
  const auto halves = Cut(text, "/");
  // Without a slash or a proper number this stays empty and the text fails.
  const auto bits = halves ? ParseUint(halves->second) : std::nullopt;
  return bits && (IsAddress<AF_INET>(halves->first) ? *bits <= 32
                                                    : IsAddress<AF_INET6>(halves->first) && *bits <= 128);
}

// Limits the whole name; the pattern limits each label to 1 + 61 + 1 = 63 characters.
bool IsHostnameLength(std::string_view text) { return text.size() <= 255; }

// A text must match the pattern, if there is one, and pass the test, if there is one.
struct Format {
  std::string_view name;
  // Absent when both know it.
  std::optional<Dialect> dialect;
  // Has to match the whole text, so it needs no anchors. Empty means that there is no pattern.
  std::string_view pattern;
  bool (*test)(std::string_view) = nullptr;
};

constexpr auto kBoth = std::nullopt;
constexpr Dialect kJson = Dialect::kJsonSchema;
constexpr Dialect kOpenApi = Dialect::kOpenApi;

// The optional first group admits a display name before an address in angle brackets.
constexpr std::string_view kEmail =
    R"(([^<>@]*<)?[^\s@<>(),;:.]+(\.[^\s@<>(),;:.]+)*@[^\s@<>(),;:.]+(\.[^\s@<>(),;:.]+)*>?)";
constexpr std::string_view kUri = R"([a-zA-Z][a-zA-Z0-9+.-]*:[^\\\x00-\x1f]*)";
// Needs no scheme, so even an empty text passes.
constexpr std::string_view kUriReference = R"([^\\\x00-\x1f]*)";

// A name may appear once for each dialect with different rules. The first entry that fits wins, so
// one for both dialects must not share its name with another.
constexpr Format kFormats[] = {
    {"bsonobjectid", kOpenApi, "[[:xdigit:]]{24}"},
    {"byte", kOpenApi, "([A-Za-z0-9+/]{4})*([A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?"},
    {"cidr", kOpenApi, "", IsCidr},
    {"date", kBoth, "", IsDate},
    {"date-time", kJson, "", IsDateOrTime},
    {"date-time", kOpenApi, "", IsDateTime},
    {"datetime", kOpenApi, "", IsDateTime},
    {"duration", kOpenApi,
     R"((?i)0|[-+]?([\d.]+\s*(ns|us|µs|ms|s|m|h|hr|d|w|wk|(nano|micro|milli|sec|min|hour|day|week)[a-z]*)\s*)+)"},
    {"email", kBoth, kEmail},
    {"hexcolor", kOpenApi, "#?([[:xdigit:]]{3}){1,2}"},
    {"hostname", kBoth,
     R"([[:alnum:]]([[:alnum:]-]{0,61}[[:alnum:]])?(\.[[:alnum:]]([[:alnum:]-]{0,61}[[:alnum:]])?)*)",
     IsHostnameLength},
    {"idn-email", kJson, kEmail},
    {"ipv4", kBoth, "", IsAddress<AF_INET>},
    {"ipv6", kBoth, "", IsAddress<AF_INET6>},
    {"iri", kJson, kUri},
    {"iri-reference", kJson, kUriReference},
    {"json-pointer", kJson, "(/([^~/]|~[01])*)*"},
    {"mac", kOpenApi,
     R"([[:xdigit:]]{2}([:-][[:xdigit:]]{2}){5,19}|[[:xdigit:]]{4}(\.[[:xdigit:]]{4}){2,9})"},
    {"regex", kJson, "", IsRegex},
    {"relative-json-pointer", kJson, "(0|[1-9][0-9]*)(#|(/([^~/]|~[01])*)*)"},
    {"time", kJson, "", IsTime},
    {"uri", kJson, kUri},
    {"uri", kOpenApi, R"(([a-zA-Z][a-zA-Z0-9+.-]*:|/)[^\x00-\x1f]*)"},
    {"uri-reference", kJson, kUriReference},
    {"uri-template", kJson, R"(([^\\{}]|\{[^{}]*\})*)"},
    {"uuid", kJson, "[[:xdigit:]]{8}(-[[:xdigit:]]{4}){3}-[[:xdigit:]]{12}"},
    {"uuid", kOpenApi, "[[:xdigit:]]{8}(-?[[:xdigit:]]{4}){3}-?[[:xdigit:]]{12}"},
};

}  // namespace

bool HasFormat(std::string_view text, std::string_view format, Dialect dialect) {
  const auto* known = std::ranges::find_if(kFormats, [&](const Format& candidate) {
    // An entry without a dialect takes on the one asked for, and so fits either.
    return candidate.name == format && candidate.dialect.value_or(dialect) == dialect;
  });
  if (known == std::end(kFormats)) return true;
  return (known->pattern.empty() || Regex(known->pattern).FullMatch(text)) &&
         (known->test == nullptr || known->test(text));
}

}  // namespace quarx::data
