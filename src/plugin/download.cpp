#include "src/plugin/download.h"

#include "lib/archive/extract.h"
#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/net/http.h"
#include "lib/net/url.h"
#include "src/plugin/content_type.h"

namespace quarx::plugin {
namespace {

constexpr size_t kMaxArchiveSize = archive::kMaxExtractedSize;

// The status of the answer is not looked at: an error page fails the comparison of digests.
std::string FetchArchive(const std::string& uri) {
  const std::string shown = Quote(net::RedactedUrl(uri));
  log::V(2, "Fetching {}", shown);
  std::string bytes;
  try {
    net::Response response = net::HttpClient().Send(
        {.url = uri, .max_body_size = kMaxArchiveSize, .sink = [&](std::string_view piece) {
           bytes += piece;
         }});
    if (!response.ok()) bytes = std::move(response.body);
  } catch (const Error& error) {
    if (!bytes.empty()) throw error.Wrap("could not read archive");
    throw error.Wrap("failed to obtain plugin archive: failed to download {}", shown);
  }
  return bytes;
}

std::string ReadArchive(const std::string& file) {
  log::V(2, "Reading {}", Quote(file));
  return WithContext(
      fmt::format("failed to obtain plugin archive: failed to open archive file {} for reading", Quote(file)),
      [&] { return ReadFile(file, kMaxArchiveSize); });
}

// Only the whole pairs of digits at the start of `sha256` count.
void VerifySha256(std::string_view bytes, std::string_view sha256) {
  std::string_view digits = sha256.substr(0, sha256.find_first_not_of("0123456789abcdefABCDEF"));
  digits.remove_suffix(digits.size() % 2);
  const std::string wanted = ToLower(digits);
  log::V(1, "Compare sha256 ({}) signed version", wanted);
  if (const std::string found = Sha256Hex(bytes); found != wanted) {
    throw Error("checksum does not match, want: {}, got {}", wanted, found);
  }
}

void ExtractArchive(const std::string& folder, std::string_view bytes) {
  const std::string_view type = DetectMIMEType(bytes);
  log::V(4, "detected {} file type", Quote(type));
  if (type != kZipType && type != kGzipType) {
    throw Error("mime type {} for archive file is not a supported archive format", Quote(type));
  }
  WithContext("failed to extract file", [&] {
    type == kZipType ? archive::ExtractZip(bytes, folder) : archive::ExtractTarGz(bytes, folder);
  });
}

}  // namespace

void DownloadAndExtract(const std::string& folder, const std::string& uri, const std::string& sha256,
                        const std::string& override_file) {
  WithContext("failed to unpack the plugin archive", [&] {
    log::V(3, "Reading archive file into memory");
    const std::string bytes = override_file.empty() ? FetchArchive(uri) : ReadArchive(override_file);
    log::V(2, "Read {} bytes from archive into memory", bytes.size());
    VerifySha256(bytes, sha256);
    ExtractArchive(folder, bytes);
  });
}

}  // namespace quarx::plugin
