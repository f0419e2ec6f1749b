#include <windows.h>

#include <stdexcept>
#include <thread>

#include "tests/support/run_process.h"

namespace varnolux::test_support {
namespace {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Reset() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose write end the child inherits.
struct Pipe {
  OwnedHandle read, write;
  Pipe() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(read.out(), write.out(), &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  }
};

// Quotes one argument so that the child's C runtime splits the command line
// back into exactly these bytes: backslashes count only before a quote.
std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

std::string ReadAll(HANDLE pipe) {
  std::string all;
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) all.append(buffer, n);
  return all;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
  Pipe out, err;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  OwnedHandle input(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                  OPEN_EXISTING, 0, nullptr));

  std::string commandLine = QuoteArgument(program);
  for (const std::string& argument : arguments) commandLine += ' ' + QuoteArgument(argument);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  PROCESS_INFORMATION process{};
  // Wine now and then fails a start with ERROR_INTERNAL_ERROR; a new try works.
  for (int attempt = 1;; ++attempt) {
    if (::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process))
      break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 5)
      throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
    ::Sleep(100);
  }
  const OwnedHandle child(process.hProcess);
  const OwnedHandle thread(process.hThread);
  // Only the child holds the write ends now, so the reads end when it does.
  out.write.Reset();
  err.write.Reset();
  input.Reset();

  ProcessResult result;
  std::thread errorReader([&] { result.standardError = ReadAll(err.read.get()); });
  result.standardOutput = ReadAll(out.read.get());
  errorReader.join();

  ::WaitForSingleObject(child.get(), INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.get(), &status);
  result.exitStatus = static_cast<int>(status);
  return result;
}

}  // namespace varnolux::test_support
