/*
 * Starts a program on Windows with its input from a string or the null device and its output and
 * error gathered through pipes. The constructor quotes a command line, starts the child with
 * inheritable pipe ends, drops the parent's copies and gives each stream its own thread; Wait
 * bounds the wait by the deadline, joins those threads and fills the result. Starts this system
 * cannot give are refused by throwing.
 */
#include "tests/support/run_process.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace varnolux::test_support {
namespace {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Reset() {
    // Both null and INVALID_HANDLE_VALUE mean no handle, the latter being what a failed
    // CreateFileA gives.
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe of which the child inherits one end: the read end for its input,
// the write end for an output.
struct Pipe {
  OwnedHandle read, write;
  // The parent's end is kept from the child; a child holding it would keep the pipe open, so no
  // read would end.
  explicit Pipe(bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(read.out(), write.out(), &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
  }
};

// Quotes one argument so that the child's C runtime splits the command line
// back into exactly these bytes: backslashes count only before a quote.
std::string QuoteArgument(const std::string& argument) {
  // Only an argument with no space, tab, newline, vertical tab or quote passes bare; an empty one
  // becomes two quotes.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote double plus one, so a\"b comes out as "a\\\"b".
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

// Runs until the child's write end closes, when ReadFile fails or gives zero bytes.
void ReadAll(const OwnedHandle& pipe, std::string& all) {
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(pipe.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) all.append(buffer, n);
}

// Stops quietly if the child stops reading; the owned handle closes on return, so the child sees
// its input end.
void FeedAndClose(OwnedHandle pipe, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!::WriteFile(pipe.get(), bytes.data() + done, chunk, &n, nullptr) || n == 0) return;
    done += n;
  }
}

}  // namespace

// The reader threads hold a raw pointer to this, so it must outlive them until Wait joins them.
struct StartedProcess::Child {
  OwnedHandle process;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  bool waited = false;
  ProcessResult result;
  std::thread feeder, outputReader, errorReader;
};

StartedProcess::StartedProcess(const ProcessStart& start) : child_(std::make_unique<Child>()) {
  // What this system has no way for, or no test here needs, is refused, not left out.
  if (start.addressSpaceLimit != 0 || start.standardInputClosed || start.ignoresBrokenPipe ||
      start.standardInputStalls || start.onTerminal || !start.environment.empty() ||
      start.standardOutput != OutputStream::kCaptured || start.standardError != OutputStream::kCaptured)
    throw std::logic_error("that start is for POSIX systems only");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  std::optional<Pipe> input;
  OwnedHandle nullInput;
  if (start.standardInput) {
    input.emplace(true);
  } else {
    nullInput = OwnedHandle(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                          OPEN_EXISTING, 0, nullptr));
  }
  Pipe out(false), err(false);

  std::string commandLine = QuoteArgument(start.program);
  for (const std::string& argument : start.arguments) commandLine += ' ' + QuoteArgument(argument);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input ? input->read.get() : nullInput.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  PROCESS_INFORMATION process{};
  // Wine now and then fails a start with ERROR_INTERNAL_ERROR; a new try works.
  for (int attempt = 1;; ++attempt) {
    // Only ERROR_INTERNAL_ERROR is retried, up to five tries 100 ms apart; any other failure
    // throws.
    if (::CreateProcessA(start.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         start.workingFolder.empty() ? nullptr : start.workingFolder.c_str(), &startup,
                         &process))
      break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 5)
      throw std::runtime_error("cannot start " + start.program + ": error " + std::to_string(error));
    ::Sleep(100);
  }
  child_->process = OwnedHandle(process.hProcess);
  const OwnedHandle thread(process.hThread);
  if (start.timeLimit) child_->deadline = std::chrono::steady_clock::now() + *start.timeLimit;
  // Only the child holds its ends now, so the reads end when it does.
  out.write.Reset();
  err.write.Reset();
  if (input) {
    input->read.Reset();
    // Feeding on its own thread while others read means a child that fills its output before
    // reading all its input cannot stall both sides.
    child_->feeder = std::thread(FeedAndClose, std::move(input->write), *start.standardInput);
  }
  child_->outputReader = std::thread(
      [child = child_.get(), pipe = std::move(out.read)] { ReadAll(pipe, child->result.standardOutput); });
  child_->errorReader = std::thread(
      [child = child_.get(), pipe = std::move(err.read)] { ReadAll(pipe, child->result.standardError); });
}

// An unwaited child is killed with exit code 1, then waited for so the threads are joined;
// exceptions from Wait are dropped.
StartedProcess::~StartedProcess() {
  if (child_->waited) return;
  ::TerminateProcess(child_->process.get(), 1);
  try {
    Wait();
  } catch (...) {
  }
}

void StartedProcess::Signal(int) { throw std::logic_error("signals are for POSIX systems only"); }

bool StartedProcess::WaitForOutput(std::string_view) {
  throw std::logic_error("watching the output as it comes is for POSIX systems only");
}

ProcessResult StartedProcess::Wait() {
  if (child_->waited) throw std::logic_error("waited for once already");
  child_->waited = true;
  DWORD limit = INFINITE;
  if (child_->deadline) {
    // Rounded up and floored at zero: 1.2 ms left gives 2, a passed deadline gives 0, a mere poll.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*child_->deadline - std::chrono::steady_clock::now());
    limit = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }
  if (::WaitForSingleObject(child_->process.get(), limit) == WAIT_TIMEOUT) {
    ::TerminateProcess(child_->process.get(), 1);
    // The killed child is waited for without limit so its exit code and pipes are final.
    child_->result.timedOut = true;
    ::WaitForSingleObject(child_->process.get(), INFINITE);
  }
  // The readers end only when the child's pipe ends close, so they are joined after it exits.
  child_->outputReader.join();
  child_->errorReader.join();
  if (child_->feeder.joinable()) child_->feeder.join();
  DWORD status = 0;
  ::GetExitCodeProcess(child_->process.get(), &status);
  child_->result.exitStatus = static_cast<int>(status);
  PROCESS_MEMORY_COUNTERS memory{};
  // If the query fails, peakKiB stays 0.
  if (::K32GetProcessMemoryInfo(child_->process.get(), &memory, sizeof memory))
    child_->result.peakKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  return std::move(child_->result);
}

}  // namespace varnolux::test_support
