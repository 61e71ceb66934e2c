// Targets for archives, charts and what is kept about them. Each puts on the wrapping (checksums, gzip,
// base 64) itself, since hardly any mutation would leave that intact.
#include <algorithm>
#include <numeric>

#include "lib/archive/extract.h"
#include "lib/archive/gzip.h"
#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/helm/dependencies.h"
#include "lib/helm/ignore.h"
#include "lib/helm/index.h"
#include "lib/helm/loader.h"
#include "lib/helm/release.h"
#include "lib/helm/render.h"
#include "lib/helm/values.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/targets.h"

namespace quarx::fuzz {
namespace {

constexpr size_t kUnpackedLimit = 1 << 20;

// Goes through the text in steps of 512 without following the sizes in the headers, so a block of
// file content with "ustar" at offset 257 is rewritten too. A shorter rest at the end stays as it
// is.
std::string WithTarChecksums(std::string tar) {
  constexpr size_t kBlockSize = 512;
  constexpr size_t kMagicOffset = 257;
  constexpr size_t kChecksumOffset = 148;
  constexpr size_t kChecksumSize = 8;
  for (size_t start = 0; start + kBlockSize <= tar.size(); start += kBlockSize) {
    const std::string_view block(&tar[start], kBlockSize);
    if (!block.substr(kMagicOffset).starts_with("ustar")) continue;
    char* checksum = &tar[start + kChecksumOffset];
    // The sum of a tar header counts its checksum field as eight blanks. `block` views the same
    // bytes, so the blanks must be written before the sum is taken.
    std::fill_n(checksum, kChecksumSize, ' ');
    // Taking the byte as unsigned char keeps bytes above 127 from being added as negative numbers
    // where char is signed.
    const auto add = [](unsigned sum, unsigned char byte) { return sum + byte; };
    // Six octal digits are enough: 512 bytes of 255 give 130,560, which is 377000 in octal. The
    // last two blanks of the field remain.
    fmt::format_to(checksum, "{:06o}", std::accumulate(block.begin(), block.end(), 0U, add));
  }
  return tar;
}

void RequireNoLinks(const std::string& folder) {
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = JoinPath(folder, name);
    const FileKind kind = Stat(path, Links::kDoNotFollow).kind;
    // Links are not followed, so a link to a folder fails here and is never walked into.
    Require(kind == FileKind::kRegular || kind == FileKind::kDirectory,
            "only files and folders are unpacked");
    if (kind == FileKind::kDirectory) RequireNoLinks(path);
  }
}

}  // namespace

void Archive(std::string_view input) {
  const TempDirectory outer("quarx-fuzz");
  // The extra level gives an entry such as "../x" a place to land where the check below finds it,
  // still within the temporary directory.
  const std::string folder = JoinPath(outer.path(), "inner");
  MakeDirectories(folder);
  if (input.starts_with("PK")) {
    Attempt([&] { archive::ExtractZip(input, folder, kUnpackedLimit); });
  } else {
    const std::string packed = archive::Gzip(WithTarChecksums(std::string(input)));
    Attempt([&] { archive::ExtractTarGz(packed, folder, kUnpackedLimit); });
    Attempt([&] { helm::LoadChartArchive(packed); });
  }
  Require(ListDirectory(outer.path()) == Strings{"inner"}, "nothing is unpacked outside the folder");
  RequireNoLinks(folder);
  archive::Gunzip(input, kUnpackedLimit);
}

void Chart(std::string_view input) {
  Parts parts(input);
  const Object values = helm::ParseValues(parts.Next());
  std::vector<helm::File> files;
  while (!parts.done()) {
    if (const auto file = Cut(parts.Next(), "\n")) {
      files.push_back({std::string(file->first), std::string(file->second)});
    }
  }
  // Must come before the move below: `ignore` points into `files`, and the rules are tried on
  // these names.
  if (const helm::File* ignore = FindByName(files, ".helmignore")) {
    const helm::IgnoreRules rules(ignore->data);
    for (const helm::File& file : files) rules.Ignores(file.name, helm::IgnoreRules::Kind::kFile);
  }
  helm::Chart chart = helm::LoadChartFiles(std::move(files));
  Attempt([&] { helm::CheckDependencies(chart); });
  helm::FormatRendered(helm::Render(chart, values, {.release = {.name = "demo"}, .include_crds = true}));
}

void Release(std::string_view input) {
  Attempt([&] { helm::DecodeRelease(input); });
  const helm::Release release = helm::DecodeRelease(Base64Encode(input));
  const std::string written = helm::EncodeRelease(release);
  // Compares the second writing with the first and not with the input, whose spacing or order of
  // keys may differ from what EncodeRelease writes.
  Require(MustSucceed([&] { return helm::EncodeRelease(helm::DecodeRelease(written)); }) == written,
          "a stored release reads back equal");
  release.AllValues();
  helm::SortManifests({{"manifest", release.manifest}}, helm::ManifestOrder::kUninstall);
}

void ChartIndex(std::string_view input) {
  const helm::Index index = helm::Index::Parse(input);
  for (const std::string& name : index.ChartNames()) index.Find(name, "");
}

}  // namespace quarx::fuzz
