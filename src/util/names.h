// How the platform names things, and how names are matched and respelled.
#pragma once

#include <string>
#include <string_view>

namespace quarx::util {

// The Secret that holds the credentials of a system account.
std::string GenerateAccountSecretName(std::string_view cluster, std::string_view component,
                                      std::string_view account);

// The service may be empty.
std::string GenerateComponentHeadlessServiceName(std::string_view cluster, std::string_view component,
                                                 std::string_view service);

std::string BuildAddonReleaseName(std::string_view addon);

// Whether the name begins with the pattern or, if that has meta characters, holds a match of it.
bool PrefixOrRegexMatched(std::string_view name, std::string_view pattern);

// "APIPort" gives "api-port", and "tls.cert_file" gives "tls.cert-file".
std::string KebabCase(std::string_view name);

// "raft-group" gives "raftGroup", and "HA_Cluster" gives "haCluster".
std::string LowerCamelCase(std::string_view name);

}  // namespace quarx::util
