// Reads zone files in the format of RFC 8536.
#include "lib/tmpl/functions/zone.h"

#include <cstdlib>

#include "lib/base/files.h"

namespace quarx::tmpl {
namespace {

constexpr size_t kTypeSize = 6;

// Each of these reads as empty or 0 what lies beyond the end.
std::string_view Part(std::string_view bytes, size_t start, size_t size = std::string_view::npos) {
  // substr throws when it starts beyond the end, hence the min.
  return bytes.substr(std::min(start, bytes.size()), size);
}

uint64_t BigEndian(std::string_view bytes, size_t start, size_t size) {
  uint64_t number = 0;
  for (const unsigned char byte : Part(bytes, start, size)) number = number << 8 | byte;
  return number;
}

// A file has two of these: one with times of 4 bytes, then one with times of 8.
struct Section {
  // Reads the counts from the header, then takes the blocks in the order in which the file has
  // them. Reordering the Take calls would shift all that follows.
  Section(std::string_view bytes, size_t time_size) {
    constexpr size_t kCountsStart = 20;
    constexpr size_t kHeaderSize = 44;
    const auto count = [&](size_t index) { return BigEndian(bytes, kCountsStart + 4 * index, 4); };
    rest = Part(bytes, kHeaderSize);
    times = Take(count(3) * time_size);
    type_indices = Take(count(3));
    types = Take(count(4) * kTypeSize);
    names = Take(count(5));
    // Skips the leap seconds and the two lists of flags, so that `rest` begins at the next
    // section. The callers need this to get from the first section to the second.
    Take(count(2) * (time_size + 4) + count(1) + count(0));
  }

  // Cuts `size` bytes off the front of `rest`. A count that promises more than the file holds
  // gives a shorter view, not an error.
  std::string_view Take(size_t size) { return std::exchange(rest, Part(rest, size)).substr(0, size); }

  std::string_view times;
  std::string_view type_indices;
  std::string_view types;
  std::string_view names;
  std::string_view rest;
};

constexpr std::string_view kZoneFolder = "/usr/share/zoneinfo";

// The bytes of a zone file, or nothing.
std::optional<std::string> ReadZoneFile(const std::string& path) {
  if (!IsRegularFile(path)) return std::nullopt;
  std::string bytes = ReadFile(path);
  if (!bytes.starts_with("TZif")) return std::nullopt;
  return bytes;
}

// The file of the local zone: that which TZ names, /etc/localtime where TZ is not set, none where it is
// empty.
std::optional<std::string> ReadLocalZoneFile() {
  const char* variable = std::getenv("TZ");
  if (variable == nullptr) return ReadZoneFile("/etc/localtime");
  // TZ may have a colon before the name. A full path is then read as it is, any other name below
  // the zone folder.
  const std::string_view name = TrimPrefix(variable, ":");
  if (name.starts_with('/')) return ReadZoneFile(std::string(name));
  if (name.empty() || !IsLocalPath(name)) return std::nullopt;
  return ReadZoneFile(JoinPath(kZoneFolder, name));
}

Zone ZoneType(const Section& section, size_t type) {
  // A record is 4 bytes of offset, a daylight flag that is not used here, and the place of the
  // name in `names`.
  const std::string_view record = Part(section.types, type * kTypeSize, kTypeSize);
  const std::string_view label = Part(section.names, BigEndian(record, kTypeSize - 1, 1));
  // The cast to 32 signed bits brings back offsets west of Greenwich: 0xFFFFF1F0 becomes -3600.
  // The label ends at its zero byte.
  return Zone{std::chrono::seconds(static_cast<int32_t>(BigEndian(record, 0, 4))),
              std::string(label.substr(0, label.find('\0')))};
}

}  // namespace

std::optional<Zone> NamedZone(std::string_view name, Time time) {
  if (!IsLocalPath(name)) return std::nullopt;
  const std::optional<std::string> bytes = ReadZoneFile(JoinPath(kZoneFolder, name));
  if (!bytes) return std::nullopt;
  // The first section is read only to find where the second starts. The views point into `bytes`,
  // which must therefore outlive the section.
  const Section section(Section(*bytes, 4).rest, 8);
  if (section.types.empty()) return std::nullopt;

  // Rounds down for times before 1970 as well, so half a second before it is -1, not 0.
  const int64_t moment = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  // Type 0 holds before the first change. The times ascend, so the last one not after the moment
  // decides.
  size_t type = 0;
  for (size_t i = 0;
       i < section.type_indices.size() && static_cast<int64_t>(BigEndian(section.times, 8 * i, 8)) <= moment;
       ++i) {
    type = BigEndian(section.type_indices, i, 1);
  }
  return ZoneType(section, type);
}

std::optional<std::chrono::seconds> LocalOffsetNamed(std::string_view name, Time clock) {
  const std::optional<std::string> bytes = ReadLocalZoneFile();
  if (!bytes) return std::nullopt;
  const Section section(Section(*bytes, 4).rest, 8);
  std::optional<std::chrono::seconds> any;
  for (size_t type = 0; type < section.types.size() / kTypeSize; ++type) {
    const Zone zone = ZoneType(section, type);
    if (zone.name != name) continue;
    // Reads the clock as if this type were in effect and asks which zone held at that moment. With
    // "CEST" at +2 hours, 12:00 becomes 10:00 UTC. If the zone there bears the name, its own
    // offset is the answer, as a name may have had several over the years.
    const Zone then = LocalZone(clock - zone.offset);
    if (then.name == name) return then.offset;
    if (!any) any = zone.offset;
  }
  return any;
}

}  // namespace quarx::tmpl
