// The two subcommands that every group of definitions has, and the parts that their descriptions share.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "src/action/list.h"

namespace quarx::cmd::definition {

struct ListCommand {
  kube::Resource resource;
  std::string summary;
  std::string example;
  // kNamespaced makes the command accept -n and -A.
  kube::Scope flags = kube::Scope::kCluster;
  std::function<void(action::ListOptions& list)> run = &action::ListOptions::Run;
};

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams, ListCommand spec);

struct DescribeCommand {
  kube::Resource resource;
  std::string summary;
  std::string example;
  // As in "<noun> name should be specified" and "error describing <error_noun> 'x'".
  std::string noun;
  std::string error_noun;
  std::function<void(const kube::Client& client, const std::string& name, std::ostream& out)> describe;
};

// Describes one name after the other, and stops at the first failure.
cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams, DescribeCommand spec);

// The line "Status" and, when there is one, the line "Message".
void ShowStatus(std::ostream& out, std::string_view phase, std::string_view message, size_t indent = 0);

// A table that stands four columns to the right.
class IndentedTable {
 public:
  explicit IndentedTable(Strings header);

  void AddRow(term::Row row);
  std::string Render() const { return table_.Render(); }

  // "<title>:", the table and an empty line.
  void PrintSection(std::ostream& out, std::string_view title) const;

 private:
  term::Table table_;
};

// Whether one of the patterns, each a prefix or a regular expression, selects the name.
bool MatchesAny(std::string_view name, const Strings& patterns);

}  // namespace quarx::cmd::definition
