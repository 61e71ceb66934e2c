// Prints the JSON export of a CUE file, or the OpenAPI document of its definitions.

#include <iostream>
#include <string>

#include "lib/base/error.h"
#include "lib/base/files.h"
#include "lib/cue/cue.h"
#include "lib/data/json.h"

namespace quarx {
namespace {

struct Options {
  std::string file;
  // Empty stands for the whole file.
  Strings path;
  bool openapi = false;
};

Options ParseOptions(const Strings& arguments) {
  const auto usage = [] { return Error("usage: cue-export FILE [-e PATH] [--openapi]"); };
  Options options;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (*argument == "--openapi") {
      options.openapi = true;
    } else if (*argument == "-e" && argument + 1 != arguments.end()) {
      // The value is consumed together with its flag, and "a.b" becomes the two names "a" and "b".
      // A "-e" with nothing after it falls through to the usage error, as does a second file.
      options.path = Split(*++argument, ".");
    } else if (options.file.empty() && !argument->starts_with('-')) {
      options.file = *argument;
    } else {
      throw usage();
    }
  }
  if (options.file.empty()) throw usage();
  return options;
}

std::string Export(const Options& options) {
  constexpr std::string_view kVersion = "no version";
  const cue::Node root = cue::Compile(ReadFile(options.file));
  const cue::Node node = root.Lookup(options.path);
  // Runs ahead of both forms of output, but covers only the node chosen by the path.
  node.Validate(cue::Check::kEverything);
  if (!options.openapi) return node.ExportText();

  const std::string title = BaseName(options.file);
  // A definition is exported by its parent: for the path "a.b.c" the node "a.b" is looked up and
  // asked for "c". With a single name the parent path is empty.
  const Value document = options.path.empty()
                             ? root.OpenApi(title, kVersion)
                             : root.Lookup(Strings(options.path.begin(), options.path.end() - 1))
                                   .OpenApiOf(options.path.back(), title, kVersion);
  return data::ToJson(
      document, {.indent = "  ", .keys = data::KeyOrder::kAsGiven, .html = data::HtmlCharacters::kPlain});
}

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  try {
    // The text is complete before any of it is printed, so a failure leaves standard output empty
    // and gives exit code 1.
    std::cout << quarx::Export(quarx::ParseOptions({argv + 1, argv + argc})) << '\n';
    return 0;
  } catch (const quarx::Error& error) {
    std::cerr << error.message() << '\n';
    return 1;
  }
}
