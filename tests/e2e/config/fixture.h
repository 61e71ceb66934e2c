#pragma once

#include "tests/support/cluster.h"

namespace quarx {

class ConfigTest : public ClusterTest {
 protected:
  ConfigTest() { Apply(ReadFile(SourcePath("tests/e2e/config/testdata/cluster.yaml"))); }

  // The "reconfigures" of the one request.
  Value Reconfigures() const { return data::Get(Only("opsrequests"), {"spec", "reconfigures"}); }
};

}  // namespace quarx
