// Every kernel's row turning held to the pixel rules directly, on what the
// movies of the differential test meet only by chance: each row's first and
// 18th byte blank in turn, each character position outside '0' to '?', every
// byte value, every depth and stride, and rows that end where the memory
// does.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conversion/frame_layout.h"
#include "conversion/kernels/kernels.h"
#include "conversion/movie_bytes.h"
#include "conversion/pixel_rules.h"
#include "tests/support/guarded_page.h"

namespace varnolux {
namespace {

using Pixels = std::array<std::uint8_t, kPixelBytes>;

constexpr std::size_t kShortestStride = kColumns + 1;  // a row and its LF
constexpr std::size_t kLongestStride = 32;

// Eight BLM rows, stride bytes apart, each ending in an LF.
struct BlmRows {
  std::size_t stride;
  std::string text;

  char& At(int row, int column) {
    return text[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)];
  }
  Pixels Expected() const {
    Pixels pixels{};
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        pixels[PixelIndex(column, row)] =
            BlmPixel(text[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)]);
    }
    return pixels;
  }
};

// Rows of every byte value, but with no blank first or 18th character.
BlmRows RandomBlmRows(std::mt19937& random, std::size_t stride) {
  BlmRows rows{stride, std::string(kRows * stride, '\n')};
  for (int row = 0; row < kRows; ++row) {
    for (std::size_t column = 0; column + 1 < stride; ++column) {
      // '0' often, so that dark and bright pixels mix.
      const auto byte = random() % 3 == 0 ? '0' : static_cast<char>(random() % 256);
      rows.At(row, static_cast<int>(column)) = byte;
    }
    for (const int end : {0, kColumns - 1}) {
      if (IsBlank(rows.At(row, end))) rows.At(row, end) = static_cast<char>(33 + random() % 200);
    }
  }
  return rows;
}

// Eight BML row texts of 18 characters, each in a line of its own.
struct BmlRows {
  std::array<std::string, kRows> lines;

  std::array<const char*, kRows> Texts() const {
    std::array<const char*, kRows> texts;
    for (std::size_t row = 0; row < kRows; ++row) texts[row] = lines[row].data() + 5;
    return texts;
  }
  char& At(int row, int column) {
    return lines[static_cast<std::size_t>(row)][5 + static_cast<std::size_t>(column)];
  }
  Pixels Expected(std::uint8_t depth) const {
    Pixels pixels{};
    const auto texts = Texts();
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        pixels[PixelIndex(column, row)] =
            BmlPixel(static_cast<unsigned char>(texts[static_cast<std::size_t>(row)][column]), depth);
    }
    return pixels;
  }
};

BmlRows RandomBmlRows(std::mt19937& random) {
  BmlRows rows;
  for (std::string& line : rows.lines) {
    line = "<ROW>";
    for (int column = 0; column < kColumns; ++column) line += static_cast<char>('0' + random() % 16);
    line += "</ROW>\n";
  }
  return rows;
}

class KernelRows : public testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!CanRun(GetParam()))
      GTEST_SKIP() << "this processor or this build cannot run the " << NameOf(GetParam()) << " kernel";
  }
  const Kernels& Tested() const { return KernelsOf(GetParam()); }

  bool StoreBlm(const BlmRows& rows, Pixels& pixels) const {
    return Tested().storeBlmRows(rows.text.data(), rows.stride, pixels.data());
  }
  bool StoreBml(const BmlRows& rows, std::uint8_t depth, Pixels& pixels) const {
    return Tested().storeBmlRows(rows.Texts().data(), depth, pixels.data());
  }
};

TEST_P(KernelRows, BlmRowsOfEveryByteAndStrideGiveThePixelRule) {
  std::mt19937 random(21);
  for (std::size_t stride = kShortestStride; stride <= kLongestStride; ++stride) {
    for (int trial = 0; trial < 20; ++trial) {
      const BlmRows rows = RandomBlmRows(random, stride);
      Pixels pixels;
      pixels.fill(0xEE);  // every byte must be written
      ASSERT_TRUE(StoreBlm(rows, pixels)) << "stride " << stride;
      ASSERT_EQ(pixels, rows.Expected()) << "stride " << stride << ", trial " << trial;
    }
  }
}

// Bytes 0 to 32 are blank; 33 and the bytes from 128 on are not, where a
// signed comparison would take them for blank.
constexpr unsigned char kEndBytes[] = {0, '\t', '\r', 31, ' ', '!', '0', 127, 128, 0xA0, 0xFF};

