// Input meant to break the converter: huge lines, random and binary bytes,
// odd names, a crowded folder, a full file system. Each run must end with a
// correct result or a clear error of its own, never a crash.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "tests/support/movie_support.h"
#include "tests/support/sanitizer.h"
#include "tests/support/system_limits.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::ConversionOutcome;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

using test_support::kUnderAddressSanitizer;

// A frame of one lit pixel at column 0, row 0, as a BLM movie and as its record.
std::string SmallBlmFrame(int milliseconds) {
  return "@" + std::to_string(milliseconds) + "\n1\n\n\n\n\n\n\n\n";
}

Bytes SmallBlmRecord(std::uint16_t ticks) {
  std::vector<std::uint8_t> pixels(144, 0);
  pixels[0] = 7;
  return test_support::FrameRecord(ticks, pixels);
}

// Writes text, then `count` copies of one byte, in slices, without holding
// the whole file in memory.
void WriteLongFile(const std::string& path, std::string_view head, char fill, std::size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  const std::string slice(1 << 20, fill);
  for (std::size_t left = count; left > 0;) {
    const std::size_t n = std::min(left, slice.size());
    out.write(slice.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A line of 256 MiB with no line feed: the line store grows with it, and
// the run ends as the same short line would.
TEST(HostileInput, OneLineOf256MiBWithoutALineFeed) {
  if (test_support::TestRunSettings().ioBatchSize == 1)
    GTEST_SKIP() << "a quarter of a billion read calls take too long one byte at a time";
  // The sanitizers' shadow memory would triple the footprint; a smaller line
  // takes the same path.
  const std::size_t length = kUnderAddressSanitizer ? std::size_t{32} << 20 : std::size_t{256} << 20;
  const struct {
    const char* name;
    const char* head;
    char fill;
    bool fails;
    Bytes frames;
  } cases[] = {
      // Trimmed, the line is "@100": its ticks go out, and no rows follow.
      {"long.blm", "@100", ' ', true, {5, 0}},
      // A frame tag whose long tail is passed over: its ticks, and success.
      {"long.bml", "<frame duration=\"100\">", 'x', false, {5, 0}},
  };
  TempFolder target;
  const std::string destination = target / "out.bin";
  for (const auto& c : cases) {
    TempFolder folder(test_support::FastTempParent());
    WriteLongFile(folder / c.name, c.head, c.fill, length);
    const ConversionOutcome result = test_support::Run(folder.path().string(), destination);
    EXPECT_EQ(result.log, std::vector<std::string>{c.name});
    if (c.fails) {
      EXPECT_EQ(result.error, "Versuch hinter dem Dateiende zu lesen") << c.name;
      EXPECT_EQ(result.errorNumber, 100) << c.name;
    } else {
      EXPECT_EQ(result.error, "") << c.name;
    }
    EXPECT_EQ(ReadFile(destination), c.frames) << c.name;
  }
}

// What a run of one movie gives, its frame file read, to compare with the same at other batch sizes.
ConversionOutcome ConvertAlone(const TempFolder& folder, const std::string& name, std::string_view content) {
  TempFolder source;
  WriteFile(source / name, content);
  const std::string destination = folder / "out.bin";
  ConversionOutcome outcome = test_support::Run(source.path().string(), destination);
  EXPECT_EQ(outcome.log, std::vector<std::string>{name});
  outcome.frames = ReadFile(destination);
  return outcome;
}

std::vector<std::pair<std::string, std::string>> HostileContents() {
  std::vector<std::pair<std::string, std::string>> contents;
  std::mt19937 random(20261216);
  for (int i = 0; i < 6; ++i) {
    std::string bytes(static_cast<std::size_t>(256 << i), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    contents.emplace_back("random " + std::to_string(bytes.size()), bytes);
  }
  // Random bytes thick with the characters the formats look for.
  const std::string alphabet = "@<>/\"=\n\r 0123456789ABCDEFXx$-+BLMFRAMEROWDURATIONBITS";
  std::string dense(4096, '\0');
  for (char& byte : dense) byte = alphabet[random() % alphabet.size()];
  contents.emplace_back("dense", dense);
  std::string everyByte;
  for (int round = 0; round < 4; ++round)
    for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(round % 2 ? 255 - byte : byte);
  contents.emplace_back("every byte value", everyByte);
  const Bytes record = SmallBlmRecord(12345 % 3277);
  contents.emplace_back("a frame file", std::string(record.begin(), record.end()) + "@7\n");
  return contents;
}

// Random and binary files under both extensions: a result or a clear error,
// the same one whatever the I/O batch size, and for BLM the shape it
// promises: whole records of pixels 0 and 7, and at most two tick bytes more.
TEST(HostileInput, RandomAndBinaryBytesUnderBothExtensions) {
  TempFolder folder;
  for (const auto& [what, content] : HostileContents()) {
    for (const std::string name : {"movie.blm", "movie.bml"}) {
      const ConversionOutcome outcome = ConvertAlone(folder, name, content);
      for (const std::size_t batch : {std::size_t{1}, std::size_t{3}, kDefaultIoBatchSize}) {
        test_support::ScopedIoBatchSize scoped(batch);
        EXPECT_EQ(ConvertAlone(folder, name, content), outcome)
            << what << " as " << name << ", batch " << batch;
      }
      if (!outcome.error.empty()) {
        const bool clear =
            outcome.errorNumber == 100 || outcome.error.ends_with("ist kein gültiger Integerwert");
        EXPECT_TRUE(clear) << what << " as " << name << ": " << outcome.error;
      }
      if (name.ends_with(".blm")) {
        const std::size_t tail = outcome.frames.size() % 146;
        EXPECT_TRUE(tail == 0 || (tail == 2 && outcome.errorNumber == 100))
            << what << ": " << outcome.frames.size();
        std::size_t otherPixels = 0;
        for (std::size_t at = 0; at < outcome.frames.size() - tail; ++at)
          if (at % 146 >= 2 && outcome.frames[at] != 0 && outcome.frames[at] != 7) ++otherPixels;
        EXPECT_EQ(otherPixels, 0u) << what;
      }
    }
  }
}

// Names are bytes: neither UTF-8 nor free of line feeds, they are logged and
// opened unchanged.
TEST(HostileInput, NamesThatAreNotUtf8OrHoldALineFeed) {
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kNamesOfAnyBytes);
      !why.empty())
    GTEST_SKIP() << why;
  TempFolder source, target;
  const std::vector<std::string> names{"\x80\xff\xfe.blm", "b\nsecond line.bml", "c\r\x01\x7f.BLM",
                                       "d \xc3\x28 broken.blm"};
  WriteFile(source / names[0], SmallBlmFrame(20));
  WriteFile(source / names[1],
            "<frame duration=\"40\">\n<row>7\n<row>\n<row>\n<row>\n<row>\n<row>\n<row>\n<row>\n");
  WriteFile(source / names[2], SmallBlmFrame(60));
  WriteFile(source / names[3], SmallBlmFrame(80));
  const std::string destination = target / "out.bin";

  const ConversionOutcome result = test_support::Run(source.path().string(), destination);

  EXPECT_EQ(result.error, "");
  // In name order: 0x80 sorts after the ASCII letters.
  EXPECT_EQ(result.log, (std::vector<std::string>{names[1], names[2], names[3], names[0]}));
  std::vector<std::uint8_t> bmlPixels(144, 0);
  bmlPixels[0] = 3;  // depth 4 halves 7 to 3
  EXPECT_EQ(ReadFile(destination),
            test_support::Concat({test_support::FrameRecord(2, bmlPixels), SmallBlmRecord(3),
                                  SmallBlmRecord(4), SmallBlmRecord(1)}));
}

// Ten thousand files, a hundred of them movies: every name logged once, in
// name order with case ignored, and the movies' frames in that order.
TEST(HostileInput, AFolderOfTenThousandFiles) {
  TempFolder source, target;
  std::vector<std::string> names;
  test_support::Bytes expected;
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    // Upper and lower case alternate; the order must not depend on it.
    const bool movie = i % 100 == 7;
    std::snprintf(name, sizeof name, i % 2 ? "n%05d.%s" : "N%05d.%s", i, movie ? "blm" : "txt");
    names.push_back(name);
    if (movie) {
      WriteFile(source / name, SmallBlmFrame(20 * (i / 100)));
      const Bytes record = SmallBlmRecord(static_cast<std::uint16_t>(i / 100));
      expected.insert(expected.end(), record.begin(), record.end());
    } else {
      std::ofstream touch(source / name);
    }
  }
  const std::string destination = target / "out.bin";

  const ConversionOutcome result = test_support::Run(source.path().string(), destination);

  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.log, names);
  EXPECT_EQ(ReadFile(destination), expected);
}

