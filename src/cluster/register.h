// Adding a cluster type from the user's chart. ClearCharts (registered_types.h) removes one.
#pragma once

#include <ostream>
#include <string>

namespace quarx::cluster {

struct Registration {
  std::string type;
  std::string alias;
  // The URL or path of a chart's archive. Without one, the chart "<engine>-cluster" is pulled from `repo`.
  std::string source;
  std::string engine;
  // Empty is the newest.
  std::string version;
  std::string repo;

  // Throws on a name that is no use for a command, and on a source that is neither a URL nor a file.
  void Validate() const;

  // Fetches the chart, stores it once it has proved usable, and tells the user how to go on. A failure leaves
  // the cache and the registered types as they were.
  void Run(std::ostream& out) const;
};

// Registers an add-on's chart, as the type named after the engine. When that fails, an earlier registration
// of the type goes too, since it belongs to another version of the add-on; but not when another program held
// the lock of the types for too long, for then nothing was looked at.
void RegisterClusterChart(std::ostream& out, const std::string& source, const std::string& engine,
                          const std::string& version, const std::string& repo);

}  // namespace quarx::cluster