TEST_P(KernelRows, ABlankFirstOrLastCharacterOfAnyRowFailsTheBlmRows) {
  std::mt19937 random(22);
  for (const std::size_t stride : {kShortestStride, std::size_t{20}, kLongestStride}) {
    for (int row = 0; row < kRows; ++row) {
      for (const int column : {0, kColumns - 1}) {
        for (const unsigned char byte : kEndBytes) {
          BlmRows rows = RandomBlmRows(random, stride);
          rows.At(row, column) = static_cast<char>(byte);
          Pixels pixels;
          EXPECT_EQ(StoreBlm(rows, pixels), !IsBlank(static_cast<char>(byte)))
              << "byte " << int{byte} << " in row " << row << ", column " << column << ", stride " << stride;
        }
      }
    }
  }
}

TEST_P(KernelRows, BlanksWithinTheRowsAndAfterThemLeaveTheBlmRowsWhole) {
  std::mt19937 random(23);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 1; column < kColumns - 1; ++column) {
      BlmRows rows = RandomBlmRows(random, 24);
      rows.At(row, column) = ' ';
      for (int after = kColumns; after < 23; ++after) rows.At(row, after) = '\t';
      Pixels pixels;
      ASSERT_TRUE(StoreBlm(rows, pixels)) << "row " << row << ", column " << column;
      EXPECT_EQ(pixels, rows.Expected());
    }
  }
}

TEST_P(KernelRows, BmlRowsGiveThePixelRuleAtEveryDepth) {
  std::mt19937 random(24);
  for (int depth = 0; depth < 256; ++depth) {
    for (int trial = 0; trial < 4; ++trial) {
      const BmlRows rows = RandomBmlRows(random);
      Pixels pixels;
      pixels.fill(0xEE);
      ASSERT_TRUE(StoreBml(rows, static_cast<std::uint8_t>(depth), pixels)) << "depth " << depth;
      ASSERT_EQ(pixels, rows.Expected(static_cast<std::uint8_t>(depth))) << "depth " << depth;
    }
  }
}

TEST_P(KernelRows, ACharacterOutsideZeroToQuestionMarkAnywhereFailsTheBmlRows) {
  // Around both ends of '0' to '?', and bytes whose low four bits would pick
  // a pixel as those of '0' to '?' do.
  constexpr unsigned char kOutside[] = {0, ' ', '/', '@', 'A', 0x70, 0x7F, 0x80, 0xB0, 0xBF, 0xF3, 0xFF};
  std::mt19937 random(25);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      for (const unsigned char byte : kOutside) {
        BmlRows rows = RandomBmlRows(random);
        rows.At(row, column) = static_cast<char>(byte);
        Pixels pixels;
        EXPECT_FALSE(StoreBml(rows, 4, pixels))
            << "byte " << int{byte} << " in row " << row << ", column " << column;
      }
      for (const char inside : {'0', '?'}) {
        BmlRows rows = RandomBmlRows(random);
        rows.At(row, column) = inside;
        Pixels pixels;
        EXPECT_TRUE(StoreBml(rows, 4, pixels)) << inside << " in row " << row << ", column " << column;
        EXPECT_EQ(pixels, rows.Expected(4));
      }
    }
  }
}

// What the callers hold for a kernel: eight rows (BML row texts) of 18
// characters, each followed by an LF, and nothing before the first or after
// the last LF; a read of the page before or after ends the test run.
TEST_P(KernelRows, NothingBeforeTheRowsOrAfterTheLastLineFeedIsRead) {
  const test_support::GuardedPage page;
  std::mt19937 random(26);
  for (std::size_t stride = kShortestStride; stride <= kLongestStride; ++stride) {
    const BlmRows rows = RandomBlmRows(random, stride);
    for (char* const at : {page.Bytes(), page.Bytes() + page.Size() - rows.text.size()}) {
      std::memcpy(at, rows.text.data(), rows.text.size());
      Pixels pixels;
      ASSERT_TRUE(Tested().storeBlmRows(at, stride, pixels.data()));
      EXPECT_EQ(pixels, rows.Expected()) << "stride " << stride;
    }
  }
  // The first text at the page's start, the last one's LF at its end.
  const BmlRows rows = RandomBmlRows(random);
  const std::array<const char*, kRows> lines = rows.Texts();
  std::array<const char*, kRows> texts;
  constexpr std::size_t kTextAndLineFeed = kColumns + 1;
  for (std::size_t row = 0; row < kRows; ++row) {
    char* const text =
        row == 0 ? page.Bytes() : page.Bytes() + page.Size() - (kRows - row) * kTextAndLineFeed;
    std::memcpy(text, lines[row], kColumns);
    text[kColumns] = '\n';
    texts[row] = text;
  }
  Pixels pixels;
  ASSERT_TRUE(Tested().storeBmlRows(texts.data(), 3, pixels.data()));
  EXPECT_EQ(pixels, rows.Expected(3));
}

std::string KernelName(const testing::TestParamInfo<Kernel>& info) { return ShortNameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(EveryKernel, KernelRows, testing::ValuesIn(kEveryKernel), KernelName);

}  // namespace
}  // namespace varnolux
