// Every counted call of a run, failed one at a time: the run must end with
// that call's error, keep exactly the frame bytes that a run of one system
// call per byte has written by then, log up to the movie under way, leave no
// descriptor open and spoil no later run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/movie_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::CallRecord;
using test_support::Fault;
using test_support::FaultFileSystem;
using test_support::FaultKind;
using test_support::FileCall;

// The numbers injected, with the text each must show; they take turns.
const struct {
  int number;
  const char* message;
} kInjectedErrors[] = {
    {28, "E/A-Fehler 28"},       {5, "Dateizugriff verweigert"},
    {31, "E/A-Fehler 31"},       {2, "Datei nicht gefunden"},
    {9, "E/A-Fehler 9"},         {4, "Zu viele geöffnete Dateien"},
    {3, "Ungültiger Dateiname"}, {32, "E/A-Fehler 32"},
};

const std::string kStale = "left from before\n";

struct Movie {
  std::string name;
  std::string content;
  std::size_t frameBytes;  // what it adds to the frame file, known by construction
};

struct Scenario {
  std::string title;
  std::vector<Movie> files;
  enum class Destination { kInsideSource, kElsewhere, kStandardOutput } destination;
  std::string destinationName = "";  // inside the source folder
  std::string linkName = "";         // a second name of the frame file, inside the source folder
};

// One run as the caller sees it, and the frame file after it.
using test_support::ConversionOutcome;

std::string Describe(const ConversionOutcome& outcome) {
  std::ostringstream text;
  if (outcome.failed)
    text << "error '" << outcome.error << "' (" << outcome.errorNumber << ")";
  else
    text << "success";
  text << ", log of " << outcome.log.size();
  if (!outcome.log.empty()) text << " ending " << outcome.log.back();
  text << ", " << outcome.folderTexts.size() << " folder texts, frame file ";
  if (outcome.frameFileMissing)
    text << "missing";
  else
    text << outcome.frames.size() << " bytes";
  return text.str();
}

// The movies are small: with one system call per byte, every call of a run
// is failed in turn, so the work grows with the square of the calls.
std::string BlmFrame(std::string_view duration, std::vector<std::string> rows, std::string_view eol = "\n") {
  std::string text = "@" + std::string(duration) + std::string(eol);
  rows.resize(8);
  for (const std::string& row : rows) text += row + std::string(eol);
  return text;
}

std::string BmlFrame(std::string_view duration, const std::vector<std::string>& rows) {
  std::string text = "<frame duration=\"" + std::string(duration) + "\">\n";
  for (const std::string& row : rows) text += "<row>" + row + "\n";
  return text;
}

// Both formats, a file that is only logged, the destination inside the folder
// under a .blm name (read while it is written), and a movie that fails last
// after a frame of its own, with a line after the failing one (so that a batch
// still holds that frame when the run fails).
Scenario MixedFailingLast() {
  return {
      "mixed, failing last",
      {{"a1.blm", BlmFrame("100", {"1", "", "01", "", "", "", "", "1"}), 146},
       {"c2.BML",
        "<blm bits=\"3\">\n" + BmlFrame("60", {"07", "", "", "", "", "", "", "7"}) + BmlFrame("20", {"1"}),
        148},
       {"d3.txt", "text\n", 0},
       {"e4.Blm", BlmFrame("$14", {"1", "", "", "", "", "", "", "01"}, "\r\n"), 146},
       {"z9.bml", BmlFrame("1", {"", "", "", "", "", "", "", "3"}) + "<frame duration=\"1O\">\n</blm>\n",
        146}},
      Scenario::Destination::kInsideSource,
      "b0.blm"};
}

// A run that succeeds, so that the frame file is closed for real.
Scenario Succeeding() {
  return {"succeeding",
          {{"m1.bml", "<blm bits=\"4\">\n" + BmlFrame("20", {"e", "", "", "", "", "", "", "2"}), 146},
           {"m2.blm", BlmFrame("-20", {"1"}), 146}},
          Scenario::Destination::kElsewhere};
}

