// Reads the entries of an archive in memory, one after another and within a budget.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct archive;

namespace quarx::archive {

// How much may yet be unpacked. Archives that lie within one another share one.
class Budget {
 public:
  explicit Budget(size_t limit) : limit_(limit), left_(limit) {}

  // Throws when less than that is left.
  void Spend(uint64_t bytes);

 private:
  size_t limit_;
  size_t left_;
};

enum class Format { kTarGz, kZip };

// The values are tar's type flags.
enum class EntryType : char {
  kFile = '0',
  kHardLink = '1',
  kSymbolicLink = '2',
  kCharacterDevice = '3',
  kBlockDevice = '4',
  kFolder = '5',
  kPipe = '6',
};

struct Entry {
  // As the archive has it: not fit to be used as a path before it is checked.
  std::string name;
  EntryType type = EntryType::kFile;
  // The bits for reading, writing and running; never set-user-ID and its like.
  unsigned permissions = 0;
  // Of a symbolic link.
  std::string link_target;
};

class Reader {
 public:
  // `bytes` and `budget` must outlive the reader.
  Reader(std::string_view bytes, Format format, Budget& budget);

  // Nothing at the end of the archive.
  std::optional<Entry> Next();

  // The content of the current entry: piece by piece, or whole.
  void Read(const std::function<void(std::string_view)>& take);
  std::string ReadAll();

 private:
  [[noreturn]] void Fail() const;

  std::unique_ptr<::archive, int (*)(::archive*)> archive_;
  Format format_;
  Budget& budget_;
  bool content_pending_ = false;
};

}  // namespace quarx::archive
