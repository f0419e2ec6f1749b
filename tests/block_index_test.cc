#include "conversion/block_index.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

namespace varnolux {
namespace {

// What a scan must give, worked out byte by byte from the rules themselves.
struct Expected {
  std::string upperCased;
  std::vector<std::size_t> lineFeeds;
  bool innerCarriageReturn = false;
};

Expected Expect(const std::string& block) {
  Expected expected;
  for (const char c : block) expected.upperCased += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  for (std::size_t at = 0; at < block.size(); ++at)
    if (block[at] == '\n') expected.lineFeeds.push_back(at);
  // A CR that ends the block is left to the line that runs on past it.
  for (std::size_t at = 0; at + 1 < block.size(); ++at)
    expected.innerCarriageReturn |= block[at] == '\r' && block[at + 1] != '\n';
  return expected;
}

// Each kind of step is checked on its own, and one that this processor
// cannot take is a skipped test that says so, not a pass.
class BlockIndexSteps : public testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!CanRun(GetParam()))
      GTEST_SKIP() << "this processor or this build cannot run the " << NameOf(GetParam())
                   << " kernel, so its scan is not checked";
  }
};

INSTANTIATE_TEST_SUITE_P(EveryKind, BlockIndexSteps, testing::ValuesIn(kEveryKernel),
                         [](const testing::TestParamInfo<Kernel>& kind) { return ShortNameOf(kind.param); });

TEST(BlockIndex, EveryProcessorRunsThePortableKernel) { EXPECT_TRUE(CanRun(Kernel::kPortable)); }

TEST(BlockIndex, TheKernelChosenIsOneThisProcessorCanRun) {
  EXPECT_TRUE(CanRun(WidestKernel())) << NameOf(WidestKernel());
}

// Random blocks of every length around the 16-, 32- and 64-byte steps, of the
// bytes that matter: LF, CR, a-z with their neighbours, and the same with the
// top bit set. The scan must match, with the letters upper-cased or kept.
TEST_P(BlockIndexSteps, IndexesAsTheRulesSay) {
  const char alphabet[] = {'\n', '\r', '\n', '\r', 'a',    'z',    '`',    '{',    'A',
                           'Z',  '0',  ' ',  '\0', '\x8A', '\x8D', '\xE1', '\xFA', '\xFF'};
  std::mt19937 random(20261216);
  const Kernel steps = GetParam();
  for (int trial = 0; trial < 2000; ++trial) {
    std::string block(trial < 300 ? static_cast<std::size_t>(trial) : random() % 400, ' ');
    for (char& c : block) c = alphabet[random() % std::size(alphabet)];
    const Expected expected = Expect(block);
    for (const LetterCase letters : {LetterCase::kUpper, LetterCase::kKept}) {
      std::string scanned = block;
      BlockIndex index;
      index.UseKernel(steps);
      index.Scan(scanned, letters);
      SCOPED_TRACE(testing::Message()
                   << NameOf(steps) << (letters == LetterCase::kUpper ? "" : ", letters kept")
                   << ", block of " << block.size() << " bytes, trial " << trial);
      EXPECT_EQ(scanned, letters == LetterCase::kUpper ? expected.upperCased : block);
      EXPECT_EQ(index.HoldsInnerCarriageReturn(), expected.innerCarriageReturn);
      std::vector<std::size_t> taken;
      for (std::size_t at; (at = index.TakeLineFeed()) != BlockIndex::kNone && taken.size() <= block.size();)
        taken.push_back(at);
      EXPECT_EQ(taken, expected.lineFeeds);
      EXPECT_EQ(index.TakeLineFeed(), BlockIndex::kNone);  // and stays so
    }
  }
}

