#pragma once

#include <vector>

#include "lib/helm/chart.h"
#include "lib/tmpl/datum.h"

namespace quarx::helm {

// .Files: a map from name to bytes, with the methods Get, GetBytes, Glob, Lines, AsConfig and AsSecrets.
tmpl::Datum FilesObject(const std::vector<File>& files);

}  // namespace quarx::helm
