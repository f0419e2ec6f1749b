/*
 * Tests the system file system on POSIX. It maps errno values to the numbers users see, checks
 * whether a path's folder exists, lists folders, and opens, creates, writes, reads and measures
 * files. Listing is checked for its order (upper-cased names, then their own bytes), for which
 * entries it keeps, and for its failures. The deep-folder and ordinary-user helpers let the
 * too-long-path and permission cases actually fail, and each test that cannot set up a case on
 * this system skips after running the rest.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_error_number.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/system_limits.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// ENOENT depends on folderExists: 2 when the folder is there, 3 when it is not. ENOTDIR and
// ENAMETOOLONG give 3 either way, and the rights errors EACCES, EPERM, EISDIR, EROFS and ETXTBSY
// all give 5.
TEST(PosixErrorNumber, MapsErrnoToTheNumbersUsersSee) {
  const struct {
    int posixError;
    bool folderExists;
    int number;
  } cases[] = {
      {ENOENT, true, 2},       {ENOENT, false, 3},  {ENOTDIR, true, 3}, {ENOTDIR, false, 3},
      {ENAMETOOLONG, true, 3}, {EMFILE, true, 4},   {ENFILE, true, 4},  {EACCES, true, 5},
      {EACCES, false, 5},      {EPERM, true, 5},    {EISDIR, true, 5},  {EROFS, true, 5},
      {ETXTBSY, true, 5},      {EIO, true, 31},     {EIO, false, 31},   {ENOSPC, true, 28},
      {EBADF, true, 9},        {EAGAIN, true, 11},  {ELOOP, true, 40},  {EFBIG, true, 27},
      {EEXIST, false, 17},     {EDQUOT, true, 122},
  };  // every other error by the number Linux gives it, in every build
  for (const auto& c : cases) {
    EXPECT_EQ(PosixErrorNumber(c.posixError, c.folderExists), c.number)
        << std::strerror(c.posixError) << ", folder exists: " << c.folderExists;
  }
}

// A path with no slash is judged by the current directory, and a path with one leading slash by
// the root. A path ending in a slash names the folder itself.
TEST(FolderOfPathExists, LooksAtThePartBeforeTheLastSlash) {
  TempFolder folder;
  fs::create_directory(folder.path() / "sub");
  test_support::WriteFile(folder / "file", "");
  fs::create_directory_symlink(folder.path() / "sub", folder.path() / "link");
  fs::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {folder / "x", true},
      {folder / "sub/x", true},
      {folder / "link/x", true},  // links are followed
      {folder / "", true},
      {folder / "missing/x", false},
      {folder / "file/x", false},  // a file is no folder
      {folder / "dangling/x", false},
      {"x", true},  // the current directory
      {"/x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOfPathExists(c.path), c.exists) << c.path;
}

// The names of a folder that lists; a failure fails the test.
std::vector<std::string> Listed(const std::string& folder) {
  // The marker shows whether ListFolder replaces the vector. A successful listing must not keep
  // it, and a failed one must leave the vector empty.
  std::vector<std::string> names{"(not listed)"};
  const ListingFailure failure = SystemFileSystem().ListFolder(folder, &names);
  // The failure converts to true only when listing failed. Its number and reason are printed so a
  // broken case shows why.
  EXPECT_FALSE(failure) << folder << ": " << failure.number << " " << failure.reason;
  return names;
}

// Fills a fresh temporary folder with one empty file per name and returns the names in the order
// the listing gives them.
std::vector<std::string> ListWith(const std::vector<std::string>& names) {
  TempFolder folder;
  for (const std::string& name : names) test_support::WriteFile(folder / name, "");
  return Listed(folder.path().string());
}

TEST(PosixFileSystem, ListsNamesAsUpperCaseThenByTheirBytes) {
  // a-z sort as A-Z, so '_' (after 'Z') comes after every letter; equal
  // upper-case names are ordered by their own bytes, upper case first.
  EXPECT_EQ(ListWith({"b", "A", "a", "B", "_x", "Z~", "a.blm", "A.BLM"}),
            (std::vector<std::string>{"A", "a", "A.BLM", "a.blm", "B", "b", "Z~", "_x"}));
  // a, AB, Ab, aB and ab all upper-case to prefixes of AB. "a" comes first as the shorter name,
  // and "a0" comes before "AB" because '0' (0x30) is below 'B'. The four names equal as AB are
  // then ordered by their bytes, 'A' (0x41) before 'a' (0x61).
  EXPECT_EQ(ListWith({"ab", "aB", "AB", "Ab", "a0", "a"}),
            (std::vector<std::string>{"a", "a0", "AB", "Ab", "aB", "ab"}));
}

// Only some systems accept names of arbitrary bytes, so the test is skipped elsewhere with the
// reason given.
TEST(PosixFileSystem, ListsBytesFrom0x80AsUnsignedAndUnchanged) {
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kNamesOfAnyBytes);
      !why.empty())
    GTEST_SKIP() << why;
  // Accented letters are not upper-cased: \xC3\x89 and \xC3\xA9 stay apart.
  EXPECT_EQ(ListWith({"\xE4", "\xC3\xA9", "z", "~", "\x7F", "\x80x", "\xC3\x89", "a\xFF", "A\x80"}),
            (std::vector<std::string>{"A\x80", "a\xFF", "z", "~", "\x7F", "\x80x", "\xC3\x89", "\xC3\xA9",
                                      "\xE4"}));
}

// FIFOs and sockets cannot be made on every system, so the test is skipped there.
TEST(PosixFileSystem, ListsRegularFilesAndWhatItCannotTellApart) {
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kFifosAndSockets);
      !why.empty())
    GTEST_SKIP() << why;
  TempFolder folder;
  const auto at = [&](const char* name) { return folder.path() / name; };
  test_support::WriteFile(folder / "movie.blm", "");
  test_support::WriteFile(folder / ".hidden.blm", "");
  test_support::WriteFile(folder / "no-permissions", "");
  // A file with no rights is still listed, so its type has to come from the folder entry or its
  // status, not from opening it.
  fs::permissions(at("no-permissions"), fs::perms::none);
  fs::create_directory(at("sub"));
  fs::create_directory(at(".hidden-folder"));
  test_support::WriteFile(folder / "sub/inner.blm", "");
  fs::create_directory_symlink(at("sub"), at("link-to-folder"));
  fs::create_symlink(at("movie.blm"), at("link-to-file"));
  fs::create_symlink(at("gone"), at("dangling"));
  fs::create_symlink(at("loop"), at("loop"));
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0666), 0);
  fs::create_symlink(at("fifo"), at("link-to-fifo"));

  // Binding a Unix socket to a path leaves a socket entry in the folder, which the listing must
  // leave out.
  const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(unixSocket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder / "socket";
  // sun_path has a fixed size, so a temporary path too long for it would be cut by strcpy.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // Links are followed; a link whose type cannot be found out passes.
  EXPECT_EQ(Listed(folder.path().string()),
            (std::vector<std::string>{"dangling", "link-to-file", "loop", "movie.blm", "no-permissions"}));
  ::close(unixSocket);
}

// A missing folder, a path below a missing folder, and a file all list as empty with no failure.
TEST(PosixFileSystem, ListsNothingWhereThereIsNoFolder) {
  TempFolder folder;
  test_support::WriteFile(folder / "file", "");
  for (const std::string& path : {folder / "missing", folder / "missing/deeper", folder / "file"})
    EXPECT_EQ(Listed(path), std::vector<std::string>{}) << path;
}

// A chain of folders deeper than the longest path the system takes, made
// and removed a step at a time from inside, with a movie at its end.
class DeepFolder {
 public:
  // Every step is made and opened relative to the previous folder's descriptor, so no call ever
  // takes the whole path, which grows past what the system accepts by name. The loop stops once
  // the path passes 4200 bytes or a step fails; with a 40-byte parent, 21 steps of 201 bytes bring
  // it to 4261.
  explicit DeepFolder(const fs::path& parent) : path_(parent.string()) {
    const std::string step(200, 'd');
    levels_.push_back(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (path_.size() <= 4200 && levels_.back() >= 0 &&
           ::mkdirat(levels_.back(), step.c_str(), 0755) == 0) {
      levels_.push_back(::openat(levels_.back(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      path_ += "/" + step;
    }
    // An empty movie is made at the deepest level so that the folder has something to list.
    if (levels_.back() >= 0) ::close(::openat(levels_.back(), "a.blm", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  // Works from the deepest level up: the movie goes first, then each level removes its child
  // folder, already empty, and closes its own descriptor. The deepest level has no child to
  // remove.
  ~DeepFolder() {
    const std::string step(200, 'd');
    if (levels_.back() >= 0) ::unlinkat(levels_.back(), "a.blm", 0);
    for (std::size_t i = levels_.size(); i-- > 0;) {
      if (i + 1 < levels_.size() && levels_[i] >= 0) ::unlinkat(levels_[i], step.c_str(), AT_REMOVEDIR);
      if (levels_[i] >= 0) ::close(levels_[i]);
    }
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  /// The whole path, or empty when the chain could not be made.
  std::string path() const { return path_.size() > 4200 && levels_.back() >= 0 ? path_ : std::string(); }

 private:
  std::string path_;
  std::vector<int> levels_;  // the descriptor of each folder on the chain
};

// A folder that is there but cannot be read, and a path longer than the
// system takes (to a folder that is there), fail with the system's words.
TEST(PosixFileSystem, AFolderThatCannotBeListedFailsWithItsReason) {
  TempFolder folder;
  fs::create_directory(folder.path() / "closed");
  test_support::WriteFile(folder / "closed/a.blm", "");
  // The owner keeps write and execute but loses read, so the folder can be entered but not listed.
  fs::permissions(folder.path() / "closed", fs::perms::owner_write | fs::perms::owner_exec);
  struct Case {
    std::string folder;
    int number;
    std::string reason;
  };
  std::vector<Case> cases;
  const std::string noLongNameError =
      test_support::WhySystemCannot(test_support::SystemAbility::kLongNameError);
  std::optional<DeepFolder> deep;
  if (noLongNameError.empty()) {
    deep.emplace(folder.path());
    // If the chain could not be made, the last system error is shown.
    ASSERT_FALSE(deep->path().empty()) << std::strerror(errno);
    cases.push_back({deep->path(), 3, "file name too long"});
  }
  bool closedTried = false;
  {
    // The ordinary user is scoped to this block, so root regains its rights before the permissions
    // are restored below.
    const test_support::AsOrdinaryUser user;
    // Root reads any folder, so the closed folder is tried only when the rights were given up or
    // the test runs without root.
    if ((closedTried = user.Active())) cases.push_back({folder / "closed", 5, "permission denied"});
    for (const Case& c : cases) {
      std::vector<std::string> names{"(not listed)"};
      const ListingFailure failure = SystemFileSystem().ListFolder(c.folder, &names);
      EXPECT_EQ(failure.number, c.number) << c.folder.substr(0, 80);
      EXPECT_EQ(failure.reason, c.reason) << c.folder.substr(0, 80);
      // On failure the listing must leave no names, not even the marker.
      EXPECT_TRUE(names.empty());
    }
  }
  // Read rights are restored so the temporary folder and the movie inside can be removed.
  fs::permissions(folder.path() / "closed", fs::perms::owner_all);
  // Skips are reported only after the checks that could run and after the cleanup.
  if (!noLongNameError.empty()) GTEST_SKIP() << noLongNameError << ": the deep folder was not tried";
  if (!closedTried) GTEST_SKIP() << "root cannot give up its rights here: the closed folder was not tried";
}

struct OpenCase {
  std::string path;
  int number;
};

TEST(PosixFileSystem, OpenForReadingFailsWithTheUsersNumber) {
  TempFolder folder;
  fs::create_directory(folder.path() / "sub");
  test_support::WriteFile(folder / "file", "");
  // A folder opened for reading gives 5. A missing file in an existing folder gives 2, while a
  // missing folder, or a file used as a folder, gives 3.
  const OpenCase cases[] = {
      {folder / "sub", 5},
      {folder.path().string(), 5},
      {folder / "missing", 2},
      {folder / "missing/movie.blm", 3},
      {folder / "file/movie.blm", 3},
  };
  for (const OpenCase& c : cases) {
    FileHandle file = -1;
    EXPECT_EQ(SystemFileSystem().OpenForReading(c.path, &file), c.number) << c.path;
  }
  // A 300-byte last name is longer than a name the system allows, so opening it gives 3, on
  // systems whose long-name error is tested.
  const std::string tooLong = folder / std::string(300, 'a');
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kLongNameError);
      !why.empty())
    GTEST_SKIP() << why;
  FileHandle file = -1;
  EXPECT_EQ(SystemFileSystem().OpenForReading(tooLong, &file), 3) << tooLong;
}

TEST(PosixFileSystem, CreateForWritingFailsWithTheUsersNumber) {
  TempFolder folder;
  // The temporary folder is opened to all so that the ordinary user can reach the cases inside it.
  fs::permissions(folder.path(), fs::perms::all);
  fs::create_directory(folder.path() / "sub");
  fs::create_directory(folder.path() / "closed");
  fs::permissions(folder.path() / "closed", fs::perms::owner_read | fs::perms::owner_exec);
  test_support::WriteFile(folder / "read-only", "content");
  fs::permissions(folder / "read-only",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const struct {
    std::string path;
    int number;
    bool needsPermissions;
  } cases[] = {
      {folder / "sub", 5, false},
      {folder / "missing/frames.bin", 3, false},
      {folder / "read-only", 5, true},
      {folder / "closed/frames.bin", 5, true},
  };
  const test_support::AsOrdinaryUser user;
  for (const auto& c : cases) {
    // Root would pass the read-only and closed cases, so they run only when its rights were given
    // up or the test runs without root.
    if (c.needsPermissions && !user.Active()) continue;
    FileHandle file = -1;
    EXPECT_EQ(SystemFileSystem().CreateForWriting(c.path, &file), c.number) << c.path;
  }
  if (!user.Active())
    GTEST_SKIP()
        << "root cannot give up its rights here: the read-only file and the closed folder were not tried";
}

TEST(PosixFileSystem, CreatesWritesReadsAndMeasuresAFile) {
  TempFolder folder;
  const std::string path = folder / "frames.bin";
  test_support::WriteFile(path, "old content");
  FileSystem& system = SystemFileSystem();
  // The mask is fixed to 022 for the create and restored at once, so the new file's mode is 0644
  // whatever mask the test started with.
  const mode_t previousMask = ::umask(022);
  FileHandle out = -1;
  ASSERT_EQ(system.CreateForWriting(path, &out), 0);
  ::umask(previousMask);
  // Starting from 99 shows that Size wrote its result, and that the old content was cut to 0.
  std::uint64_t size = 99;
  EXPECT_EQ(system.Size(out, &size), 0);
  EXPECT_EQ(size, 0u);  // emptied
  std::size_t took = 0;
  EXPECT_EQ(system.Write(out, std::span<const char>("abc", 3), &took), 0);
  EXPECT_EQ(took, 3u);
  EXPECT_EQ(system.Size(out, &size), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(system.Close(out), 0);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));  // 0666 less the mask

  FileHandle in = -1;
  ASSERT_EQ(system.OpenForReading(path, &in), 0);
  char bytes[2];
  std::size_t got = 0;
  // A two-byte buffer reads "ab", then "c", then 0 bytes at the end.
  EXPECT_EQ(system.Read(in, bytes, &got), 0);
  EXPECT_EQ(std::string(bytes, got), "ab");
  EXPECT_EQ(system.Read(in, bytes, &got), 0);
  EXPECT_EQ(std::string(bytes, got), "c");
  EXPECT_EQ(system.Read(in, bytes, &got), 0);
  EXPECT_EQ(got, 0u);  // the end
  // A file open for reading cannot be written: EBADF, by its Linux number.
  EXPECT_EQ(system.Write(in, std::span<const char>("x", 1), &took), 9);
  EXPECT_EQ(system.Close(in), 0);
}

TEST(PosixFileSystem, OpeningAFifoDoesNotWaitForAWriter) {
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kFifosAndSockets);
      !why.empty())
    GTEST_SKIP() << why;
  TempFolder folder;
  const std::string path = folder / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  // Opening a FIFO for reading alone usually waits for a writer, so the opening runs on its own
  // thread and the test waits at most five seconds.
  auto opening = std::async(std::launch::async, [&] {
    FileHandle file = -1;
    const int error = SystemFileSystem().OpenForReading(path, &file);
    std::size_t got = 99;
    char byte;
    if (error == 0) {
      SystemFileSystem().Read(file, std::span(&byte, 1), &got);
      SystemFileSystem().Close(file);
    }
    return got;
  });
  if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "opening a FIFO waits for a writer";
    // Opening a writer releases a blocked open, so get() and the future's destructor can return.
    const int writer = ::open(path.c_str(), O_WRONLY);  // lets the opening end
    ::close(writer);
  }
  EXPECT_EQ(opening.get(), 0u);  // no writer: nothing to read, the end at once
}

}  // namespace
}  // namespace varnolux
