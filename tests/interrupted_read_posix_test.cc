// Reads that a signal interrupts: the program is linked with read() wrapped
// (-Wl,--wrap=read), and while a test arms it every other read fails with
// EINTR before it reads a byte, as a read does when a signal handler without
// SA_RESTART runs. The conversion's reader and the viewer's must read on and
// give the very bytes of a run without interrupts.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "conversion/convert_folder.h"
#include "conversion/frame_layout.h"
#include "frames/files.h"
#include "tests/support/test_support.h"

namespace {

std::atomic<bool> interrupting{false};
std::atomic<long> interrupted{0};

}  // namespace

extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);  // NOLINT: the linker's name

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {  // NOLINT: the linker's name
  static std::atomic<long> calls{0};
  if (interrupting && ++calls % 2 == 1) {
    ++interrupted;
    errno = EINTR;
    return -1;
  }
  return __real_read(fd, buffer, size);
}

namespace varnolux {
namespace {

using test_support::TempFolder;
using test_support::WriteFile;

// Arms the interrupts for one scope.
struct Interrupting {
  Interrupting() {
    interrupted = 0;
    interrupting = true;
  }
  ~Interrupting() { interrupting = false; }
};

std::vector<std::uint8_t> Converted(const TempFolder& work, std::size_t ioBatchSize) {
  ConvertOptions options = test_support::TestOptions();
  options.ioBatchSize = ioBatchSize;
  const std::string destination = work / "frames.bin";
  ConvertFolder(
      work / "in", destination, [](std::string_view) {}, [](std::string_view) {}, options);
  return test_support::ReadFile(destination);
}

TEST(InterruptedRead, TheConversionReadsOnAfterAnInterrupt) {
  TempFolder work;
  std::filesystem::create_directory(work / "in");
  std::string blm = "@100\n";
  for (int row = 0; row < 8; ++row) blm += "101010101010101010\n";
  WriteFile(work / "in/a.blm", blm + "@60\n" + blm.substr(5));
  std::string rows;
  for (int row = 0; row < 8; ++row) rows += "<row>012345670123456701</row>\n";
  WriteFile(work / "in/b.bml", "<blm bits=\"3\">\n<frame duration=\"40\">\n" + rows + "</frame>\n</blm>\n");
  for (const std::size_t batch : {std::size_t{1}, std::size_t{1} << 16}) {
    SCOPED_TRACE("reads of " + std::to_string(batch));
    const std::vector<std::uint8_t> plain = Converted(work, batch);
    ASSERT_EQ(plain.size(), 3u * kRecordBytes);
    std::vector<std::uint8_t> withInterrupts;
    {
      const Interrupting armed;
      EXPECT_NO_THROW(withInterrupts = Converted(work, batch));
      EXPECT_GT(interrupted, 0) << "the reads went through the wrapped read";
    }
    EXPECT_EQ(withInterrupts, plain);
  }
}

TEST(InterruptedRead, TheViewerReadsOnAfterAnInterrupt) {
  TempFolder work;
  std::string frames;
  for (int i = 0; i < 3 * 146; ++i) frames += static_cast<char>(i % 7);
  WriteFile(work / "f.bin", frames);
  std::string read;
  {
    const Interrupting armed;
    frames::FileSource input(work / "f.bin");
    std::uint8_t buffer[100];
    for (std::size_t got; (got = input.Read(buffer)) > 0;) read.append(reinterpret_cast<char*>(buffer), got);
    EXPECT_GT(interrupted, 0) << "the reads went through the wrapped read";
  }
  EXPECT_EQ(read, frames);
}

}  // namespace
}  // namespace varnolux