// The frame file elsewhere, and under a movie's name in the folder as well: a
// hard link, read while it is written, between movies of both formats.
Scenario LinkedIntoTheFolder() {
  Scenario scenario = MixedFailingLast();
  scenario.title = "mixed, the frame file linked into the folder";
  scenario.destination = Scenario::Destination::kElsewhere;
  scenario.destinationName.clear();
  scenario.linkName = "d5.bml";
  return scenario;
}

// The same, to standard output, which the run never closes.
Scenario SucceedingToStandardOutput() {
  Scenario scenario = Succeeding();
  scenario.title = "succeeding, to standard output";
  scenario.destination = Scenario::Destination::kStandardOutput;
  return scenario;
}

// A movie that ends inside its second frame, after its tick bytes.
Scenario EndingInsideAFrame() {
  return {"ending inside a frame",
          {{"k1.blm", BlmFrame("20", {"1"}) + "@40\n1\n1\n", 148}},
          Scenario::Destination::kElsewhere};
}

// Stands in a file for standard output, for runs whose frames go there.
class StandardOutputToFile : public FileSystemWrapper {
 public:
  StandardOutputToFile() : FileSystemWrapper(SystemFileSystem()) {}
  ~StandardOutputToFile() override { Restore(); }
  StandardOutputToFile(const StandardOutputToFile&) = delete;
  StandardOutputToFile& operator=(const StandardOutputToFile&) = delete;

  void Redirect(const std::string& path) {
    if (target().CreateForWriting(path, &file_) != 0) throw std::runtime_error("cannot create " + path);
    redirected_ = true;
  }
  void Restore() {
    if (redirected_) target().Close(file_);
    redirected_ = false;
  }
  FileHandle StandardOutput() override { return redirected_ ? file_ : FileSystemWrapper::StandardOutput(); }

 private:
  FileHandle file_ = 0;
  bool redirected_ = false;
};

