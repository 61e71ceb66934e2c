/*
 * Keeps the collected files in one map from path to content. Every write ends in Put, so the rule
 * that a later file replaces an earlier one also holds for JSON documents, lists and merged sets.
 * Lists have a second, paired file for errors, and ListError decides from the two together whether
 * a list is usable.
 */
#include "src/preflight/collected_files.h"

#include "lib/data/json.h"

namespace quarx::preflight {
namespace {

std::string ListFile(std::string_view name) { return fmt::format("cluster-resources/{}.json", name); }

std::string ErrorsFile(std::string_view name) {
  return fmt::format("cluster-resources/{}-errors.json", name);
}

}  // namespace

std::string DeploymentList(std::string_view ns) { return fmt::format("deployments/{}", ns); }

void CollectedFiles::Put(std::string path, std::string content) {
  files_.insert_or_assign(std::move(path), std::move(content));
}

void CollectedFiles::PutJson(std::string path, const Value& document) {
  Put(std::move(path), data::ToJson(document, {.keys = data::KeyOrder::kAsGiven}));
}

// On equal paths the file of `more` wins. The contents are moved out, the paths copied, since the
// keys of a map are const.
void CollectedFiles::PutAll(CollectedFiles more) {
  for (auto& [path, content] : more.files_) Put(path, std::move(content));
}

const std::string& CollectedFiles::Read(std::string_view path) const {
  const auto file = files_.find(path);
  if (file == files_.end()) throw Error("file {} was not collected", path);
  return file->second;
}

void CollectedFiles::PutList(std::string_view name, Array items) {
  Value list;
  data::Set(list, {"items"}, std::move(items));
  PutJson(ListFile(name), list);
}

void CollectedFiles::PutListError(std::string_view name, const Error& error) {
  Put(ListFile(name), "");
  PutJson(ErrorsFile(name), data::ToArray({error.message()}));
}

std::optional<std::string> CollectedFiles::ListError(std::string_view name) const {
  const std::string& errors = ValueOf(files_, ErrorsFile(name));
  // A list file with content outweighs an errors file, so a PutList after a PutListError clears
  // the failure.
  if (errors.empty() || !ValueOf(files_, ListFile(name)).empty()) return std::nullopt;
  return Join(data::GetStrings(data::ParseJson(errors)), "; ");
}

Array CollectedFiles::ReadItems(std::string_view name) const {
  if (const auto error = ListError(name)) throw Error(*error);
  return data::GetArray(data::ParseJson(Read(ListFile(name))), {"items"});
}

}  // namespace quarx::preflight
