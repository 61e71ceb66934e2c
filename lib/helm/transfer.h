// What the ways of downloading a chart have in common.
#pragma once

#include <chrono>
#include <string>

namespace quarx::helm {

inline constexpr std::chrono::seconds kTransferTimeout{120};
inline constexpr char kUserAgent[] = "Helm/3.17";

struct ChartArchive {
  // The name to save it under, such as "mysql-1.2.0.tgz".
  std::string file_name;
  std::string bytes;
};

}  // namespace quarx::helm
