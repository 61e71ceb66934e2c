/*
 * Builds the version and API list that templates see when no server supplies them, and turns
 * version text into the strings they read. Both functions hold no state and build a fresh result
 * on each call.
 */
#include "lib/helm/capabilities.h"

#include "lib/base/semver.h"

namespace quarx::helm {
namespace {

// What the client libraries of Kubernetes 1.32 know, in the order in which Helm lists it.
constexpr std::string_view kBuiltInApiVersions = R"(
  v1
  admissionregistration.k8s.io/v1 admissionregistration.k8s.io/v1alpha1 admissionregistration.k8s.io/v1beta1
  internal.apiserver.k8s.io/v1alpha1
  apps/v1 apps/v1beta1 apps/v1beta2
  authentication.k8s.io/v1 authentication.k8s.io/v1alpha1 authentication.k8s.io/v1beta1
  authorization.k8s.io/v1 authorization.k8s.io/v1beta1
  autoscaling/v1 autoscaling/v2 autoscaling/v2beta1 autoscaling/v2beta2
  batch/v1 batch/v1beta1
  certificates.k8s.io/v1 certificates.k8s.io/v1beta1 certificates.k8s.io/v1alpha1
  coordination.k8s.io/v1alpha2 coordination.k8s.io/v1beta1 coordination.k8s.io/v1
  discovery.k8s.io/v1 discovery.k8s.io/v1beta1
  events.k8s.io/v1 events.k8s.io/v1beta1
  extensions/v1beta1
  flowcontrol.apiserver.k8s.io/v1 flowcontrol.apiserver.k8s.io/v1beta1
  flowcontrol.apiserver.k8s.io/v1beta2 flowcontrol.apiserver.k8s.io/v1beta3
  networking.k8s.io/v1 networking.k8s.io/v1alpha1 networking.k8s.io/v1beta1
  node.k8s.io/v1 node.k8s.io/v1alpha1 node.k8s.io/v1beta1
  policy/v1 policy/v1beta1
  rbac.authorization.k8s.io/v1 rbac.authorization.k8s.io/v1beta1 rbac.authorization.k8s.io/v1alpha1
  resource.k8s.io/v1beta1 resource.k8s.io/v1alpha3
  scheduling.k8s.io/v1alpha1 scheduling.k8s.io/v1beta1 scheduling.k8s.io/v1
  storage.k8s.io/v1beta1 storage.k8s.io/v1 storage.k8s.io/v1alpha1
  storagemigration.k8s.io/v1alpha1
  apiextensions.k8s.io/v1beta1 apiextensions.k8s.io/v1)";

}  // namespace

KubeVersion ParseKubeVersion(std::string_view text) {
  const SemVer version = SemVer::Parse(text);
  // The fields are filled by position and are all strings, so swapping two would still compile.
  // The "v" is added here because the parsed version prints without it. Major and minor are
  // decimal text: compared as strings, "9" sorts after "27".
  return {"v" + version.String(), std::to_string(version.major()), std::to_string(version.minor())};
}

// Gives v1.32.0, 1 and 32 with the table's words. The literal and the table describe the same
// Kubernetes release, so change them together. Entries stop at group and version: the list holds
// "apps/v1" but not "apps/v1/Deployment".
Capabilities DefaultCapabilities() { return {ParseKubeVersion("1.32"), SplitWords(kBuiltInApiVersions)}; }

}  // namespace quarx::helm
