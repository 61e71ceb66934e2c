#include "lib/archive/reader.h"

#include <array>
#include <clocale>

#include <archive.h>
#include <archive_entry.h>

#include "lib/archive/gzip.h"
#include "lib/base/error.h"
#include "lib/base/shared_library.h"

namespace quarx::archive {
namespace {

// What an entry costs besides its content, so that countless empty ones are bounded too.
constexpr size_t kZipHeaderCost = 512;

struct ArchiveFunctions {
  SharedLibrary library{"libarchive.so.13"};
  LIBRARY_FUNCTION(archive_entry_filetype);
  LIBRARY_FUNCTION(archive_entry_hardlink);
  LIBRARY_FUNCTION(archive_entry_pathname);
  LIBRARY_FUNCTION(archive_entry_perm);
  LIBRARY_FUNCTION(archive_entry_size);
  LIBRARY_FUNCTION(archive_entry_symlink);
  LIBRARY_FUNCTION(archive_error_string);
  LIBRARY_FUNCTION(archive_filter_bytes);
  LIBRARY_FUNCTION(archive_read_data);
  LIBRARY_FUNCTION(archive_read_free);
  LIBRARY_FUNCTION(archive_read_new);
  LIBRARY_FUNCTION(archive_read_next_header);
  LIBRARY_FUNCTION(archive_read_open_memory);
  LIBRARY_FUNCTION(archive_read_support_filter_gzip);
  LIBRARY_FUNCTION(archive_read_support_format_tar);
  LIBRARY_FUNCTION(archive_read_support_format_zip_seekable);
};

const ArchiveFunctions& Libarchive() {
  static const ArchiveFunctions kFunctions;
  return kFunctions;
}

// libarchive converts names to the thread's locale, and loses those that the "C" locale cannot hold.
class Utf8Locale {
 public:
  Utf8Locale() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    previous_ = uselocale(utf8);
  }
  ~Utf8Locale() { uselocale(previous_); }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t previous_;
};

EntryType TypeOf(archive_entry* header) {
  if (Libarchive().archive_entry_hardlink(header) != nullptr) return EntryType::kHardLink;
  switch (Libarchive().archive_entry_filetype(header)) {
    case AE_IFREG: return EntryType::kFile;
    case AE_IFDIR: return EntryType::kFolder;
    case AE_IFLNK: return EntryType::kSymbolicLink;
    case AE_IFCHR: return EntryType::kCharacterDevice;
    case AE_IFBLK: return EntryType::kBlockDevice;
    default: return EntryType::kPipe;
  }
}

}  // namespace

void Budget::Spend(uint64_t bytes) {
  if (bytes > left_) throw Error("the unpacked content is larger than the maximum of {} bytes", limit_);
  left_ -= bytes;
}

Reader::Reader(std::string_view bytes, Format format, Budget& budget)
    : archive_(Libarchive().archive_read_new(), Libarchive().archive_read_free),
      format_(format),
      budget_(budget) {
  if (format == Format::kZip) {
    Libarchive().archive_read_support_format_zip_seekable(archive_.get());
  } else {
    if (!IsGzip(bytes)) throw Error("gzip: invalid header");
    Libarchive().archive_read_support_filter_gzip(archive_.get());
    Libarchive().archive_read_support_format_tar(archive_.get());
  }
  const Utf8Locale locale;
  if (Libarchive().archive_read_open_memory(archive_.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) Fail();
}

std::optional<Entry> Reader::Next() {
  // Content that is passed over is decompressed all the same, so it is paid for.
  if (content_pending_) Read([](std::string_view) {});

  const Utf8Locale locale;
  archive_entry* header = nullptr;
  const la_int64_t start = Libarchive().archive_filter_bytes(archive_.get(), 0);
  const int status = Libarchive().archive_read_next_header(archive_.get(), &header);
  if (status == ARCHIVE_EOF) return std::nullopt;
  if (status != ARCHIVE_OK && status != ARCHIVE_WARN) Fail();

  const char* name = Libarchive().archive_entry_pathname(header);
  if (name == nullptr) throw Error("the archive has an entry without a readable name");
  const char* target = Libarchive().archive_entry_symlink(header);
  Entry entry{.name = name,
              .type = TypeOf(header),
              .permissions = Libarchive().archive_entry_perm(header) & 0777U,
              .link_target = target != nullptr ? target : ""};
  // The headers of a tar entry are compressed too, and may be megabytes long.
  budget_.Spend(format_ == Format::kTarGz
                    ? static_cast<uint64_t>(Libarchive().archive_filter_bytes(archive_.get(), 0) - start)
                    : kZipHeaderCost + entry.link_target.size());
  // Content that is announced as too large is refused before any of it is unpacked. The announcement may lie,
  // so it is tried on a copy of the budget, and Read does the paying.
  Budget(budget_).Spend(static_cast<uint64_t>(Libarchive().archive_entry_size(header)));
  content_pending_ = true;
  return entry;
}

void Reader::Read(const std::function<void(std::string_view)>& take) {
  content_pending_ = false;
  std::array<char, 1 << 16> buffer;
  while (const la_ssize_t count =
             Libarchive().archive_read_data(archive_.get(), buffer.data(), buffer.size())) {
    if (count < 0) Fail();
    const std::string_view piece(buffer.data(), static_cast<size_t>(count));
    budget_.Spend(piece.size());
    take(piece);
  }
}

std::string Reader::ReadAll() {
  std::string content;
  Read([&](std::string_view piece) { content += piece; });
  return content;
}

void Reader::Fail() const {
  const char* reason = Libarchive().archive_error_string(archive_.get());
  throw Error(reason != nullptr ? reason : "the archive is damaged");
}

}  // namespace quarx::archive
