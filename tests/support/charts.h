// Charts and chart repositories for tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/support/cluster.h"
#include "tests/support/file_server.h"
#include "tests/support/scoped_variable.h"

namespace quarx {

struct TestChart {
  std::string name;
  // Also its app version, unless `files` has a Chart.yaml.
  std::string version;
  StringMap files = {};

  // The bytes of its .tgz file.
  std::string Pack() const;
};

// Serves /index.yaml, and each chart as /charts/<name>-<version>.tgz.
void ServeCharts(FileServer& server, const std::vector<TestChart>& charts);

// For tests that call the Helm layers themselves: this process, too, has the test's home and cluster.
class HelmTest : public ClusterTest {
 protected:
  HelmTest();

  FileServer files;

 private:
  std::deque<ScopedVariable> variables_;
};

}  // namespace quarx
