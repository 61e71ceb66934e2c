#include "lib/base/regex.h"

#include <algorithm>

#include <re2/re2.h>

#include "lib/base/error.h"
#include "lib/base/strings.h"
#include "lib/base/utf8.h"

namespace quarx {
namespace {

// Go also writes a named group "(?<name>", which RE2 knows only as "(?P<name>".
std::shared_ptr<const RE2> Compile(std::string_view pattern) {
  auto compiled = std::make_shared<const RE2>(re2::StringPiece(pattern), RE2::Quiet);
  if (compiled->ok()) return compiled;
  auto respelled = std::make_shared<const RE2>(ReplaceAll(pattern, "(?<", "(?P<"), RE2::Quiet);
  return respelled->ok() ? respelled : compiled;
}

}  // namespace

Regex::Regex(std::string_view pattern) : compiled_(Compile(pattern)) {
  if (!compiled_->ok()) throw Error("error parsing regexp: {}", compiled_->error());
}

std::optional<Regex> Regex::TryCompile(std::string_view pattern) {
  auto compiled = Compile(pattern);
  if (!compiled->ok()) return std::nullopt;
  return Regex(std::move(compiled));
}

bool Regex::Search(std::string_view text) const { return RE2::PartialMatch(text, *compiled_); }
bool Regex::FullMatch(std::string_view text) const { return RE2::FullMatch(text, *compiled_); }

std::optional<Regex::Groups> Regex::Find(std::string_view text) const { return FindFrom(text, 0); }

std::optional<Regex::Groups> Regex::FindFrom(std::string_view text, size_t start) const {
  const int count = compiled_->NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> pieces(count);
  if (!compiled_->Match(text, start, text.size(), RE2::UNANCHORED, pieces.data(), count)) return std::nullopt;
  Groups groups;
  for (const re2::StringPiece& piece : pieces) groups.emplace_back(piece.data(), piece.size());
  return groups;
}

std::vector<Regex::Groups> Regex::FindAll(std::string_view text) const {
  std::vector<Groups> matches;
  size_t start = 0;
  while (std::optional<Groups> groups = FindFrom(text, start)) {
    const std::string_view match = groups->front();
    const bool abuts = !matches.empty() && matches.back().front().end() == match.begin();
    if (!match.empty() || !abuts) matches.push_back(std::move(*groups));
    start = match.end() - text.begin();
    if (!match.empty()) continue;
    if (start == text.size()) break;
    start += DecodeRune(text.substr(start)).size;
  }
  return matches;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement, size_t max_size) const {
  std::string replaced;
  auto copied = text.begin();
  for (const Groups& groups : FindAll(text)) {
    replaced.append(copied, groups.front().begin()).append(Expand(replacement, groups));
    if (replaced.size() > max_size) {
      throw Error("the replacements make a text of more than {} bytes", max_size);
    }
    copied = groups.front().end();
  }
  replaced.append(copied, text.end());
  return replaced;
}

std::string Regex::Expand(std::string_view replacement, const Groups& groups) const {
  std::string expanded;
  while (const auto halves = Cut(replacement, "$")) {
    expanded += halves->first;
    const bool braced = halves->second.starts_with('{');
    const std::string_view rest = halves->second.substr(braced ? 1 : 0);
    const std::string name(rest.begin(),
                           std::ranges::find_if(rest, [](char c) { return !IsAlnum(c) && c != '_'; }));
    if (name.empty() || (braced && !rest.substr(name.size()).starts_with('}'))) {
      expanded += '$';
      replacement = TrimPrefix(halves->second, "$");
      continue;
    }
    const auto& named = compiled_->NamedCapturingGroups();
    const size_t index = named.contains(name) ? named.at(name) : ParseUint(name).value_or(SIZE_MAX);
    if (index < groups.size()) expanded += groups[index];
    replacement = rest.substr(name.size() + (braced ? 1 : 0));
  }
  expanded += replacement;
  return expanded;
}

std::string QuoteMeta(std::string_view text) {
  std::string quoted;
  for (const char c : text) {
    if (Contains(R"(\.+*?()|[]{}^$)", {&c, 1})) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

}  // namespace quarx