class FaultInjection : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    const Scenario& scenario = GetParam();
    for (const Movie& file : scenario.files) test_support::WriteFile(source / file.name, file.content);
    switch (scenario.destination) {
      case Scenario::Destination::kInsideSource:
        frameFile = destination = source / scenario.destinationName;
        break;
      case Scenario::Destination::kElsewhere:
        frameFile = destination = elsewhere / "out.bin";
        break;
      case Scenario::Destination::kStandardOutput:
        frameFile = elsewhere / "standard-output.bin";
        break;
    }
    if (!scenario.linkName.empty()) {
      test_support::WriteFile(frameFile, kStale);
      std::error_code failed;
      std::filesystem::create_hard_link(frameFile, source.path() / scenario.linkName, failed);
      if (failed) GTEST_SKIP() << "no hard link can be made here: " << failed.message();
    }
  }

  void CheckEveryCall();
  void NoteByteByByteRun();

  // What the frame file holds before each run: a destination named as a
  // movie must be empty, or the run would refuse to empty it.
  std::string Stale() const {
    const std::string key = ExtensionKey(frameFile);
    return key == ".BLM" || key == ".BML" ? std::string() : kStale;
  }

  ConversionOutcome RunOnce(Fault fault) {
    test_support::WriteFile(frameFile, Stale());
    if (destination.empty()) standardOutput.Redirect(frameFile);
    ConversionOutcome outcome;
    faults.Reset(fault);
    logSizeAt.clear();
    faults.onCall = [&](std::size_t) { logSizeAt.push_back(outcome.log.size()); };
    {
      test_support::ScopedFileSystem scoped(faults);
      test_support::KeepFailure(outcome, [&] {
        ConvertFolder(
            folderText, destination, [&](std::string_view name) { outcome.log.emplace_back(name); },
            [&](std::string_view text) { outcome.folderTexts.emplace_back(text); },
            test_support::TestOptions());
      });
    }
    faults.onCall = nullptr;
    standardOutput.Restore();
    outcome.frameFileMissing = !std::filesystem::exists(frameFile);
    outcome.frames = test_support::ReadFile(frameFile);
    return outcome;
  }

  // The calls a run makes while releasing its files after it failed, whose
  // failures must not hide the failure that ended it.
  bool IsRelease(const CallRecord& call) const {
    if (!clean.failed || call.call != FileCall::kClose) return false;
    return call.path == failingMovie || call.onFrameFile;
  }

  // What a run must give when the armed fault strikes clean call n.
  ConversionOutcome Expected(const Fault& fault) const {
    const CallRecord& call = cleanCalls[fault.call - 1];
    if (fault.kind == FaultKind::kShortTransfer) return clean;  // a partial transfer is continued
    if (IsRelease(call)) return clean;
    ConversionOutcome expected;
    expected.failed = true;
    if (fault.kind == FaultKind::kZeroWrite) {
      expected.errorNumber = 101;
      expected.error = "Zu wenig Speicherplatz";
    } else {
      expected.errorNumber = fault.errorNumber;
      expected.error = MessageFor(fault.errorNumber);
    }
    if (call.call == FileCall::kCreateForWriting) {
      // Nothing is created or emptied, and the run goes no further.
      const std::string stale = Stale();
      expected.frames.assign(stale.begin(), stale.end());
      return expected;
    }
    expected.folderTexts = clean.folderTexts;
    expected.log.assign(clean.log.begin(),
                        clean.log.begin() + static_cast<std::ptrdiff_t>(cleanLogSizeAt[fault.call - 1]));
    expected.frames.assign(clean.frames.begin(),
                           clean.frames.begin() + static_cast<std::ptrdiff_t>(framesBefore[fault.call - 1]));
    return expected;
  }

  static std::string MessageFor(int number) {
    for (const auto& injected : kInjectedErrors)
      if (injected.number == number) return injected.message;
    return "?";
  }

  // Every fault that can strike a call: an error, and for transfers of two
  // bytes or more a half transfer, and for writes one that takes nothing.
  std::vector<Fault> FaultsFor(std::size_t n) const {
    const CallRecord& call = cleanCalls[n - 1];
    const auto& injected = kInjectedErrors[n % std::size(kInjectedErrors)];
    std::vector<Fault> faultList{{n, FaultKind::kError, injected.number}};
    if ((call.call == FileCall::kRead || call.call == FileCall::kWrite) && call.bytesAsked >= 2)
      faultList.push_back({n, FaultKind::kShortTransfer, 0});
    if (call.call == FileCall::kWrite) faultList.push_back({n, FaultKind::kZeroWrite, 0});
    return faultList;
  }

  // Whether a clean run follows the fault run, to show that nothing of it
  // lingers. With one call per byte, a clean run after every failed read,
  // write or end test would square the time; every eighth of those stands
  // for the rest (each fault run also starts with all the clean calls before
  // its fault), while every open, close, creation and listing gets its own.
  static bool FollowWithCleanRun(const CallRecord& call, std::size_t n) {
    const bool transfer =
        call.call == FileCall::kRead || call.call == FileCall::kWrite || call.call == FileCall::kSize;
    return test_support::TestRunSettings().ioBatchSize > 1 || !transfer || n % 8 == 0;
  }

  // In memory where possible: the runs rewrite these files thousands of times.
  test_support::TempFolder source{test_support::FastTempParent()};
  test_support::TempFolder elsewhere{test_support::FastTempParent()};
  const std::string folderText = source.path().string() + test_support::TestFileSystem().Separator();
  std::string destination;  // empty for standard output
  std::string frameFile;    // where the frames land
  StandardOutputToFile standardOutput;
  FaultFileSystem faults{standardOutput};
  std::vector<std::size_t> logSizeAt;

  ConversionOutcome clean;
  std::vector<CallRecord> cleanCalls;
  // Of each clean call, the frame bytes that one system call per byte has
  // handed over by then: a batch may hold more while a movie other than the
  // frame file is read, and hands them over if the run fails there.
  std::vector<std::uint64_t> framesBefore;
  std::vector<std::size_t> cleanLogSizeAt;
  std::string failingMovie;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.title; }

TEST_P(FaultInjection, EveryCallFailedGivesExactlyItsOwnFailure) { CheckEveryCall(); }

