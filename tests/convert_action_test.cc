// What Convert! does in both windows: the fields' texts go to one run as
// they stand, the shortened folder text comes back into the folder field,
// the names are gathered and go into the log box once the run has ended,
// and the run's failure passes on unchanged.
#include "ui/convert_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/errors.h"
#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace varnolux::ui {
namespace {

using varnolux::test_support::Bytes;
using varnolux::test_support::FrameRecord;
using varnolux::test_support::ReadFile;
using varnolux::test_support::TempFolder;
using varnolux::test_support::WriteFile;

// A dark frame of the given duration in milliseconds.
std::string DarkMovie(std::string_view milliseconds) {
  std::string movie = "@" + std::string(milliseconds) + "\n";
  for (int row = 0; row < 8; ++row) movie += "000000000000000000\n";
  return movie;
}

// What a run of a movie with the duration "x" raises: the message quotes it upper-cased.
constexpr char kNotANumber[] = "EConvertError: 'X' ist kein g\xc3\xbcltiger Integerwert";

Bytes DarkFrame(std::uint16_t ticks) { return FrameRecord(ticks, std::vector<std::uint8_t>(144, 0)); }

/// A window as a run sees it. Every call is noted in order. The log box is
/// a text that keeps each name bracketed, so that a name which did not pass
/// through LogLine shows.
class FakeForm : public ConvertForm {
 public:
  FakeForm(std::string folderText, std::string destinationName, std::string lineBreak)
      : folder(std::move(folderText)),
        destination(std::move(destinationName)),
        lineBreak_(std::move(lineBreak)) {}

  std::string FolderText() override {
    calls.push_back("read folder");
    return folder;
  }
  std::string DestinationName() override {
    calls.push_back("read destination");
    return destination;
  }
  void ShowFolderText(std::string_view text) override {
    calls.push_back("show " + std::string(text));
    if (folderFieldFull) throw std::bad_alloc();
    folder = text;
  }
  std::string_view LogLineBreak() const override { return lineBreak_; }
  std::string LogLine(std::string_view name) override {
    calls.push_back("line " + std::string(name));
    if (name == refusedName) throw std::length_error("no room for the name");
    return "[" + std::string(name) + "]";
  }
  void AppendLogLines(PendingLog& pending) override {
    if (pending.Empty()) return;
    const std::string text = pending.Take(AtLineStart(box));
    calls.push_back("append " + text);
    if (logBoxFull) throw std::length_error("the box takes no more text");
    box += text;
  }

  std::string folder;
  std::string destination;
  std::string box;
  std::vector<std::string> calls;
  std::string refusedName;  // LogLine throws for it
  bool folderFieldFull = false;
  bool logBoxFull = false;

