#include "src/apis/apps/v1/sharding_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ShardingTemplate, ALWAYS(compDef))

FIELDS(ShardsLimit, ALWAYS(minShards), ALWAYS(maxShards))

FIELDS(ShardingLifecycleActions, WHEN_SET(postProvision), WHEN_SET(preTerminate), WHEN_SET(shardAdd),
       WHEN_SET(shardRemove))

FIELDS(ShardingSystemAccount, ALWAYS(name), WHEN_SET(shared))

FIELDS(ShardingTLS, WHEN_SET(shared))

FIELDS(ShardingDefinitionSpec, ALWAYS(template_), WHEN_SET(shardsLimit), WHEN_SET(provisionStrategy),
       WHEN_SET(updateStrategy), WHEN_SET(lifecycleActions), NOT_EMPTY(systemAccounts), WHEN_SET(tls))

FIELDS(ShardingDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
