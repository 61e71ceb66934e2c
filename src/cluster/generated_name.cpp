/*
 * Makes short, readable names out of a random plant and number, and tries them against the
 * namespace until one is free.
 */
#include "src/cluster/generated_name.h"

#include <random>

#include "src/types/resources.h"

namespace quarx::cluster {
namespace {

constexpr std::string_view kPlants[] = {
    "alder",  "almond", "aloe",   "apple",  "azolla", "bamboo", "banana", "baobab", "bean",   "beech",
    "birch",  "brier",  "carrot", "cedar",  "cherry", "clove",  "clover", "cornel", "cress",  "daisy",
    "durian", "fennel", "ferns",  "fig",    "flax",   "garlic", "holly",  "ivy",    "laurel", "leek",
    "lemon",  "lilac",  "lupin",  "maize",  "mango",  "maple",  "oak",    "olive",  "onion",  "orange",
    "osier",  "pea",    "peach",  "peanut", "pear",   "pine",   "poplar", "redbud", "rice",   "rose",
    "rye",    "tansy",  "tea",    "tulip",  "weed",   "wheat",  "willow", "yam"};

constexpr int kMaxAttempts = 10;

}  // namespace

std::string GenerateName() {
  std::random_device source;
  // The distribution includes both bounds, so without the - 1 the index could fall one past the
  // table.
  const size_t plant = std::uniform_int_distribution<size_t>(0, std::size(kPlants) - 1)(source);
  // From 1 to 99 the number always fills two digits, which with 58 plants makes 5742 names.
  return fmt::format("{}{:02}", kPlants[plant], std::uniform_int_distribution(1, 99)(source));
}

// Throws once ten names in a row were taken. The lookup reserves nothing, so the name is free only
// as of that moment.
std::string GenerateClusterName(const kube::Client& client, std::string_view ns) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string name = GenerateName();
    if (!client.Find(types::kClusters, ns, name)) return name;
  }
  throw Error("failed to generate cluster name");
}

}  // namespace quarx::cluster
