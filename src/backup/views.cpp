/*
 * Fetches objects by name or by cluster and passes each to the view's describe function.
 */
#include "src/backup/views.h"

#include "src/util/selectors.h"

namespace quarx::backup {

void DescribeDPOptions::DescribeNamed(const Strings& names) const {
  const kube::Client& client = factory.client();
  for (const std::string& name : names) {
    // Each object is fetched just before it is shown, so those ahead of a missing name are already
    // printed.
    view.describe(client, client.Get(view.resource, factory.Namespace(), name), streams.out);
  }
}

void DescribeDPOptions::DescribeOfClusters(const Strings& clusters) const {
  const kube::Client& client = factory.client();
  // The whole list is fetched before anything is printed.
  const Array objects = client.List(view.resource, factory.Namespace(),
                                    {.label_selector = util::BuildLabelSelectorByNames("", clusters)});
  if (objects.empty()) throw Error("can not found any {}", view.resource.plural);
  for (const Value& object : objects) view.describe(client, object, streams.out);
}

}  // namespace quarx::backup
