/*
 * Connects the client tests to the test cluster: ClientTest owns a factory from which the client
 * and discovery are taken, and fills the cluster with numbered config maps on request.
 * FatalMessageOf turns a thrown Error into the text a user would read, and the Widget constants
 * describe a custom resource that a test can apply.
 */
#pragma once

#include "lib/data/yaml.h"
#include "lib/kube/factory.h"
#include "tests/support/cluster.h"

namespace quarx::kube {

// A factory whose flags may be changed until the client is first used.
class ClientTest : public ClusterTest {
 protected:
  ClientTest() : ClusterTest(PlatformKinds::kAbsent) {}

  const Client& client() { return factory.client(); }

  // The label alternates, so of three maps m1 is odd and m0 and m2 are not. Its value is quoted
  // because labels must be strings.
  void AddConfigMaps(int count) {
    for (int i = 0; i < count; ++i) {
      Apply(fmt::format("{{apiVersion: v1, kind: ConfigMap, metadata: {{name: m{}, labels: {{odd: '{}'}}}}}}",
                        i, i % 2));
    }
  }

  Factory factory{{.kubeconfig = HomePath(".kube/config"), .cache_dir = HomePath("cache")}};
};

// What the user would read of the Error that `action` throws.
template <class Action>
std::string FatalMessageOf(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return FatalMessage(error);
  }
  // A plain text makes a comparison fail visibly when nothing was thrown.
  return "(no error)";
}

// Group, version, kind and plural have to agree with kWidgetDefinition below.
inline constexpr Resource kWidgets{"example.com", "v1", "Widget", "widgets", Scope::kNamespaced};

inline constexpr std::string_view kWidgetDefinition = R"(
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {name: widgets.example.com}
spec:
  group: example.com
  scope: Namespaced
  names: {kind: Widget, plural: widgets}
  versions:
  - name: v1
    served: true
    storage: true
    schema:
      openAPIV3Schema:
        type: object
        properties:
          spec:
            type: object
            properties:
              size: {type: integer}
              port: {x-kubernetes-int-or-string: true}
              free: {type: object, x-kubernetes-preserve-unknown-fields: true}
              limits: {type: object, additionalProperties: {type: string}}
              parts: {type: array, items: {type: object, properties: {name: {type: string}}}}
)";

}  // namespace quarx::kube
