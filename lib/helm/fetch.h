// Reads URLs: http and https, oci, and whatever the user's downloader plug-ins serve.
#pragma once

#include <string>
#include <string_view>

#include "lib/helm/repository.h"
#include "lib/helm/settings.h"

namespace quarx::helm {

// What stands before "://"; empty when the text is no URL.
std::string_view SchemeOf(std::string_view url);

bool CanFetch(const Settings& settings, std::string_view url);

// Throws unless CanFetch.
void CheckCanFetch(const Settings& settings, std::string_view url);

// Uses the repository's certificates and, towards its own host only, its password.
std::string Fetch(const Settings& settings, const std::string& url, const Repository& repository = {});

// Where a reference in the repository's index leads. A relative one keeps the query of the repository's URL.
std::string ResolveInRepository(const Repository& repository, std::string_view reference);

}  // namespace quarx::helm
