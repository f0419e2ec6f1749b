// The I/O floor: what the kernel must do for a conversion, and nothing more.
// It reads the movie files in the blocks of the conversion, into a buffer on
// a page boundary as the conversion's are, and writes as many bytes as the
// frame file has, parsing nothing. It writes the share of the frame file that
// the bytes read so far stand for as the conversion does: in whole batches as
// they fill, and all of it before each movie, where the conversion hands over
// its batch to log the movie's name. Built for `make bench` only.
//
//   varnolux-io-floor DESTINATION FRAME_BYTES MOVIE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/io_batch.h"
#include "platform/page_aligned_buffer.h"

namespace {

struct Failure {
  std::string what;
};

[[noreturn]] void Fail(const std::string& what) { throw Failure{what + ": " + std::strerror(errno)}; }

class Descriptor {
 public:
  Descriptor(const std::string& path, int flags)
      : path_(path), fd_(::open(path.c_str(), flags | O_CLOEXEC, 0666)) {
    if (fd_ < 0) Fail(path);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  const std::string& path() const { return path_; }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(path_);
  }

 private:
  std::string path_;
  int fd_;
};

std::uint64_t SizeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) Fail(path);
  return static_cast<std::uint64_t>(status.st_size);
}

/// Writes `count` bytes from the batch, at most a batch per call.
void WriteOut(const Descriptor& destination, const varnolux::PageAlignedBuffer<char>& batch,
              std::uint64_t count) {
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, batch.size()));
    const ssize_t wrote = ::write(destination.get(), batch.data(), n);
    if (wrote <= 0) Fail(destination.path());
    count -= static_cast<std::uint64_t>(wrote);
  }
}

void Run(const std::string& destinationPath, std::uint64_t frameBytes,
         const std::vector<std::string>& movies) {
  std::uint64_t inputBytes = 0;
  for (const std::string& movie : movies) inputBytes += SizeOf(movie);

  const std::size_t blockSize = varnolux::kDefaultIoBatchSize;
  varnolux::PageAlignedBuffer<char> block(blockSize);
  varnolux::PageAlignedBuffer<char> batch(blockSize);
  std::memset(batch.data(), 0, batch.size());

  Descriptor destination(destinationPath, O_WRONLY | O_CREAT | O_TRUNC);
  std::uint64_t bytesRead = 0;
  std::uint64_t written = 0;
  // The frame file's share of the input read so far: whole batches as they
  // fill, and all of it before each movie, where the conversion hands its
  // batch over to log the movie's name.
  auto catchUp = [&](bool all) {
    const double share =
        inputBytes == 0 ? 1.0 : static_cast<double>(bytesRead) / static_cast<double>(inputBytes);
    const std::uint64_t due =
        std::min(frameBytes, static_cast<std::uint64_t>(share * static_cast<double>(frameBytes)));
    std::uint64_t count = due > written ? due - written : 0;
    if (!all) count -= count % batch.size();
    if (count > 0) WriteOut(destination, batch, count);
    written += count;
  };
  for (const std::string& movie : movies) {
    catchUp(true);
    Descriptor input(movie, O_RDONLY);
    struct stat status {};
    if (::fstat(input.get(), &status) != 0) Fail(movie);
    for (std::uint64_t left = static_cast<std::uint64_t>(status.st_size); left > 0;) {
      catchUp(false);
      const ssize_t got = ::read(input.get(), block.data(), block.size());
      if (got < 0) Fail(movie);
      if (got == 0) break;  // the file shrank since it was measured
      left -= std::min(left, static_cast<std::uint64_t>(got));
      bytesRead += static_cast<std::uint64_t>(got);
    }
    input.Close();
  }
  WriteOut(destination, batch, frameBytes - std::min(frameBytes, written));
  destination.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: varnolux-io-floor DESTINATION FRAME_BYTES MOVIE...\n");
    return 2;
  }
  const std::string_view count = argv[2];
  std::uint64_t frameBytes = 0;
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), frameBytes);
  if (error != std::errc{} || end != count.data() + count.size()) {
    std::fprintf(stderr, "varnolux-io-floor: FRAME_BYTES is not a count of bytes: '%s'\n", argv[2]);
    return 2;
  }
  try {
    Run(argv[1], frameBytes, std::vector<std::string>(argv + 3, argv + argc));
  } catch (const Failure& failure) {
    std::fprintf(stderr, "varnolux-io-floor: %s\n", failure.what.c_str());
    return 1;
  }
  return 0;
}
