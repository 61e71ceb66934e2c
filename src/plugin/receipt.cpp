/*
 * Keeps receipts as YAML files, one for each plug-in, in the manifest's format with a status
 * added. HasReceipt and ReadReceipt check a name before making a path of it, while StoreReceipt
 * writes to whatever path it is given.
 */
#include "src/plugin/receipt.h"

#include <cerrno>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"

namespace quarx::plugin {

FIELDS(SourceIndex, ALWAYS(name))

FIELDS(ReceiptStatus, ALWAYS(source))

FIELDS(Receipt, INLINE_BASE(Plugin), ALWAYS(status))

bool HasReceipt(const Paths& paths, const std::string& name) {
  return IsPlainName(name) && IsRegularFile(paths.PluginInstallReceiptPath(name));
}

Receipt ReadReceipt(const Paths& paths, const std::string& name) {
  if (!IsPlainName(name)) {
    // Shaped like the failure to open a missing file, so that callers who test IsNotExist see such
    // a name as not installed.
    throw SystemError(fmt::format("open {}/{}{}", paths.InstallReceiptsPath(), name, kManifestExtension),
                      ENOENT);
  }
  return ReadFromFile<Receipt>(paths.PluginInstallReceiptPath(name));
}

InstalledReceipts GetInstalledPluginReceipts(const std::string& folder) {
  const Strings files =
      WithContext(fmt::format("failed to glob receipts directory ({}) for manifests", folder),
                  [&] { return ListDirectory(folder); });
  InstalledReceipts installed;
  for (const std::string& file : files) {
    // Files with other endings are ignored, not reported as unreadable.
    if (!file.ends_with(kManifestExtension)) continue;
    const std::string path = JoinPath(folder, file);
    try {
      Receipt receipt = ReadFromFile<Receipt>(path);
      log::V(4, "parsed receipt for {}: version={}", receipt.name(), receipt.spec.version);
      installed.receipts.push_back(std::move(receipt));
    } catch (const Error& error) {
      // An interruption says nothing about the receipt, so it ends the listing instead of being
      // recorded.
      if (error.Is<Interrupted>()) throw;
      installed.unreadable.push_back({std::string(TrimSuffix(file, kManifestExtension)),
                                      error.Wrap("failed to parse plugin install receipt " + path)});
    }
  }
  return installed;
}

void StoreReceipt(const std::string& path, const Receipt& receipt) {
  const std::string text =
      WithContext("convert to yaml", [&] { return data::ToYaml(data::Encode(receipt)); });
  // Replaces the receipt in one step, as an upgrade overwrites the only record of the installed
  // version.
  WithContext("write plugin receipt " + Quote(path), [&] { WriteFileAtomically(path, text); });
}

}  // namespace quarx::plugin
