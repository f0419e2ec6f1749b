// The Windows rules of a run: the backslash of the folder text, the attribute
// filter of the listing, the system's own error numbers and the sharing of
// open files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "conversion/convert_blm.h"
#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "platform/file_system.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::TempFolder;

// One frame of 100 ms, only the top left pixel lit.
const std::string kMovie = "@100\r\n1" + std::string(17, '0') + "\r\n" + [] {
  // Adds seven rows of 18 zeros, so with the row above the movie is 8 rows of 18, the 144 pixels
  // MovieFrame expects.
  std::string rows;
  for (int row = 1; row < 8; ++row) rows += std::string(18, '0') + "\r\n";
  return rows;
}();

// The record a run is expected to write for kMovie: 144 pixels, 18 by 8, with only index 0 set to
// 7, under the time 5 that the movie's 100 become, as every comparison with the written file
// shows.
Bytes MovieFrame() {
  std::vector<std::uint8_t> pixels(144, 0);
  pixels[0] = 7;
  return test_support::FrameRecord(5, pixels);
}

// Concatenates count copies of MovieFrame; Frames(0) is empty, and Frames(2) is the output of two
// converted movies.
Bytes Frames(std::size_t count) {
  Bytes all;
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes frame = MovieFrame();
    all.insert(all.end(), frame.begin(), frame.end());
  }
  return all;
}

// Takes the list by value and sorts the copy; used where the listing order is the system's and
// only the set of names matters.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// ASSERT_TRUE inside a void helper returns from this helper only, not from the calling test; the
// path is streamed to show which folder could not be made.
void MakeFolder(const std::string& path) { ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr)) << path; }

// Sets a file attribute and tells whether the file system kept it.
bool AddAttribute(const std::string& path, DWORD attribute) {
  // Reads the present attributes so the new one is added to them rather than put in their place.
  const DWORD before = ::GetFileAttributesA(path.c_str());
  // A missing file gives false and nothing is changed.
  if (before == INVALID_FILE_ATTRIBUTES) return false;
  ::SetFileAttributesA(path.c_str(), (before & ~FILE_ATTRIBUTE_NORMAL) | attribute);
  const DWORD after = ::GetFileAttributesA(path.c_str());
  // Every bit of attribute must be present afterwards, not just some of them.
  return after != INVALID_FILE_ATTRIBUTES && (after & attribute) == attribute;
}

