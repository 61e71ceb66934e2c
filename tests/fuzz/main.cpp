// quarx-fuzz --target=NAME [libFuzzer's arguments]
//
// libFuzzer passes over arguments that begin with two dashes. Each target has its first inputs in seeds/NAME
// and may have the words of its language in dictionaries/NAME.dict.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tests/fuzz/harness.h"
#include "tests/fuzz/targets.h"

namespace quarx::fuzz {
namespace {

struct Target {
  std::string_view name;
  void (*run)(std::string_view input);
};

constexpr Target kTargets[] = {
    {"archive", Archive},
    {"chart", Chart},
    {"configuration", Configuration},
    {"cue", Cue},
    {"index", ChartIndex},
    {"json", Json},
    {"jsonpath", JsonPath},
    {"kubeconfig", Kubeconfig},
    {"patch", Patch},
    {"quantity", Quantity},
    {"release", Release},
    {"schema", Schema},
    {"selector", Selector},
    {"set", Set},
    {"template", Template},
    {"time", Times},
    {"url", Url},
    {"version", Version},
    {"yaml", Yaml},
    {"yaml-key", YamlKey},
};

const Target* chosen = nullptr;

void Choose(std::span<char*> arguments) {
  constexpr std::string_view kFlag = "--target=";
  for (const std::string_view argument : arguments) {
    if (argument.starts_with(kFlag)) chosen = FindByName(kTargets, TrimPrefix(argument, kFlag));
  }
  if (chosen != nullptr) return;
  fmt::print(stderr, "give {}NAME with one of:", kFlag);
  for (const Target& target : kTargets) fmt::print(stderr, " {}", target.name);
  fmt::print(stderr, "\n");
  std::exit(2);
}

}  // namespace
}  // namespace quarx::fuzz

extern "C" int LLVMFuzzerInitialize(const int* count, char*** arguments) {
  quarx::fuzz::Choose({*arguments, static_cast<size_t>(*count)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  quarx::fuzz::Attempt([&] { quarx::fuzz::chosen->run({reinterpret_cast<const char*>(bytes), size}); });
  return 0;
}
