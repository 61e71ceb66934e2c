// Reads zone files in the format of RFC 8536.
#include "lib/tmpl/functions/zone.h"

#include "lib/base/files.h"

namespace quarx::tmpl {
namespace {

constexpr size_t kTypeSize = 6;

// Each of these reads as empty or 0 what lies beyond the end.
std::string_view Part(std::string_view bytes, size_t start, size_t size = std::string_view::npos) {
  return bytes.substr(std::min(start, bytes.size()), size);
}

uint64_t BigEndian(std::string_view bytes, size_t start, size_t size) {
  uint64_t number = 0;
  for (const unsigned char byte : Part(bytes, start, size)) number = number << 8 | byte;
  return number;
}

// A file has two of these: one with times of 4 bytes, then one with times of 8.
struct Section {
  Section(std::string_view bytes, size_t time_size) {
    constexpr size_t kCountsStart = 20;
    constexpr size_t kHeaderSize = 44;
    const auto count = [&](size_t index) { return BigEndian(bytes, kCountsStart + 4 * index, 4); };
    rest = Part(bytes, kHeaderSize);
    times = Take(count(3) * time_size);
    type_indices = Take(count(3));
    types = Take(count(4) * kTypeSize);
    names = Take(count(5));
    Take(count(2) * (time_size + 4) + count(1) + count(0));
  }

  std::string_view Take(size_t size) { return std::exchange(rest, Part(rest, size)).substr(0, size); }

  std::string_view times;
  std::string_view type_indices;
  std::string_view types;
  std::string_view names;
  std::string_view rest;
};

}  // namespace

std::optional<Zone> NamedZone(std::string_view name, Time time) {
  const std::string path = JoinPath("/usr/share/zoneinfo", name);
  if (!IsLocalPath(name) || !IsRegularFile(path)) return std::nullopt;
  const std::string bytes = ReadFile(path);
  const Section section(Section(bytes, 4).rest, 8);
  if (!bytes.starts_with("TZif") || section.types.empty()) return std::nullopt;

  const int64_t moment = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  size_t type = 0;
  for (size_t i = 0;
       i < section.type_indices.size() && static_cast<int64_t>(BigEndian(section.times, 8 * i, 8)) <= moment;
       ++i) {
    type = BigEndian(section.type_indices, i, 1);
  }
  const std::string_view record = Part(section.types, type * kTypeSize, kTypeSize);
  const std::string_view label = Part(section.names, BigEndian(record, kTypeSize - 1, 1));
  return Zone{std::chrono::seconds(static_cast<int32_t>(BigEndian(record, 0, 4))),
              std::string(label.substr(0, label.find('\0')))};
}

}  // namespace quarx::tmpl
