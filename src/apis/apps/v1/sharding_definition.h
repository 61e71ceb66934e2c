#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/action.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

struct ShardingTemplate {
  std::string compDef;

  static data::FieldTable Fields();
};

// Both bounds are inclusive.
struct ShardsLimit {
  int32_t minShards = 0;
  int32_t maxShards = 0;

  static data::FieldTable Fields();
};

struct ShardingLifecycleActions {
  std::optional<Action> postProvision;
  std::optional<Action> preTerminate;
  std::optional<Action> shardAdd;
  std::optional<Action> shardRemove;

  static data::FieldTable Fields();
};

struct ShardingSystemAccount {
  std::string name;
  std::optional<bool> shared;

  static data::FieldTable Fields();
};

struct ShardingTLS {
  std::optional<bool> shared;

  static data::FieldTable Fields();
};

struct ShardingDefinitionSpec {
  ShardingTemplate template_;
  std::optional<ShardsLimit> shardsLimit;
  std::optional<std::string> provisionStrategy;
  std::optional<std::string> updateStrategy;
  std::optional<ShardingLifecycleActions> lifecycleActions;
  std::vector<ShardingSystemAccount> systemAccounts;
  std::optional<ShardingTLS> tls;

  static data::FieldTable Fields();
};

struct ShardingDefinition : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kShardingDefinitions;

  ShardingDefinitionSpec spec;
  DefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
