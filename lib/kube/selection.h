// Choosing objects the way kubectl's arguments do: by names or by selectors, in one namespace or in all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/kube/client.h"

namespace quarx::kube {

struct Selection {
  Resource resource;
  // A cluster-scoped kind ignores these two.
  std::string namespace_;
  bool all_namespaces = false;
  // None selects all that the selectors match.
  Strings names;
  std::string label_selector;
  std::string field_selector;
  // Of named objects only.
  std::string subresource;

  // The namespace that requests are to name.
  std::string RequestNamespace() const;
};

// Calls `visit` with one object after the other, named ones in the order given. A failure to fetch a named
// object, or one thrown by `visit`, does not stop the others: those errors are returned. What fails as a
// whole throws: names together with a selector, a kind that is not served (NoResourceMatch), a refused or
// incomplete list, an interruption.
[[nodiscard]] std::vector<Error> VisitObjects(const Client& client, const Selection& selection,
                                              const std::function<void(Value object)>& visit);

// The same for the server's table form: a Table for each page or name, with the whole object in each row. A
// server that has no tables gives the list or object itself.
[[nodiscard]] std::vector<Error> VisitTables(const Client& client, const Selection& selection,
                                             const std::function<void(Value table)>& visit);

}  // namespace quarx::kube
