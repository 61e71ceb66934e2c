/*
 * Compresses and decompresses gzip data held in memory with zlib. Gzip and Gunzip both lay a
 * z_stream over the whole input, then call Step until zlib reports the end, each call adding up to
 * 64 KiB to the output. A StreamGuard frees zlib's state on return and on a throw.
 */
#include "lib/archive/gzip.h"

#define ZLIB_CONST
#include <array>
#include <limits>
#include <memory>

#include <zlib.h>

#include "lib/base/error.h"

namespace quarx::archive {
namespace {

// zlib's way to ask for the largest window with a gzip header.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;

using StreamGuard = std::unique_ptr<z_stream, int (*)(z_stream*)>;

z_stream StreamOver(std::string_view bytes) {
  // zlib counts its input in a uInt, so the cast below would cut a larger size short.
  if (bytes.size() > std::numeric_limits<uInt>::max()) throw Error("gzip: the input is too large");
  z_stream stream{};
  stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  return stream;
}

// Runs inflate or deflate for one buffer of output, and gives zlib's status.
int Step(z_stream& stream, int (*code)(z_stream*, int), int flush, std::string& out) {
  std::array<char, 1 << 16> buffer;
  stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
  stream.avail_out = buffer.size();
  const int status = code(&stream, flush);
  out.append(buffer.data(), buffer.size() - stream.avail_out);
  return status;
}

}  // namespace

bool IsGzip(std::string_view bytes) { return bytes.starts_with("\x1F\x8B\x08"); }

std::string Gzip(std::string_view bytes) {
  z_stream stream = StreamOver(bytes);
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Error("gzip: out of memory");
  }
  const StreamGuard guard(&stream, deflateEnd);
  std::string out;
  // With Z_FINISH, Z_OK means that the buffer was too small for the rest, and Z_STREAM_END ends
  // the loop.
  while (Step(stream, deflate, Z_FINISH, out) == Z_OK) {
  }
  return out;
}

std::string Gunzip(std::string_view bytes, size_t limit) {
  if (!IsGzip(bytes)) throw Error("gzip: invalid header");
  z_stream stream = StreamOver(bytes);
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw Error("gzip: out of memory");
  const StreamGuard guard(&stream, inflateEnd);
  std::string out;
  while (true) {
    const int status = Step(stream, inflate, Z_NO_FLUSH, out);
    // Checked after each step, so the output passes the limit by at most one buffer before the
    // throw.
    if (out.size() > limit) throw Error("gzip: the decompressed data is larger than {} bytes", limit);
    if (status == Z_STREAM_END) {
      // Streams that follow one another read as one.
      if (!IsGzip(bytes.substr(bytes.size() - stream.avail_in))) return out;
      // Leaves next_in and avail_in alone, and they already point at the next header. Leftover
      // bytes that do not begin as gzip are ignored by the return above.
      inflateReset(&stream);
    } else if (status != Z_OK) {
      // Input that ends too early gives Z_BUF_ERROR, for which zlib may set no message.
      throw Error("gzip: {}", stream.msg != nullptr ? stream.msg : "unexpected EOF");
    }
  }
}

}  // namespace quarx::archive
