// convert-in-memory: the processor time of the conversion itself. The movies
// of a folder are loaded into memory once and served by a file system of
// this program's own, which copies a read's bytes and drops the frame file's,
// so the kernel's copies and page cache, which make up most of a real run's
// time and move with the machine's load, stay out of the figure. It runs the
// folder's conversion many times and prints the fastest and the median
// thread processor time, less what the reads' copies alone take. A third
// argument names the kernel to run (portable, sse2, avx2, avx512bw, neon or
// wasmsimd128), so that each one's figure can be had; without it the widest
// runs. Built for the benchmark only; run by `make bench`, and built for
// WebAssembly and run under node by `make bench-web`.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/convert_folder.h"
#include "conversion/io_batch.h"
#include "conversion/kernels/kernels.h"
#include "platform/file_system.h"

namespace varnolux {
namespace {

// Every movie in memory, the frame file nowhere: reads copy, writes count.
class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::string& bytes = files_[entry.path().filename().string()];
      bytes.resize(static_cast<std::size_t>(entry.file_size()));
      std::ifstream(entry.path(), std::ios::binary)
          .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (const auto& [name, bytes] : files_) {
      names_.push_back(name);
      bytes_ += bytes.size();
    }
  }

  std::size_t Bytes() const { return bytes_; }
  std::size_t Written() const { return written_; }
  void Reset() {
    open_.clear();
    written_ = 0;
  }

  int OpenForReading(const std::string& path, FileHandle* file) override {
    const auto found = files_.find(std::filesystem::path(path).filename().string());
    if (found == files_.end()) return 2;
    open_.push_back({&found->second, 0});
    *file = static_cast<FileHandle>(open_.size());
    return 0;
  }
  int CreateForWriting(const std::string&, FileHandle* file) override {
    *file = 0;
    written_ = 0;
    return 0;
  }
  FileHandle StandardOutput() override { return 0; }
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override {
    OpenMovie& movie = open_[static_cast<std::size_t>(file) - 1];
    const std::size_t count = std::min(bytes.size(), movie.bytes->size() - movie.position);
    std::memcpy(bytes.data(), movie.bytes->data() + movie.position, count);
    movie.position += count;
    *got = count;
    return 0;
  }
  int Write(FileHandle, std::span<const char> bytes, std::size_t* took) override {
    written_ += bytes.size();
    *took = bytes.size();
    return 0;
  }
  int Size(FileHandle file, std::uint64_t* size) override {
    *size = file == 0 ? written_ : open_[static_cast<std::size_t>(file) - 1].bytes->size();
    return 0;
  }
  int Close(FileHandle) override { return 0; }
  // The frame file (handle 0) is none of the movies.
  bool SameFile(FileHandle one, FileHandle other) override { return one == other; }
  // The frame file is made anew by every run.
  std::string NonEmptyFileAt(const std::string&) override { return {}; }
  ListingFailure ListFolder(const std::string&, std::vector<std::string>* names) override {
    *names = names_;
    return {};
  }
  bool IsFolder(const std::string&) override { return true; }
  char Separator() const override { return '/'; }

 private:
  struct OpenMovie {
    const std::string* bytes;
    std::size_t position;
  };
  std::map<std::string, std::string> files_;
  std::vector<std::string> names_;
  std::vector<OpenMovie> open_;
  std::size_t bytes_ = 0;
  std::size_t written_ = 0;
};

// The thread's processor time; where the system keeps none (WebAssembly
// under node), the monotonic clock, which on an idle machine is nearly the same.
double ThreadMilliseconds() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The fastest and the median of the runs' thread processor times.
template <typename Run>
std::pair<double, double> Time(int runs, Run run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = ThreadMilliseconds();
    run();
    times.push_back(ThreadMilliseconds() - start);
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

// The kernel a name on the command line stands for, when this processor and
// this build can run it.
std::optional<Kernel> KernelNamed(std::string_view name) {
  for (const Kernel kernel : kEveryKernel) {
    if (name == ShortNameOf(kernel) && CanRun(kernel)) return kernel;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace varnolux

int main(int argc, char** argv) {
  using namespace varnolux;
  const std::optional<Kernel> kernel = argc == 4 ? KernelNamed(argv[3]) : WidestKernel();
  if ((argc != 3 && argc != 4) || !kernel) {
    std::fputs(
        "Usage: convert-in-memory FOLDER RUNS [portable|sse2|avx2|avx512bw|neon|wasmsimd128]\n"
        "  (a kernel that this processor and this build can run)\n",
        stderr);
    return 2;
  }
  MemoryFileSystem files(argv[1]);
  const int runs = std::max(1, std::atoi(argv[2]));
  ConvertOptions options;
  options.fileSystem = &files;
  options.paths.kernel = *kernel;
  const auto readsOnly = Time(runs, [&] {
    files.Reset();
    std::vector<char> block(options.ioBatchSize);
    std::vector<std::string> names;
    files.ListFolder("", &names);
    for (const std::string& name : names) {
      FileHandle file = 0;
      files.OpenForReading(name, &file);
      std::size_t got = 0;
      do files.Read(file, block, &got);
      while (got > 0);
    }
  });
  const auto conversion = Time(runs, [&] {
    files.Reset();
    ConvertFolder(
        argv[1], "frames.bin", [](std::string_view) {}, [](std::string_view) {}, options);
  });
  const double megabytes = static_cast<double>(files.Bytes()) / 1e6;
  const double fastest = conversion.first - readsOnly.first;
  std::printf("  %-28s %7.2f ms fastest, %7.2f ms median; the reads' copies alone %5.2f ms (%s kernel)\n",
              std::filesystem::path(argv[1]).filename().c_str(), conversion.first, conversion.second,
              readsOnly.first, NameOf(*kernel));
  std::printf("  %-28s %7.2f ms without them: %.2f ns a byte, %.0f MB/s (%zu bytes in, %zu out)\n", "",
              fastest, fastest * 1e6 / static_cast<double>(files.Bytes()), megabytes / fastest * 1e3,
              files.Bytes(), files.Written());
  return 0;
}
