/*
 * Builds the names of objects from their parts, matches names against patterns, and respells them
 * in other cases. The two respelling functions walk the trimmed text one character at a time and
 * remember the previous one, which tells them where a word begins.
 */
#include "src/util/names.h"

#include <fmt/core.h>

#include "lib/base/regex.h"
#include "lib/base/strings.h"

namespace quarx::util {
namespace {

constexpr char kCaseDistance = 'a' - 'A';

char Lower(char c) { return IsUpper(c) ? static_cast<char>(c + kCaseDistance) : c; }
char Upper(char c) { return IsLower(c) ? static_cast<char>(c - kCaseDistance) : c; }

bool IsDelimiter(char c) { return std::string_view("-_ \t\r\n").find(c) != std::string_view::npos; }

// The capital after a small letter, and the last of several capitals when a small letter follows.
bool BeginsWord(char previous, char current, char next) {
  return IsUpper(current) && (IsLower(previous) || (IsUpper(previous) && IsLower(next)));
}

}  // namespace

std::string GenerateAccountSecretName(std::string_view cluster, std::string_view component,
                                      std::string_view account) {
  // Kubernetes allows no underscore in the name of a Secret, but an account may have one.
  return fmt::format("{}-{}-account-{}", cluster, component, ReplaceAll(account, "_", "-"));
}

std::string GenerateComponentHeadlessServiceName(std::string_view cluster, std::string_view component,
                                                 std::string_view service) {
  if (service.empty()) return fmt::format("{}-{}-headless", cluster, component);
  return fmt::format("{}-{}-{}-headless", cluster, component, service);
}

std::string BuildAddonReleaseName(std::string_view addon) { return fmt::format("dv-addon-{}", addon); }

bool PrefixOrRegexMatched(std::string_view name, std::string_view pattern) {
  if (name.starts_with(pattern)) return true;
  // A pattern that quoting leaves unchanged is plain text, and plain text counts only as a prefix:
  // "sql" does not match "mysql". A pattern that does not compile matches nothing beyond its
  // literal prefix.
  if (QuoteMeta(pattern) == pattern) return false;
  const std::optional<Regex> regex = Regex::TryCompile(pattern);
  return regex && regex->Search(name);
}

std::string KebabCase(std::string_view name) {
  name = Trim(name);
  std::string kebab;
  char previous = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char current = name[i];
    const bool last = i + 1 == name.size();
    // A run of delimiters gives one dash, so "a__b" becomes "a-b". A delimiter at the very end
    // takes the other branch and is kept as it is.
    if (IsDelimiter(current) && !last) {
      if (!IsDelimiter(previous)) kebab += '-';
    } else {
      // The '\0' after the last character is no small letter, so "userID" gives "user-id", with no
      // dash before the "D".
      if (BeginsWord(previous, current, last ? '\0' : name[i + 1])) kebab += '-';
      kebab += Lower(current);
    }
    previous = current;
  }
  return kebab;
}

std::string LowerCamelCase(std::string_view name) {
  std::string camel;
  char previous = 0;
  for (const char current : Trim(name)) {
    if (!IsDelimiter(current)) {
      // A capital survives only after a delimiter or a small letter: "myHTTPPort" gives
      // "myHttpport".
      camel += IsDelimiter(previous) ? Upper(current) : IsLower(previous) ? current : Lower(current);
    }
    previous = current;
  }
  return camel;
}

}  // namespace quarx::util