// Batches of a few bytes split lines, frames and flushes at odd places.
TEST_P(FaultInjection, EveryCallFailedWithBatchesOfFiveBytes) {
  if (test_support::TestRunSettings().ioBatchSize == 1)
    GTEST_SKIP() << "the same run as in the batched suite";
  test_support::ScopedIoBatchSize batch(5);
  CheckEveryCall();
}

// A call of a run as a run of one system call per byte makes it too: its
// kind, its file, where in the file it stands, and how many such calls came
// before it there. Batches leave out calls, never add one or move one.
using CallKey = std::tuple<FileCall, std::string, std::uint64_t, std::size_t>;

std::vector<CallKey> KeysOf(const std::vector<CallRecord>& calls) {
  std::map<std::tuple<FileCall, std::string, std::uint64_t>, std::size_t> seen;
  std::vector<CallKey> keys;
  for (const CallRecord& call : calls) {
    const std::size_t before = seen[{call.call, std::string(call.path), call.position}]++;
    keys.emplace_back(call.call, std::string(call.path), call.position, before);
  }
  return keys;
}

// The clean run once more with one system call per byte, whose frame bytes
// handed over before each call are the truth for the batched calls.
void FaultInjection::NoteByteByByteRun() {
  framesBefore.clear();
  std::vector<CallRecord> byteByByte;
  {
    test_support::ScopedIoBatchSize oneByte(1);
    const ConversionOutcome outcome = RunOnce({});
    EXPECT_EQ(outcome, clean) << "one call per byte gave " << Describe(outcome);
    byteByByte = faults.calls();
  }
  std::map<CallKey, std::uint64_t> handedOver;
  const std::vector<CallKey> keys = KeysOf(byteByByte);
  for (std::size_t n = 0; n < byteByByte.size(); ++n) handedOver[keys[n]] = byteByByte[n].bytesWritten;
  const std::vector<CallKey> cleanKeys = KeysOf(cleanCalls);
  for (std::size_t n = 0; n < cleanCalls.size(); ++n) {
    const CallRecord& call = cleanCalls[n];
    if (call.onFrameFile || call.call == FileCall::kListFolder || IsRelease(call)) {
      // A batch write fails as its first byte would; a release after the
      // failure, wherever the reads had come to, keeps what the failure left.
      framesBefore.push_back(call.bytesWritten);
    } else if (const auto found = handedOver.find(cleanKeys[n]); found != handedOver.end()) {
      framesBefore.push_back(found->second);
    } else {
      ADD_FAILURE() << "call " << n + 1 << " " << FileCallName(call.call) << " " << call.path << " at "
                    << call.position << " is not made with one call per byte";
      framesBefore.push_back(call.bytesWritten);
    }
  }
}