// Drops read-only, hidden, system and archive bits in one call by setting normal alone.
void ClearAttributes(const std::string& path) { ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

// Windows refuses to create a file anew with normal attributes over a hidden
// or system one; wine does not.
bool TruncatesHiddenOrSystemFiles(const std::string& probe, DWORD attribute) {
  // A fresh probe file is written for each check, then given the attribute.
  test_support::WriteFile(probe, "probe");
  AddAttribute(probe, attribute);
  // CREATE_ALWAYS with normal attributes over a file that now has the hidden or system bit; no
  // sharing, so nothing else has it open during the check.
  const HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // A valid handle means the system opened the file anew, emptying it; Windows fails the call
  // instead.
  const bool truncated = file != INVALID_HANDLE_VALUE;
  if (truncated) ::CloseHandle(file);
  // Attributes are reset before deleting, so no probe with the attribute is left behind.
  ClearAttributes(probe);
  ::DeleteFileA(probe.c_str());
  return truncated;
}

// The current directory of the process, changed for one test.
class CurrentDirectory {
 public:
  // Stores the previous directory for the destructor; changed_ records whether the switch worked,
  // which the tests assert before relying on relative paths.
  explicit CurrentDirectory(const std::string& path) {
    char previous[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    changed_ = ::SetCurrentDirectoryA(path.c_str());
  }
  // Switches back even when the change in the constructor failed.
  ~CurrentDirectory() { ::SetCurrentDirectoryA(previous_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  bool changed() const { return changed_; }

 private:
  std::string previous_;
  bool changed_ = false;
};

// A handle held by "another program" for the length of a test.
class OtherOpener {
 public:
  // OPEN_ALWAYS creates the file when it is missing, so holding a destination makes it exist; a
  // sharing of 0 refuses every other open while the handle lives.
  OtherOpener(const std::string& path, DWORD access, DWORD sharing)
      : handle_(::CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {}
  // When opening failed the handle is INVALID_HANDLE_VALUE and nothing is closed.
  ~OtherOpener() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  OtherOpener(const OtherOpener&) = delete;
  OtherOpener& operator=(const OtherOpener&) = delete;
  bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

using test_support::RecordingFileSystem;

// A movie at the root of a drive, removed at the end of the test.
class MovieAtDriveRoot {
 public:
  // For drive "C:" and name "x.blm" the path is "C:\x.blm".
  MovieAtDriveRoot(const std::string& drive, const std::string& name) : path_(drive + "\\" + name) {
    // CREATE_NEW fails when a file of that name exists, leaving created_ false so the test skips.
    const HANDLE file =
        ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // created_ is true only when the write succeeded and every byte of kMovie was written.
    created_ = ::WriteFile(file, kMovie.data(), static_cast<DWORD>(kMovie.size()), &written, nullptr) &&
               written == kMovie.size();
    ::CloseHandle(file);
  }
  ~MovieAtDriveRoot() { ::DeleteFileA(path_.c_str()); }
  MovieAtDriveRoot(const MovieAtDriveRoot&) = delete;
  MovieAtDriveRoot& operator=(const MovieAtDriveRoot&) = delete;
  bool created() const { return created_; }

 private:
  std::string path_;
  bool created_ = false;
};

TEST(Win32FolderText, OneTrailingBackslashIsDroppedAndJoinsTheMoviePath) {
  TempFolder root;
  MakeFolder(root / "input");
  test_support::WriteFile(root / "input\\a.blm", kMovie);
  // The folder texts below are relative, so the run's current directory is the temporary root.
  const CurrentDirectory inRoot(root.path().string());
  ASSERT_TRUE(inRoot.changed());

  // shownFolderTexts is what the run shows back in the folder field, empty when it leaves the text
  // as it is; listedFolder is what reaches ListFolder.
  const struct {
    std::string folderText;
    std::vector<std::string> shownFolderTexts;
    std::string listedFolder;
  } cases[] = {
      {".\\input\\", {".\\input"}, ".\\input"},
      {".\\input", {}, ".\\input"},
      {".\\input\\\\", {".\\input\\"}, ".\\input\\"},  // only one is dropped
      {"./input/", {}, "./input/"},                    // '/' is no separator to drop here
      {(root / "input") + "\\", {root / "input"}, root / "input"},
  };
  // A fresh RecordingFileSystem per case keeps listed and opened to that one run's calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folderText);
    RecordingFileSystem recording;
    const test_support::ScopedFileSystem scoped(recording);
    // The relative destination lands in root, the current directory, which is read back below.
    const auto result = test_support::Run(c.folderText, "VX2.BIN");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.folderTexts, c.shownFolderTexts);
    EXPECT_EQ(recording.listed, std::vector<std::string>{c.listedFolder});
    // A movie's path is the listed folder, a backslash and the name: ".\input" gives
    // ".\input\a.blm", and ".\input\" gives ".\input\\a.blm".
    EXPECT_EQ(recording.opened, std::vector<std::string>{c.listedFolder + "\\a.blm"});
    EXPECT_EQ(result.log, std::vector<std::string>{"a.blm"});
    EXPECT_EQ(test_support::ReadFile(root / "VX2.BIN"), MovieFrame());
  }
}

// The drive of the temporary folders is the current drive here, so a text
// "\" lists the same root as "C:\".
TEST(Win32FolderText, DriveRootAndSingleBackslashListTheRoot) {
  const TempFolder folder;
  // The first two characters of the temporary path, such as "C:", asserted to end in a colon.
  const std::string drive = folder.path().string().substr(0, 2);
  ASSERT_EQ(drive[1], ':') << folder.path().string();
  const std::string name = folder.path().filename().string() + ".blm";
  const MovieAtDriveRoot movie(drive, name);
  // A root that refuses a new file skips the test instead of failing it.
  if (!movie.created()) GTEST_SKIP() << "the root of drive " << drive << " is not writable here";
  const CurrentDirectory inFolder(folder.path().string());
  ASSERT_TRUE(inFolder.changed());

  const struct {
    std::string folderText;
    std::vector<std::string> shownFolderTexts;
    std::string folder;  // as the listing gets it and the movie paths begin
  } cases[] = {
      {drive + "\\", {drive}, drive},  // C:\ becomes C:
      {"\\", {""}, ""},                // the root of the current drive
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folderText);
    RecordingFileSystem recording;
    const test_support::ScopedFileSystem scoped(recording);
    // The destination lies in the temporary folder, so the run adds no file to the root it lists.
    const auto result = test_support::Run(c.folderText, folder / "frames.bin");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.folderTexts, c.shownFolderTexts);
    EXPECT_EQ(recording.listed, std::vector<std::string>{c.folder});
    // The root may hold other files; only our movie's name is required in the log.
    EXPECT_NE(std::find(result.log.begin(), result.log.end(), name), result.log.end());
    // Every movie of the root, ours among them, is opened as the folder, a backslash, the name.
    std::vector<std::string> expectedPaths;
    // The expected opens are derived from the log in its own order, keeping names whose extension
    // key is .BLM or .BML; other logged names are not opened.
    for (const std::string& logged : result.log) {
      const std::string key = ExtensionKey(logged);
      // For the listed folder "" the path is "\" and the name, e.g. "\x.blm".
      if (key == ".BLM" || key == ".BML") expectedPaths.push_back(c.folder + "\\" + logged);
    }
    EXPECT_EQ(recording.opened, expectedPaths);
  }
}

TEST(Win32Listing, SkipsHiddenSystemAndFoldersKeepsReadOnlyAndArchive) {
  TempFolder folder;
  for (const char* name :
       {"plain.blm", "notes.txt", "hidden.blm", "system.blm", "readonly.blm", "archived.txt"})
    test_support::WriteFile(folder / name, kMovie);
  // A folder with a movie's extension must not be listed.
  MakeFolder(folder / "sub.blm");
  // Hidden and system bits are needed for the test's point, so their absence skips it; read-only
  // and archive are asserted since any file system keeps them.
  if (!AddAttribute(folder / "hidden.blm", FILE_ATTRIBUTE_HIDDEN) ||
      !AddAttribute(folder / "system.blm", FILE_ATTRIBUTE_SYSTEM)) {
    GTEST_SKIP() << "this file system does not keep the hidden and system attributes";
  }
  ASSERT_TRUE(AddAttribute(folder / "readonly.blm", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(AddAttribute(folder / "archived.txt", FILE_ATTRIBUTE_ARCHIVE));

  const TempFolder out;
  const auto result = test_support::Run(folder.path().string(), out / "frames.bin");
  // Read-only is cleared straight after the run, before any expectation, so the file can be
  // removed later.
  ClearAttributes(folder / "readonly.blm");
  EXPECT_EQ(result.error, "");
  // The order is the system's own; which names pass is the point here.
  EXPECT_EQ(Sorted(result.log),
            (std::vector<std::string>{"archived.txt", "notes.txt", "plain.blm", "readonly.blm"}));
  // Only plain.blm and readonly.blm are converted, hence two frames.
  EXPECT_EQ(test_support::ReadFile(out / "frames.bin"), Frames(2));
}

TEST(Win32Listing, MissingFolderOrFilesAndBadMasksListNothing) {
  TempFolder folder;
  MakeFolder(folder / "only folders");
  MakeFolder(folder / "only folders\\inner.blm");
  test_support::WriteFile(folder / "movie.blm", kMovie);
  // A missing folder, one missing two levels deep, a folder holding only a subfolder, a movie
  // file's path and a text of characters not allowed in names: each runs without error, logs
  // nothing and leaves the destination empty.
  for (const std::string& text : {folder / "missing", folder / "missing\\deeper", folder / "only folders",
                                  folder / "movie.blm", std::string("<|>")}) {
    SCOPED_TRACE(text);
    const auto result = test_support::Run(text, folder / "frames.bin");
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(test_support::ReadFile(folder / "frames.bin"), Bytes{});
  }
}

// A path longer than any the system takes is a failure of the run with the
// system's number and words, never a folder that is not there.
TEST(Win32Listing, APathLongerThanTheSystemTakesFailsTheRun) {
  TempFolder folder;
  std::string text = folder.path().string();
  while (text.size() <= 33000) text += "\\" + std::string(200, 'd');
  // Filled beforehand to show that a failed listing empties the list.
  std::vector<std::string> names{"(not listed)"};
  const ListingFailure failure = SystemFileSystem().ListFolder(text, &names);
  EXPECT_EQ(failure.number, ERROR_FILENAME_EXCED_RANGE);
  // The reason must be the system's message text, not a built "error 206".
  EXPECT_NE(failure.reason, "error 206") << "the system's words";
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_TRUE(names.empty());
  // Through a whole run the same number ends it, shown as "E/A-Fehler 206" rather than the
  // system's words, and no destination bytes are written.
  const auto result = test_support::Run(text + "\\", folder / "frames.bin");
  EXPECT_EQ(result.errorNumber, ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(result.error, "E/A-Fehler 206");
  EXPECT_TRUE(result.log.empty());
  EXPECT_EQ(test_support::ReadFile(folder / "frames.bin"), Bytes{});
}

// The numbers are the system's own codes, with the texts users know.
TEST(Win32ErrorNumbers, FailedOpensOfMoviesAndDestinations) {
  TempFolder folder;
  test_support::WriteFile(folder / "movie.blm", kMovie);
  MakeFolder(folder / "sub");
  // An empty movie runs the whole folder into destination; otherwise the movie alone is converted
  // by ConvertBlmFile.
  const struct {
    std::string what;
    std::string movie;  // converted alone when not empty
    std::string destination;
    int number;
    std::string message;
  } cases[] = {
      {"missing movie", folder / "gone.blm", folder / "out.bin", 2, "Datei nicht gefunden"},
      {"movie in a missing folder", folder / "nowhere\\a.blm", folder / "out.bin", 3, "Ungültiger Dateiname"},
      {"destination in a missing folder", "", folder / "nowhere\\out.bin", 3, "Ungültiger Dateiname"},
      {"movie that is a folder", folder / "sub", folder / "out.bin", 5, "Dateizugriff verweigert"},
      {"destination that is a folder", "", folder / "sub", 5, "Dateizugriff verweigert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.movie.empty()) {
      const auto result = test_support::Run(folder.path().string(), c.destination);
      EXPECT_EQ(result.errorNumber, c.number);
      EXPECT_EQ(result.error, c.message);
      EXPECT_TRUE(result.log.empty());
    } else {
      // ConvertOne must throw EInOutError; returning counts as a failure, and any other exception
      // type escapes and fails the test.
      try {
        test_support::ConvertOne(ConvertBlmFile, c.movie, c.destination);
        ADD_FAILURE() << "no error";
      } catch (const EInOutError& error) {
        EXPECT_EQ(error.Number(), c.number);
        EXPECT_EQ(error.Message(), c.message);
      }
    }
  }
}

// 32 is ERROR_SHARING_VIOLATION.
TEST(Win32ErrorNumbers, FileHeldWithoutSharingGives32) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", kMovie);
  test_support::WriteFile(folder / "b.blm", kMovie);
  const TempFolder out;
  {
    // The destination held without sharing: the run fails before any movie is logged.
    const OtherOpener holder(out / "frames.bin", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(holder.opened());
    const auto result = test_support::Run(folder.path().string(), out / "frames.bin");
    EXPECT_EQ(result.errorNumber, 32);
    EXPECT_EQ(result.error, "E/A-Fehler 32");
    EXPECT_TRUE(result.log.empty());
  }
  {
    // The first movie converts; the second, held, ends the run with its name logged.
    const OtherOpener holder(folder / "b.blm", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(holder.opened());
    const auto result = test_support::Run(folder.path().string(), out / "frames.bin");
    EXPECT_EQ(result.errorNumber, 32);
    EXPECT_EQ(result.error, "E/A-Fehler 32");
    ASSERT_FALSE(result.log.empty());
    EXPECT_EQ(result.log.back(), "b.blm");
    // The listing order is the system's, so every movie logged before b.blm gave a frame: log
    // {"a.blm", "b.blm"} expects one frame, log {"b.blm"} none.
    EXPECT_EQ(test_support::ReadFile(out / "frames.bin"), Frames(result.log.size() - 1));
  }
}

TEST(Win32ErrorNumbers, HiddenOrSystemDestinationIsRefused) {
  TempFolder folder;
  for (const DWORD attribute : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(attribute);
    // The name carries the attribute's value: hidden, 2, gives "out2.bin", system, 4, gives
    // "out4.bin".
    const std::string destination = folder / ("out" + std::to_string(attribute) + ".bin");
    test_support::WriteFile(destination, "kept");
    if (!AddAttribute(destination, attribute)) GTEST_SKIP() << "this file system does not keep the attribute";
    // The probe tells whether this system refuses such a file; where it empties it instead, the
    // test cannot hold and is skipped.
    if (TruncatesHiddenOrSystemFiles(folder / "probe.bin", attribute)) {
      ClearAttributes(destination);
      GTEST_SKIP() << "this system empties a hidden or system file created anew with normal attributes "
                      "(wine does; Windows refuses with 5)";
    }
    const auto result = test_support::Run(folder.path().string(), destination);
    ClearAttributes(destination);
    EXPECT_EQ(result.errorNumber, 5);
    // Refused before anything was written: the old content "kept" is still there.
    EXPECT_EQ(test_support::ReadFile(destination), (Bytes{'k', 'e', 'p', 't'}));
  }
}

TEST(Win32ErrorNumbers, ReadOnlyDestinationIsRefused) {
  TempFolder folder;
  const std::string destination = folder / "out.bin";
  test_support::WriteFile(destination, "kept");
  ASSERT_TRUE(AddAttribute(destination, FILE_ATTRIBUTE_READONLY));
  // Only a probe: a successful write open means read-only is not enforced here, so the refusal
  // cannot be tested.
  const OtherOpener writer(destination, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (writer.opened()) {
    ClearAttributes(destination);
    GTEST_SKIP() << "read-only files can be opened for writing here (wine running as root ignores the "
                    "attribute): needs a non-root user";
  }
  const auto result = test_support::Run(folder.path().string(), destination);
  ClearAttributes(destination);
  EXPECT_EQ(result.errorNumber, 5);
  EXPECT_EQ(result.error, "Dateizugriff verweigert");
}

// The standard output handle of this process, replaced for one test.
class StandardOutputReplaced {
 public:
  // The previous handle is taken before the replacement is set, so the destructor can restore it.
  explicit StandardOutputReplaced(HANDLE replacement) : previous_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, replacement);
  }
  ~StandardOutputReplaced() { ::SetStdHandle(STD_OUTPUT_HANDLE, previous_); }
  StandardOutputReplaced(const StandardOutputReplaced&) = delete;
  StandardOutputReplaced& operator=(const StandardOutputReplaced&) = delete;

 private:
  HANDLE previous_;
};

TEST(Win32StandardOutput, EmptyDestinationWritesToTheStandardOutputHandle) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", kMovie);
  const TempFolder out;
  const std::string frames = out / "stdout.bin";
  test_support::ConversionOutcome result;
  bool leftOpen = false;
  {
    // Opened for writing with read sharing; its handle becomes standard output for the run.
    const OtherOpener file(frames, GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(file.opened());
    const StandardOutputReplaced replaced(file.get());
    // An empty destination sends the frames to the standard output handle.
    result = test_support::Run(folder.path().string(), "");
    DWORD written = 0;
    // Writing "!" through the same handle after the run shows the run left it open; the file then
    // holds the frame followed by '!'.
    leftOpen = ::WriteFile(file.get(), "!", 1, &written, nullptr) && written == 1;
  }
  EXPECT_EQ(result.error, "");
  EXPECT_TRUE(leftOpen) << "the run closed the standard output handle";
  EXPECT_EQ(test_support::ReadFile(frames), test_support::Concat({MovieFrame(), Bytes{'!'}}));
}

// A process without standard output: the first byte written fails with
// ERROR_INVALID_HANDLE; a run that writes nothing ends normally.
TEST(Win32StandardOutput, MissingStandardOutputFailsAtTheFirstByteWith6) {
  TempFolder folder;
  test_support::WriteFile(folder / "notes.txt", "not a movie");
  // Standard output set to no handle at all for both runs below.
  const StandardOutputReplaced replaced(nullptr);
  // The folder holds only a text file, so no byte is written and the run ends without error.
  const auto nothingWritten = test_support::Run(folder.path().string(), "");
  EXPECT_EQ(nothingWritten.error, "");
  test_support::WriteFile(folder / "a.blm", kMovie);
  // With a movie added, its name is logged and the first frame byte written fails with 6,
  // ERROR_INVALID_HANDLE.
  const auto failed = test_support::Run(folder.path().string(), "");
  EXPECT_EQ(failed.errorNumber, 6);
  EXPECT_EQ(failed.error, "E/A-Fehler 6");
  EXPECT_EQ(failed.log, (std::vector<std::string>{"a.blm"}));
}

// Movies are opened for reading only, sharing reading and writing: another
// program reading or writing them does not stop a run.
TEST(Win32Sharing, MovieHeldByAnotherProgramConverts) {
  const struct {
    const char* what;
    DWORD access, sharing;
  } cases[] = {
      {"a reader that lets others only read", GENERIC_READ, FILE_SHARE_READ},
      {"a writer that shares reading and writing", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    test_support::WriteFile(folder / "a.blm", kMovie);
    const TempFolder out;
    // Held open by another program during the run; both holders share reading, which the run's
    // open needs.
    const OtherOpener holder(folder / "a.blm", c.access, c.sharing);
    ASSERT_TRUE(holder.opened());
    const auto result = test_support::Run(folder.path().string(), out / "frames.bin");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(test_support::ReadFile(out / "frames.bin"), MovieFrame());
  }
}

// The destination stays open for writing while the run reads it as a movie.
TEST(Win32Sharing, DestinationInsideTheFolderIsReadAsAMovie) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", kMovie);
  // The destination z.blm lies inside the listed folder, so the listing also yields it and the run
  // reads it while writing it.
  const auto result = test_support::Run(folder.path().string(), folder / "z.blm");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(Sorted(result.log), (std::vector<std::string>{"a.blm", "z.blm"}));
  // Read as a movie, the frame bytes are one line of control bytes: ignored.
  EXPECT_EQ(test_support::ReadFile(folder / "z.blm"), MovieFrame());
}

TEST(Win32Sharing, ReadOnlyMovieConverts) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", kMovie);
  ASSERT_TRUE(AddAttribute(folder / "a.blm", FILE_ATTRIBUTE_READONLY));
  {
    // A probe only, closed at the end of the block, before the run opens the movie.
    const OtherOpener writer(folder / "a.blm", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (writer.opened()) {
      ClearAttributes(folder / "a.blm");
      GTEST_SKIP() << "read-only files can be opened for writing here (wine running as root ignores the "
                      "attribute), so a read-only movie is no test: needs a non-root user";
    }
  }
  const TempFolder out;
  const auto result = test_support::Run(folder.path().string(), out / "frames.bin");
  // Read-only is cleared before the expectations, so the file can be removed whatever they find.
  ClearAttributes(folder / "a.blm");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(test_support::ReadFile(out / "frames.bin"), MovieFrame());
}

}  // namespace
}  // namespace varnolux
