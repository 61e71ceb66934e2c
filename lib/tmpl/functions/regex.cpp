/*
 * Gives templates their regular expression functions, which share one cache of compiled patterns.
 * Most of them are plain functions over a compiled Regex; WithPattern wraps each in a lambda that
 * first gets the expression for the pattern text from the cache. The lambdas own the cache
 * together, so it lives as long as any of them.
 */
#include "lib/base/regex.h"

#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

// Charts use a few patterns over and over, and compiling costs more than matching.
class Patterns {
 public:
  // The reference points into the map and holds only until a later call empties it, so use it at
  // once and do not keep it. A pattern that fails to compile throws before anything is stored.
  const Regex& Compile(const std::string& pattern) {
    constexpr size_t kMaxKept = 256;
    if (const auto found = compiled_.find(pattern); found != compiled_.end()) return found->second;
    // A full cache is dropped as a whole when a new pattern arrives. This has to happen before the
    // new entry goes in, or the returned reference would dangle.
    if (compiled_.size() >= kMaxKept) compiled_.clear();
    return compiled_.emplace(pattern, Regex(pattern)).first->second;
  }

 private:
  Map<Regex> compiled_;
};

std::string_view Find(const Regex& regex, Text text) {
  const auto match = regex.Find(text);
  // No match gives an empty text, which looks the same as a match of length zero.
  return match ? match->front() : "";
}

// For this and Split, a negative limit is none.
Datum FindAll(const Regex& regex, Text text, int64_t limit) {
  List found;
  for (const Regex::Groups& match : regex.FindAll(text)) {
    // The size never equals a negative limit, so the loop then runs through all matches. A limit
    // of 0 stops before the first and leads to the nil list.
    if (std::ssize(found) == limit) break;
    found.emplace_back(match.front());
  }
  return found.empty() ? Datum::NilList(kTextList) : Datum(std::move(found), kTextList);
}

Datum SplitAround(const Regex& regex, Text text, int64_t limit) {
  if (limit == 0) return Datum::NilList(kTextList);
  // Without this an empty text would give no pieces at all, since `end` would equal its size
  // below.
  if (text.empty()) return Strings{""};
  Strings pieces;
  size_t start = 0;
  size_t end = 0;
  for (const Regex::Groups& match : regex.FindAll(text)) {
    // Leaves room for the remainder as the last piece: "a,b,c" split at commas with limit 2 gives
    // "a" and "b,c".
    if (std::ssize(pieces) + 1 == limit) break;
    // The match is a view into `text`, so the difference of the pointers is its offset.
    end = match.front().data() - text.data();
    // An empty match at the very start adds no empty piece in front, but a separator there does:
    // ",a" gives "" and "a".
    if (end + match.front().size() > 0) pieces.push_back(text.substr(start, end - start));
    start = end + match.front().size();
  }
  // `end` is where the last match used began. Only an empty match at the end of the text makes it
  // equal the size, and then nothing is left to add; "a," still gives "a" and "".
  if (end != text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

std::string Replace(const Regex& regex, Text text, Text replacement) {
  return regex.ReplaceAll(text, replacement, kMaxTextSize);
}

std::string ReplaceLiterally(const Regex& regex, Text text, Text replacement) {
  // A dollar sign in a replacement refers to a group, so each one is doubled to stand for itself:
  // "$1" is passed on as "$$1" and comes out as "$1".
  return Replace(regex, text, ReplaceAll(replacement, "$", "$$"));
}

// Gives the template function that takes a pattern where `function` takes the compiled expression.
template <class Result, class... Params>
auto WithPattern(const std::shared_ptr<Patterns>& patterns, Result (*function)(const Regex&, Params...)) {
  // The cache pointer is captured by value, which keeps the cache alive after AddRegexFunctions
  // returns.
  return [patterns, function](Text pattern, Params... arguments) {
    return function(patterns->Compile(pattern), arguments...);
  };
}

}  // namespace

void AddRegexFunctions(Functions& functions) {
  const auto patterns = std::make_shared<Patterns>();
  // The search is inside the try as well, so an Error from matching also gives false.
  functions.Add("regexMatch", [patterns](Text pattern, Text text) {
    try {
      return patterns->Compile(pattern).Search(text);
    } catch (const Error&) {
      // Unlike its "must" twin, this one takes a malformed pattern to match nothing.
      return false;
    }
  });
  functions.Add("mustRegexMatch",
                [patterns](Text pattern, Text text) { return patterns->Compile(pattern).Search(text); });
  functions.AddAs({"regexFind", "mustRegexFind"}, WithPattern(patterns, Find));
  functions.AddAs({"regexFindAll", "mustRegexFindAll"}, WithPattern(patterns, FindAll));
  functions.AddAs({"regexSplit", "mustRegexSplit"}, WithPattern(patterns, SplitAround));
  functions.AddAs({"regexReplaceAll", "mustRegexReplaceAll"}, WithPattern(patterns, Replace));
  functions.AddAs({"regexReplaceAllLiteral", "mustRegexReplaceAllLiteral"},
                  WithPattern(patterns, ReplaceLiterally));
  functions.Add("regexQuoteMeta", QuoteMeta);
}

}  // namespace quarx::tmpl
