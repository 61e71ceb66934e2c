#pragma once

#include "tests/support/cluster.h"

namespace quarx {

class ConfigTest : public ClusterTest {
 protected:
  ConfigTest() { Apply(ReadFile(SourcePath("tests/e2e/config/testdata/cluster.yaml"))); }

  // my.cnf as it is, and proxy.yaml in that format.
  void SetProxyFormat(std::string_view format) {
    server.Patch("paramconfigrenderers", "mysql",
                 fmt::format("spec: {{configs: [{{name: my.cnf, templateName: server}}, "
                             "{{name: proxy.yaml, templateName: proxy, fileFormatConfig: {{format: {}}}}}]}}",
                             format));
  }

  // The "reconfigures" of the one request.
  Value Reconfigures() const { return data::Get(Only("opsrequests"), {"spec", "reconfigures"}); }
};

}  // namespace quarx
