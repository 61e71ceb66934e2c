// Targets for the two languages that charts and schemas are programmed in.
#include "lib/cue/cue.h"
#include "lib/data/json.h"
#include "lib/tmpl/template.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/targets.h"

namespace quarx::fuzz {
namespace {

// Definitions that share their parts have more paths than could be walked, so this goes only so far.
void Inspect(const cue::Node& node, int levels) {
  node.kinds();
  node.top_operator();
  node.attributes();
  if (levels == 0) return;
  for (const cue::Field& field : node.Fields()) Inspect(field.node, levels - 1);
  for (const cue::Node& element : node.Elements()) Inspect(element, levels - 1);
}

}  // namespace

void Template(std::string_view input) {
  Parts parts(input);
  const tmpl::Template parsed("input", parts.Next(), {.library = tmpl::Library::kCommon});
  parsed.Execute(parts.NextValue());
}

void Cue(std::string_view input) {
  Parts parts(input);
  cue::Node root = cue::Compile(parts.Next());
  if (!parts.done()) root = root.Fill({"options"}, parts.NextValue());
  Attempt([&] { root.Export(); });
  Attempt([&] { root.ExportText(); });
  Attempt([&] { root.Validate(cue::Check::kEverything); });
  Attempt([&] { data::ToJson(root.OpenApi("title", "v1")); });
  Inspect(root, 3);
}

}  // namespace quarx::fuzz