// A CR on a group's last byte is judged by the next group's first, also when
// that group or every group after it holds no CR, and before a CR that ends
// the block, whatever the memory after the block holds; a CR that ends the
// block is not judged, and the rest of its word holds no LF.
TEST_P(BlockIndexSteps, ACarriageReturnEndingAGroupIsJudgedByTheNextByte) {
  constexpr std::size_t kNone = 300;  // past the block
  const struct {
    std::size_t carriageReturnAt;
    std::size_t lineFeedAt;  // or none
    std::size_t size;
    std::size_t secondCarriageReturnAt = kNone;
  } cases[] = {
      {63, 64, 200},       {63, 65, 200},          {63, kNone, 200},    {127, 128, 129},   {127, kNone, 128},
      {63, 64, 65},        {62, 63, 200},          {62, 64, 200},       {199, kNone, 200}, {0, 1, 2},
      {63, kNone, 65, 64}, {127, kNone, 129, 128}, {62, kNone, 64, 63}, {0, kNone, 2, 1},  {0, kNone, 1},
      {64, 63, 65},        {128, 127, 129},        {10, 11, 129, 128},
  };
  for (const auto& c : cases) {
    std::string block(c.size, 'x');
    block[c.carriageReturnAt] = '\r';
    if (c.secondCarriageReturnAt < c.size) block[c.secondCarriageReturnAt] = '\r';
    if (c.lineFeedAt < c.size) block[c.lineFeedAt] = '\n';
    // The byte after the block, outside it, is an LF, which must not count.
    std::string scanned = block + '\n';
    BlockIndex index;
    index.UseKernel(GetParam());
    // What the block's words held before must not show through.
    std::string before(c.size, '\n');
    index.Scan(before);
    index.Scan(std::span<char>(scanned.data(), block.size()));
    const Expected expected = Expect(block);
    SCOPED_TRACE(testing::Message() << "CR at " << c.carriageReturnAt << " and " << c.secondCarriageReturnAt
                                    << ", LF at " << c.lineFeedAt << ", " << c.size << " bytes");
    EXPECT_EQ(index.HoldsInnerCarriageReturn(), expected.innerCarriageReturn);
    std::vector<std::size_t> taken;
    for (std::size_t at; (at = index.TakeLineFeed()) != BlockIndex::kNone && taken.size() <= block.size();)
      taken.push_back(at);
    EXPECT_EQ(taken, expected.lineFeeds);
    // The readers of many lines read the bits of the block's last word too,
    // as the near bits after the last byte before it.
    if (c.size > 64) {
      const std::size_t last = 64 * ((c.size - 1) / 64);
      std::uint64_t bits = 0;
      for (std::size_t at = last; at < c.size && at < last + 56; ++at)
        bits |= std::uint64_t{block[at] == '\n'} << (at - last);
      EXPECT_EQ(index.NearLineFeedBits(last - 8) >> 8, bits);
    }
  }
}

// The readers that take many lines at once look at the LF bits from any
// offset, across the words they are kept in, and then take every LF before
// an offset: both must agree with the block's own bytes.
TEST(BlockIndex, GivesTheLineFeedBitsFromAnyOffsetAndTakesThoseBeforeOne) {
  std::mt19937 random(146);
  for (int trial = 0; trial < 200; ++trial) {
    std::string block(64 + random() % 300, 'x');
    for (char& c : block) c = random() % 5 == 0 ? '\n' : 'x';
    std::string scanned = block;
    BlockIndex index;
    index.Scan(scanned);
    for (std::size_t offset = 0; offset < block.size(); ++offset) {
      SCOPED_TRACE(testing::Message() << "block of " << block.size() << " bytes, offset " << offset);
      ASSERT_EQ(index.HoldsBitsFor(offset, 1), offset / 64 + 1 < (block.size() + 63) / 64);
      if (index.HoldsBitsFor(offset, 1)) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < 64 && offset + i < block.size(); ++i)
          expected |= std::uint64_t{block[offset + i] == '\n'} << i;
        ASSERT_EQ(index.LineFeedBits(offset), expected);
      }
      // The near bits, read in one step, hold the first 56 of those.
      if (offset < index.EndOfBitsHeld()) {
        ASSERT_TRUE(index.HoldsBitsFor(offset, 1));
        constexpr std::uint64_t kNear = (std::uint64_t{1} << BlockIndex::kNearBits) - 1;
        ASSERT_EQ(index.NearLineFeedBits(offset) & kNear, index.LineFeedBits(offset) & kNear);
      }
      BlockIndex taking;
      std::string again = block;
      taking.Scan(again);
      taking.TakeLineFeedsBefore(offset);
      const std::size_t next = block.find('\n', offset);
      ASSERT_EQ(taking.TakeLineFeed(), next == std::string::npos ? BlockIndex::kNone : next);
    }
  }
}

// A smaller block after a larger one leaves nothing of the larger behind.
TEST(BlockIndex, ForgetsTheBlockBefore) {
  BlockIndex index;
  std::string large(300, '\n');
  index.Scan(large);
  std::string small = "ab\rc";
  index.Scan(small);
  EXPECT_EQ(small, "AB\rC");
  EXPECT_EQ(index.TakeLineFeed(), BlockIndex::kNone);
  EXPECT_TRUE(index.HoldsInnerCarriageReturn());
  index.Scan(large);
  EXPECT_EQ(index.TakeLineFeed(), 0);
  index.Clear();
  EXPECT_EQ(index.TakeLineFeed(), BlockIndex::kNone);
}

}  // namespace
}  // namespace varnolux