void FaultInjection::CheckEveryCall() {
  const Scenario& scenario = GetParam();
  clean = RunOnce({});
  cleanCalls = faults.calls();
  cleanLogSizeAt = logSizeAt;
  if (clean.failed) failingMovie = source / clean.log.back();
  NoteByteByByteRun();

  // The record of the clean run is what the faulty runs are judged by; check
  // it against what the movies are known to write.
  std::size_t movieBytes = 0;
  for (const Movie& file : scenario.files) movieBytes += file.frameBytes;
  ASSERT_EQ(clean.frames.size(), movieBytes) << Describe(clean);
  for (const CallRecord& call : cleanCalls) {
    if (call.call != FileCall::kOpenForReading) continue;
    std::size_t before = 0;
    for (const Movie& file : scenario.files)
      if (source / file.name < call.path) before += file.frameBytes;
    EXPECT_EQ(call.bytesWritten, before) << "frame bytes handed over before opening " << call.path;
  }

  for (const CallRecord& call : cleanCalls)
    EXPECT_FALSE(call.call == FileCall::kClose && call.path == "-") << "standard output closed";

  const int descriptors = test_support::OpenDescriptorCount();
  std::size_t faultRuns = 0, exact = 0, cleanRunsAfter = 0;
  std::vector<std::string> mismatches;
  for (std::size_t n = 1; n <= cleanCalls.size(); ++n) {
    for (const Fault& fault : FaultsFor(n)) {
      ++faultRuns;
      const ConversionOutcome outcome = RunOnce(fault);
      const ConversionOutcome expected = Expected(fault);
      const CallRecord& call = cleanCalls[n - 1];
      std::vector<std::string> wrong;
      if (outcome != expected)
        wrong.push_back("got " + Describe(outcome) + ", expected " + Describe(expected));
      // The run up to the fault made the same calls as the clean run.
      const auto& calls = faults.calls();
      if (calls.size() < n || calls[n - 1].call != call.call || calls[n - 1].path != call.path ||
          !calls[n - 1].injected)
        wrong.push_back("the fault did not strike the same call");
      // A failing movie call leaves its own name last in the log.
      const bool movieCall = !call.onFrameFile && call.call != FileCall::kListFolder;
      if (fault.kind == FaultKind::kError && movieCall && !IsRelease(call) &&
          (outcome.log.empty() || source / outcome.log.back() != call.path))
        wrong.push_back("the log does not end with the movie under way");
      if (faults.FilesLeftOpen() != 0) wrong.push_back("a file opened by the run was not closed");
      if (descriptors >= 0 && test_support::OpenDescriptorCount() != descriptors)
        wrong.push_back("a descriptor was left open");
      if (FollowWithCleanRun(call, n)) {
        ++cleanRunsAfter;
        if (const ConversionOutcome after = RunOnce({}); after != clean)
          wrong.push_back("the next clean run gave " + Describe(after));
      }
      if (wrong.empty()) {
        ++exact;
      } else if (mismatches.size() < 10) {
        std::string text = "call " + std::to_string(n) + " " + std::string(FileCallName(call.call)) + " " +
                           std::string(call.path) + " fault " + std::to_string(static_cast<int>(fault.kind)) +
                           ":";
        for (const std::string& what : wrong) text += "\n  " + what;
        mismatches.push_back(text);
      }
    }
  }
  std::printf("[ figures  ] %s, I/O batch %zu: %zu calls, %zu fault runs, %zu exact, %zu clean runs after\n",
              scenario.title.c_str(), test_support::TestRunSettings().ioBatchSize, cleanCalls.size(),
              faultRuns, exact, cleanRunsAfter);
  for (const std::string& mismatch : mismatches) ADD_FAILURE() << mismatch;
  EXPECT_EQ(exact, faultRuns);
  if (descriptors < 0)
    GTEST_SKIP() << "the open descriptors cannot be counted here: every other check ran, but not that no "
                    "descriptor outlives a fault";
}

// A destination that would empty a movie is refused before any counted
// call: nothing is created, listed, logged or read, and the movie stays.
TEST(FaultInjectionOfAMovieAsDestination, NoCallIsMadeAndNothingIsLogged) {
  test_support::TempFolder source;
  const std::string movie = BlmFrame("100", {"1"});
  test_support::WriteFile(source / "heart.blm", movie);
  FaultFileSystem faults;
  faults.Reset();
  ConversionOutcome outcome;
  {
    test_support::ScopedFileSystem scoped(faults);
    outcome = test_support::Run(source.path().string() + test_support::TestFileSystem().Separator(),
                                source / "heart.blm");
  }
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.errorNumber, 5);
  EXPECT_TRUE(outcome.log.empty());
  EXPECT_TRUE(outcome.folderTexts.empty());
  EXPECT_TRUE(faults.calls().empty())
      << faults.calls().size() << " calls, the first " << FileCallName(faults.calls().front().call);
  EXPECT_EQ(test_support::ReadFile(source / "heart.blm"), Bytes(movie.begin(), movie.end()));
}

std::string FolderName(const testing::TestParamInfo<Scenario>& param) {
  return "Folder" + std::to_string(param.index);
}

INSTANTIATE_TEST_SUITE_P(Folders, FaultInjection,
                         testing::Values(MixedFailingLast(), LinkedIntoTheFolder(), Succeeding(),
                                         SucceedingToStandardOutput(), EndingInsideAFrame()),
                         FolderName);

}  // namespace
}  // namespace varnolux
