// Targets for the short texts of flags and fields.
#include "lib/base/semver.h"
#include "lib/base/time.h"
#include "lib/helm/value_options.h"
#include "lib/kube/quantity.h"
#include "lib/kube/selector.h"
#include "lib/net/url.h"
#include "src/util/cron.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/targets.h"

namespace quarx::fuzz {
namespace {

// Compares quantities and not their texts, since String may spell the value otherwise than the
// input did.
void RequireWritable(const kube::Quantity& quantity) {
  Require(MustSucceed([&] { return kube::Quantity::Parse(quantity.String()); }) == quantity,
          "a quantity reads back equal");
}

}  // namespace

void Set(std::string_view input) {
  // One object serves all the arguments and all four forms, so each is also applied on top of what
  // the earlier ones have left.
  Object values;
  for (Parts parts(input); !parts.done();) {
    const std::string_view text = parts.Next();
    Attempt([&] { helm::ApplySetJson(values, text); });
    Attempt([&] { helm::ApplySetString(values, text); });
    // The reader gives back the location as the content, so no file is opened.
    Attempt([&] { helm::ApplySetFile(values, text, [](const std::string& location) { return location; }); });
    Attempt([&] { helm::ApplySet(values, text); });
  }
}

void Selector(std::string_view input) {
  const kube::Selector selector = kube::Selector::Parse(input);
  selector.Matches({{"app", "db"}, {"size", "3"}});
  const std::string written = selector.String();
  // Both sides are texts that String wrote, so the input's own spelling does not matter.
  Require(MustSucceed([&] { return kube::Selector::Parse(written); }).String() == written,
          "a selector reads back equal");
}

void Quantity(std::string_view input) {
  Parts parts(input);
  const kube::Quantity first = kube::Quantity::Parse(parts.Next());
  first.Units();
  first.MilliUnits();
  RequireWritable(first);
  const kube::Quantity second = kube::Quantity::FromValue(parts.NextValue());
  RequireWritable(first + second);
  // Holds only if the sum is exact: 100m + 2 is 2100m, and less 2 that must be 100m again.
  Require(first + second - second == first, "subtraction undoes addition");
}

void Version(std::string_view input) {
  Parts parts(input);
  const std::string_view text = parts.Next();
  // A text that is no range leaves `range` empty, and the versions are still read back without it.
  const auto range = VersionConstraint::TryParse(parts.Next());
  for (const auto parse : {SemVer::Parse, SemVer::ParseLenient, SemVer::ParseStrict}) {
    // Each parser has an Attempt of its own, so a text that one refuses still goes to the others.
    // What a parser accepts must be read back by that same parser.
    Attempt([&] {
      const SemVer version = parse(text);
      Require(MustSucceed([&] { return parse(version.String()); }) == version, "a version reads back equal");
      if (range) range->Admits(version);
    });
  }
}

void Times(std::string_view input) {
  Parts parts(input);
  const std::string_view text = parts.Next();
  const std::string_view layout = parts.done() ? kRfc3339 : parts.Next();
  // The question must be answered for every text, even one that is no schedule, so an error here
  // counts as a failure.
  MustSucceed([&] { return util::IsCronExpression(text); });
  Attempt([&] {
    const Duration duration = ParseDuration(text);
    Require(MustSucceed([&] { return ParseDuration(FormatDuration(duration)); }) == duration,
            "a duration reads back equal");
  });
  FormatTime(ParseTime(text, layout), layout);
}

void Url(std::string_view input) {
  Parts parts(input);
  const std::string_view text = parts.Next();
  Require(net::PathUnescape(net::PathEscape(text)) == text, "an escaped segment reads back equal");
  net::PathUnescape(text);
  net::RedactedUrl(text);
  const std::optional<net::Url> url = net::ParseUrl(text);
  if (!url) return;
  // Credentials follow the origin that we read, and the request goes to the text that we write.
  const std::optional<net::Url> again = net::ParseUrl(url->ToString());
  Require(again && net::SameOrigin(*url, *again), "a written address keeps its origin");
  net::ResolveUrl(*url, parts.Next());
}

}  // namespace quarx::fuzz
