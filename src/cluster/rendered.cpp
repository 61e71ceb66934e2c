#include "src/cluster/rendered.h"

#include "lib/base/error.h"
#include "lib/data/yaml.h"
#include "src/types/resources.h"

namespace quarx::cluster {
namespace {

// A key without a value, which a template easily leaves, counts as absent.
void ExpectType(const Value& value, std::string_view type, std::string_view path) {
  if (!value.is_null() && data::TypeName(value) != type) {
    throw Error("{} must be of type {}, not {}", path, type, data::TypeName(value));
  }
}

// Checks the items of "componentSpecs" or "shardings", and tells whether one names a component definition.
// `inner` leads from an item to its component.
bool CheckComponents(const Value& spec, std::string_view key, const Strings& inner) {
  ExpectType(data::Get(spec, {key}), "array", fmt::format("spec.{}", key));
  bool names_definition = false;
  size_t index = 0;
  for (const Value& item : data::GetArray(spec, {key})) {
    std::string path = fmt::format("spec.{}[{}]", key, index++);
    if (!item.is_object()) throw Error("{} must be of type object, not {}", path, data::TypeName(item));
    ExpectType(data::Get(item, {"name"}), "string", path + ".name");

    const Value& component = data::Get(item, inner);
    for (const std::string& step : inner) path += "." + step;
    ExpectType(data::Get(component, {"name"}), "string", path + ".name");
    ExpectType(data::Get(component, {"componentDef"}), "string", path + ".componentDef");
    names_definition |= !data::GetString(component, {"componentDef"}).empty();
  }
  return names_definition;
}

std::vector<Value*> ComponentsOf(Value& cluster) {
  std::vector<Value*> components;
  const auto collect = [&](std::string_view key, const Strings& inner) {
    Value* items = data::Find(cluster, {"spec", key});
    if (items == nullptr || !items->is_array()) return;
    for (Value& item : items->get_array()) {
      if (Value* component = data::Find(item, inner)) components.push_back(component);
    }
  };
  collect("componentSpecs", {});
  collect("shardings", {"template"});
  return components;
}

}  // namespace

bool ObjectInfo::IsCluster() const { return mapping.resource == types::kClusters.gvr(); }

std::vector<ObjectInfo> GetObjectsInfo(kube::Discovery& discovery, const Strings& documents) {
  std::vector<ObjectInfo> objects;
  for (const std::string& document : documents) {
    Value object = data::ParseYaml(document);
    if (!object.is_null()) objects.push_back({discovery.MappingOf(object), std::move(object)});
  }
  return objects;
}

void CheckRenderedCluster(const Value& cluster, std::string_view type) {
  const Value& spec = data::Get(cluster, {"spec"});
  if (!spec.is_object()) throw Error("cannot find spec in cluster object");

  const bool names_definition = WithContext(fmt::format("invalid cluster rendered from {} chart", type), [&] {
    const bool in_components = CheckComponents(spec, "componentSpecs", {});
    const bool in_shardings = CheckComponents(spec, "shardings", {"template"});
    return in_components || in_shardings;
  });
  if (!names_definition && data::GetString(spec, {"clusterDef"}).empty()) {
    throw Error("cannot find clusterDef in cluster spec or componentDef in componentSpecs or shardingSpecs");
  }
}

void ApplySchedulingPolicy(Value& cluster, std::string_view cluster_name,
                           const util::SchedulingOptions& options) {
  for (Value* component : ComponentsOf(cluster)) {
    const std::string name = data::GetString(*component, {"name"});
    if (name.empty()) continue;
    if (const auto policy = util::BuildSchedulingPolicy(options, cluster_name, name)) {
      data::Set(*component, {"schedulingPolicy"}, data::Encode(*policy));
    }
  }
}

}  // namespace quarx::cluster
