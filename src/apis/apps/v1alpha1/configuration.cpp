#include "src/apis/apps/v1alpha1/configuration.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ConfigurationItemDetail, ALWAYS(name), NOT_EMPTY(version), ALWAYS(payload), ALWAYS(configSpec),
       ALWAYS(importTemplateRef), NOT_EMPTY(configFileParams))

FIELDS(ConfigurationSpec, ALWAYS(clusterRef), ALWAYS(componentName), NOT_EMPTY(configItemDetails))

FIELDS(ConfigurationStatus, NOT_EMPTY(message), NOT_EMPTY(observedGeneration), NOT_EMPTY(conditions),
       ALWAYS(configurationStatus))

FIELDS(Configuration, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

const ComponentConfigSpec* ConfigurationSpec::GetConfigSpec(std::string_view name) const {
  const ConfigurationItemDetail* item = FindByName(configItemDetails, name);
  return item != nullptr && item->configSpec ? &*item->configSpec : nullptr;
}

}  // namespace quarx::apps::v1alpha1