// A frame file on a file system that fills up: the system's own number, and
// the bytes it took are a prefix of the full result.
class FullFileSystem : public testing::Test {
 protected:
  void SetUp() override {
    std::string movie;
    for (int frame = 0; frame < 200; ++frame) movie += SmallBlmFrame(20 * frame);
    WriteFile(source / "a.blm", movie);
    const ConversionOutcome clean = test_support::Run(source.path().string(), target / "full.bin");
    ASSERT_EQ(clean.error, "");
    full = ReadFile(target / "full.bin");
    Bytes expected;
    for (std::uint16_t frame = 0; frame < 200; ++frame) {
      const Bytes record = SmallBlmRecord(frame);
      expected.insert(expected.end(), record.begin(), record.end());
    }
    ASSERT_EQ(full, expected);
  }

  TempFolder source, target;
  Bytes full;
};

// A mounted tmpfs of 16 KiB, where this process may mount one.
TEST_F(FullFileSystem, SmallTmpfs) {
  TempFolder mountPoint;
  if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mountPoint.path().string()};
  const std::string destination = mountPoint / "out.bin";

  const ConversionOutcome result = test_support::Run(source.path().string(), destination);

  EXPECT_EQ(result.error, "E/A-Fehler 28");
  EXPECT_EQ(result.errorNumber, 28);
  EXPECT_EQ(result.log, std::vector<std::string>{"a.blm"});
  const Bytes kept = ReadFile(destination);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), 16u * 1024);
  EXPECT_EQ(kept, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(kept.size())));
}

// /dev/full refuses every byte with ENOSPC.
TEST_F(FullFileSystem, DevFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const ConversionOutcome result = test_support::Run(source.path().string(), "/dev/full");
  EXPECT_EQ(result.error, "E/A-Fehler 28");
  EXPECT_EQ(result.errorNumber, 28);
  EXPECT_EQ(result.log, std::vector<std::string>{"a.blm"});
}

}  // namespace
}  // namespace varnolux
