#include "src/plugin/content_type.h"

#include <algorithm>

#include "lib/base/log.h"
#include "lib/base/strings.h"

namespace quarx::plugin {
namespace {

using namespace std::string_view_literals;

constexpr size_t kSniffedSize = 512;

struct Signature {
  std::string_view start;
  std::string_view type;
};

constexpr Signature kSignatures[] = {
    {"PK\x03\x04", kZipType},
    {"\x1F\x8B\x08", kGzipType},
    {"Rar!\x1A\x07", "application/x-rar-compressed"},
    {"%PDF-", "application/pdf"},
    {"%!PS-Adobe-", "application/postscript"},
    {"\0asm"sv, "application/wasm"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"\x89PNG\r\n\x1A\n", "image/png"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"BM", "image/bmp"},
    // Byte order marks.
    {"\xFE\xFF", "text/plain"},
    {"\xFF\xFE", "text/plain"},
    {"\xEF\xBB\xBF", "text/plain"},
};

constexpr std::string_view kHtmlOpenings[] = {
    "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
    "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};

bool IsHtml(std::string_view text) {
  const std::string lower = ToLower(text);
  return std::ranges::any_of(kHtmlOpenings, [&](std::string_view opening) {
    return lower.starts_with(opening) && (lower[opening.size()] == ' ' || lower[opening.size()] == '>');
  });
}

bool IsBinary(char byte) {
  return static_cast<unsigned char>(byte) < 0x20 && !Contains("\t\n\f\r\x1B", {&byte, 1});
}

}  // namespace

std::string_view DetectMIMEType(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kSniffedSize);
  if (head.size() < kSniffedSize) {
    log::V(5, "Only read {} of {} bytes to determine the file type", head.size(), kSniffedSize);
  }
  for (const Signature& signature : kSignatures) {
    if (head.starts_with(signature.start)) return signature.type;
  }
  if (IsHtml(TrimLeft(head))) return "text/html";
  if (TrimLeft(head).starts_with("<?xml")) return "text/xml";
  return std::ranges::any_of(head, IsBinary) ? "application/octet-stream" : "text/plain";
}

}  // namespace quarx::plugin
