/*
 * Gives templates the files of a chart as a map with methods. FilesObject wraps the files in the
 * type kFiles, whose methods come from FilesMethods. Glob narrows the map and returns the same
 * type, so that a template can go on with AsConfig or AsSecrets on the result; Get, GetBytes and
 * Lines read one file by name.
 */
#include "lib/helm/template_files.h"

#include "lib/base/encoding.h"
#include "lib/base/regex.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::helm {
namespace {

using tmpl::Any;
using tmpl::Datum;
using tmpl::Dict;
using tmpl::Text;

// Declared ahead because kFiles needs it, while Glob, one of the methods, needs kFiles.
const tmpl::Functions& FilesMethods();

constexpr tmpl::Type kFiles{"engine.files", tmpl::Elements::kBytes, FilesMethods};

// Translates the start of a glob, and removes it from there. `braces` counts the open "{".
std::string TranslateGlobStep(std::string_view& glob, int& braces) {
  // Returns the first `size` characters and moves `glob` past them. The caller makes sure that
  // `glob` isn't empty.
  const auto take = [&](size_t size) { return std::exchange(glob, glob.substr(size)).substr(0, size); };
  // Has to come before the switch, which would take "**" for two single stars that stop at a "/".
  if (glob.starts_with("**")) {
    take(2);
    return ".*";
  }
  // The character after a backslash stands for itself. A lone backslash at the end falls through
  // to the default case and is matched literally.
  if (glob.starts_with('\\') && glob.size() > 1) return QuoteMeta(take(2).substr(1));
  if (const size_t end = glob.find(']'); glob.starts_with('[') && end != std::string_view::npos) {
    // For "[!a]" `end` is 3, `set` is "!a" and the result "[^a]".
    const std::string_view set = take(end + 1).substr(1, end - 1);
    return fmt::format("[{}{}]", set.starts_with('!') ? "^" : "", QuoteMeta(TrimPrefix(set, "!")));
  }
  switch (const std::string_view character = take(1); character[0]) {
    case '*': return "[^/]*";
    case '?': return "[^/]";
    // Reached only when no "]" follows. "[a" then fails to compile, and Glob matches every file.
    case '[': return "[";
    case '{': ++braces; return "(?:";
    case '}':
      if (braces == 0) return "\\}";
      --braces;
      return ")";
    case ',': return braces > 0 ? "|" : ",";
    default: return QuoteMeta(character);
  }
}

// "*" and "?" stay within a folder, "**" does not; "[a-z]", "[!a]" and "{a,b}" choose. A malformed pattern
// matches every file, as in Helm.
Datum Glob(Any files, std::string_view glob) {
  std::string pattern;
  int braces = 0;
  while (!glob.empty()) pattern += TranslateGlobStep(glob, braces);
  // Closes the braces left open, so "{a,b" becomes "(?:a|b)" and works like "{a,b}".
  const auto regex = Regex::TryCompile(pattern + Repeat(")", braces));
  std::vector<Dict::Entry> matching;
  for (const Dict::Entry& file : files.dict()) {
    if (!regex || regex->FullMatch(file.first)) matching.push_back(file);
  }
  return {Dict(std::move(matching)), kFiles};
}

Datum GetBytes(Any files, Text name) {
  const Datum* bytes = files.dict().Find(name);
  // An unknown name gives empty bytes, not an error. Get and Lines inherit this.
  return bytes != nullptr ? *bytes : Datum::Bytes("");
}

Strings Lines(Any files, Text name) {
  const Datum file = GetBytes(files, name);
  // One newline at the end is dropped first, so "a\nb\n" has two lines. An empty file has none,
  // where Split alone could give one empty line.
  return file.bytes().empty() ? Strings() : Split(TrimSuffix(file.bytes(), "\n"), "\n");
}

// The YAML for the `data` of a ConfigMap or Secret. The keys are the names without their folders.
std::string AsData(Any files, std::string (*encode)(std::string_view)) {
  Dict entries;
  for (const auto& [name, file] : files.dict()) {
    // Without a "/" rfind gives npos, and adding 1 wraps to 0, which keeps the whole name. "a/x"
    // and "b/x" end up under the one key "x".
    entries.Set(name.substr(name.rfind('/') + 1), encode(file.bytes()));
  }
  return tmpl::ToYamlText(std::move(entries));
}

const tmpl::Functions& FilesMethods() {
  // Built at the first call and shared from then on.
  static const tmpl::Functions kMethods = [] {
    tmpl::Functions methods;
    methods.Add("Get", [](Any files, Text name) { return GetBytes(files, name).bytes(); });
    methods.Add("GetBytes", GetBytes);
    methods.Add("Glob", Glob);
    methods.Add("Lines", Lines);
    methods.Add("AsConfig", [](Any files) {
      return AsData(files, [](std::string_view bytes) { return std::string(bytes); });
    });
    methods.Add("AsSecrets", [](Any files) { return AsData(files, Base64Encode); });
    return methods;
  }();
  return kMethods;
}

}  // namespace

Datum FilesObject(const std::vector<File>& files) {
  std::vector<Dict::Entry> entries;
  entries.reserve(files.size());
  for (const File& file : files) entries.emplace_back(file.name, Datum::Bytes(file.data));
  return {Dict(std::move(entries)), kFiles};
}

}  // namespace quarx::helm
