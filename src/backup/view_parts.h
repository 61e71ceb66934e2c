// The cells and lines that the views are made of.
#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/kube/meta.h"

namespace quarx::backup {

// All four give the empty text for what is absent.
const std::string& ClusterOf(const kube::ApiObject& object);
const std::string& ComponentOf(const kube::ApiObject& object);
std::string ShowTime(const std::optional<kube::Timestamp>& time);
std::string ShowDuration(const std::optional<kube::TimeSpan>& span);

struct Pair {
  std::string_view name;
  std::string_view value;
};

// Leaves out those without a value.
void PrintPairs(std::ostream& out, std::initializer_list<Pair> pairs, size_t indent = 2);

// The rule above an entry of a numbered list.
void PrintEntryNumber(std::ostream& out, size_t number);

}  // namespace quarx::backup