 private:
  std::string lineBreak_;
};

/// What escaped a run: its kind, number and message, or "none".
std::string Escaped(const std::exception_ptr& error) {
  if (!error) return "none";
  try {
    std::rethrow_exception(error);
  } catch (const EInOutError& e) {
    return "EInOutError " + std::to_string(e.Number()) + ": " + e.Message();
  } catch (const EConvertError& e) {
    return "EConvertError: " + e.Message();
  } catch (const std::bad_alloc&) {
    return "bad_alloc";
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

std::exception_ptr RunCaught(ConvertForm& form) {
  try {
    RunConversion(form);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

/// Runs in a folder of its own, so that the fields can hold relative
/// texts with blanks at their ends.
class ConvertAction : public testing::Test {
 protected:
  ConvertAction() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(work_.path());
  }
  ~ConvertAction() override { std::filesystem::current_path(previous_); }

  const std::string sep_ = std::string(1, SystemFileSystem().Separator());

 private:
  TempFolder work_;
  std::filesystem::path previous_;
};

TEST_F(ConvertAction, TakesTheFieldsAsTheyStandAndLogsInOneStepAfterTheRun) {
  std::filesystem::create_directory(" in");
  WriteFile(" in" + sep_ + "a.blm", DarkMovie("100"));
  WriteFile(" in" + sep_ + "b.txt", "not a movie\n");
  // Each window's own line break; typed text before the run puts the first name on a line below it.
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineBreak.size());
    FakeForm form(" in" + sep_, " VX2.BIN", lineBreak);
    form.box = "typed";
    EXPECT_EQ(Escaped(RunCaught(form)), "none");
    EXPECT_EQ(form.calls, (std::vector<std::string>{
                              "read folder", "read destination", "show  in", "line a.blm", "line b.txt",
                              "append " + lineBreak + "[a.blm]" + lineBreak + "[b.txt]"}));
    EXPECT_EQ(form.box, "typed" + lineBreak + "[a.blm]" + lineBreak + "[b.txt]");
    EXPECT_EQ(form.folder, " in");
    EXPECT_EQ(ReadFile(" VX2.BIN"), DarkFrame(5));
  }
}

TEST_F(ConvertAction, AFailureShowsWhatWasLoggedAndPassesOnUnchanged) {
  std::filesystem::create_directory("in");
  WriteFile("in" + sep_ + "a.blm", DarkMovie("100"));
  WriteFile("in" + sep_ + "b.blm", DarkMovie("x"));
  WriteFile("in" + sep_ + "c.txt", "not a movie\n");
  const struct {
    const char* what;
    std::string destination;
    bool folderFieldFull;
    std::vector<std::string> calls;  // after the two fields are read
    std::string escaped;
    std::string box;
    Bytes frames;
  } cases[] = {
      {"a movie that does not parse",
       "VX2.BIN",
       false,
       {"show in", "line a.blm", "line b.blm", "append [a.blm]\n[b.blm]\n"},
       kNotANumber,
       "[a.blm]\n[b.blm]\n",
       DarkFrame(5)},
      {"a frame file that cannot be made",
       "missing" + sep_ + "VX2.BIN",
       false,
       {},
       "EInOutError 3: Ung\xc3\xbcltiger Dateiname",
       "",
       Bytes{}},
      {"a folder field that cannot take the text", "VX2.BIN", true, {"show in"}, "bad_alloc", "", Bytes{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("VX2.BIN");
    FakeForm form("in" + sep_, c.destination, "\n");
    form.folderFieldFull = c.folderFieldFull;
    EXPECT_EQ(Escaped(RunCaught(form)), c.escaped);
    std::vector<std::string> calls{"read folder", "read destination"};
    calls.insert(calls.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(form.calls, calls);
    EXPECT_EQ(form.box, c.box);
    EXPECT_EQ(std::filesystem::exists("VX2.BIN") ? ReadFile("VX2.BIN") : Bytes{}, c.frames);
  }
}

TEST_F(ConvertAction, AFullLogBoxEndsNoRunAndHidesNoFailure) {
  std::filesystem::create_directory("in");
  WriteFile("in" + sep_ + "a.blm", DarkMovie("100"));
  std::filesystem::create_directory("bad");
  WriteFile("bad" + sep_ + "a.blm", DarkMovie("x"));
  const struct {
    std::string folder;
    std::string escaped;
  } cases[] = {
      {"in", "none"},
      {"bad", kNotANumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    FakeForm form(c.folder, "VX2.BIN", "\n");
    form.logBoxFull = true;
    EXPECT_EQ(Escaped(RunCaught(form)), c.escaped);
    EXPECT_EQ(form.calls.back(), "append [a.blm]\n");  // tried once, after the run
    EXPECT_EQ(form.box, "");
  }
}

TEST_F(ConvertAction, ANameWithoutRoomIsDroppedAndTheRunGoesOn) {
  std::filesystem::create_directory("in");
  WriteFile("in" + sep_ + "a.blm", DarkMovie("100"));
  WriteFile("in" + sep_ + "b.blm", DarkMovie("200"));
  FakeForm form("in", "VX2.BIN", "\n");
  form.refusedName = "a.blm";
  EXPECT_EQ(Escaped(RunCaught(form)), "none");
  EXPECT_EQ(form.box, "[b.blm]\n");
  EXPECT_EQ(ReadFile("VX2.BIN"), varnolux::test_support::Concat({DarkFrame(5), DarkFrame(10)}));
}

}  // namespace
}  // namespace varnolux::ui
