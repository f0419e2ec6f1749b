#include "tests/support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/posix/pipe_feed.h"
#include "tests/support/sanitizer.h"

namespace varnolux::test_support {
namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }

  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Both ends close on exec: the child keeps only what it moves onto 0, 1 and 2.
struct Pipe {
  Descriptor read, write;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = Descriptor(fds[0]);
    write = Descriptor(fds[1]);
  }
};

void FeedAndClose(Descriptor fd, const std::string& bytes) { FeedPipe(fd.get(), bytes); }

// What the child does between fork and exec: only calls that are safe in
// the copy of a process with threads.
struct ChildPlan {
  const char* program = nullptr;
  char* const* argv = nullptr;
  const char* workingFolder = nullptr;  // null: stay
  int input = -1;                       // onto 0, else the null device
  bool closeInput = false;
  int output[2] = {-1, -1};  // onto 1 and 2; -1: closed
  bool ignoresBrokenPipe = false;
  rlim_t addressSpace = 0;
  int failure = -1;  // where errno goes when exec fails
};

// Tells the parent why the start failed, and ends the child.
[[noreturn]] void FailStart(int failure) {
  const int number = errno;
  [[maybe_unused]] const ssize_t written = ::write(failure, &number, sizeof number);
  ::_exit(127);
}

[[noreturn]] void BecomeTheProgram(const ChildPlan& plan) {
  const auto fail = [&plan] { FailStart(plan.failure); };
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) fail();
  if (::dup2(plan.input >= 0 ? plan.input : null, 0) < 0) fail();
  for (int stream = 1; stream <= 2; ++stream)
    if (plan.output[stream - 1] >= 0 && ::dup2(plan.output[stream - 1], stream) < 0) fail();
  if (null > 2) ::close(null);
  if (plan.closeInput) ::close(0);
  for (int stream = 1; stream <= 2; ++stream)
    if (plan.output[stream - 1] < 0) ::close(stream);
  if (plan.workingFolder && ::chdir(plan.workingFolder) != 0) fail();
  struct sigaction brokenPipe {};
  brokenPipe.sa_handler = plan.ignoresBrokenPipe ? SIG_IGN : SIG_DFL;
  ::sigaction(SIGPIPE, &brokenPipe, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.addressSpace != 0) {
    const rlimit limit{plan.addressSpace, plan.addressSpace};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) fail();
  }
  ::execv(plan.program, plan.argv);
  FailStart(plan.failure);
}

}  // namespace

struct StartedProcess::Child {
  pid_t pid = -1;
  std::optional<Clock::time_point> deadline;
  bool waited = false;
  ProcessResult result;
  std::thread feeder, gatherer;

  // Reads the captured streams to their ends; kills the program at the deadline.
  void Gather(Descriptor out, Descriptor err) {
    std::array<pollfd, 2> fds{pollfd{out.get(), POLLIN, 0}, pollfd{err.get(), POLLIN, 0}};
    std::string* sinks[2] = {&result.standardOutput, &result.standardError};
    int open = (out.get() >= 0) + (err.get() >= 0);
    while (open > 0) {
      KillPastDeadline();
      const int ready = ::poll(fds.data(), fds.size(), deadline ? 50 : -1);
      if (ready < 0 && errno != EINTR) return;  // what was read stands; the wait tells the end
      if (ready <= 0) continue;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }

  void KillPastDeadline() {
    if (deadline && !result.timedOut && Clock::now() > *deadline) {
      ::kill(pid, SIGKILL);
      result.timedOut = true;
    }
  }

  void Reap() {
    int status = 0;
    rusage usage{};
    for (;;) {
      const pid_t ended = ::wait4(pid, &status, deadline ? WNOHANG : 0, &usage);
      if (ended == pid) break;
      if (ended < 0 && errno != EINTR) return;  // not a child of ours: the result says -1
      KillPastDeadline();
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
    result.peakKiB = usage.ru_maxrss;
  }
};

StartedProcess::StartedProcess(const ProcessStart& start) : child_(std::make_unique<Child>()) {
  std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
  for (const std::string& argument : start.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  ChildPlan plan;
  plan.program = start.program.c_str();
  plan.argv = argv.data();
  plan.workingFolder = start.workingFolder.empty() ? nullptr : start.workingFolder.c_str();
  std::optional<Pipe> input;
  if (start.standardInput) {
    input.emplace();
    plan.input = input->read.get();
  }
  plan.closeInput = start.standardInputClosed;
  const OutputStream streams[2] = {start.standardOutput, start.standardError};
  std::optional<Pipe> outputs[2];
  for (int i = 0; i < 2; ++i) {
    if (streams[i] == OutputStream::kClosed) continue;
    outputs[i].emplace();
    plan.output[i] = outputs[i]->write.get();
    if (streams[i] == OutputStream::kReaderGone) outputs[i]->read.Close();
  }
  plan.ignoresBrokenPipe = start.ignoresBrokenPipe;
  if (!kUnderAddressSanitizer) plan.addressSpace = static_cast<rlim_t>(start.addressSpaceLimit);
  Pipe failure;
  plan.failure = failure.write.get();

  child_->pid = ::fork();
  if (child_->pid < 0) throw std::runtime_error("cannot start " + start.program + ": fork failed");
  if (child_->pid == 0) BecomeTheProgram(plan);

  // Only the child holds the ends it was given now, so the reads end when it does.
  failure.write.Close();
  int number = 0;
  ssize_t n;
  while ((n = ::read(failure.read.get(), &number, sizeof number)) < 0 && errno == EINTR) {
  }
  if (n > 0) {
    ::waitpid(child_->pid, nullptr, 0);
    child_->waited = true;
    throw std::runtime_error("cannot start " + start.program + ": error " + std::to_string(number));
  }
  if (start.timeLimit) child_->deadline = Clock::now() + *start.timeLimit;
  Descriptor captured[2];
  for (int i = 0; i < 2; ++i) {
    if (!outputs[i]) continue;
    outputs[i]->write.Close();
    if (streams[i] == OutputStream::kCaptured) captured[i] = std::move(outputs[i]->read);
  }
  if (input) {
    input->read.Close();
    child_->feeder = std::thread(FeedAndClose, std::move(input->write), *start.standardInput);
  }
  child_->gatherer = std::thread(
      [child = child_.get(), out = std::move(captured[0]), err = std::move(captured[1])]() mutable {
        child->Gather(std::move(out), std::move(err));
      });
}

StartedProcess::~StartedProcess() {
  if (child_->waited) return;
  ::kill(child_->pid, SIGKILL);
  try {
    Wait();
  } catch (...) {
  }
}

void StartedProcess::Signal(int signal) {
  if (child_->waited) throw std::logic_error("the program has ended");
  ::kill(child_->pid, signal);
}

ProcessResult StartedProcess::Wait() {
  if (child_->waited) throw std::logic_error("waited for once already");
  child_->waited = true;
  child_->gatherer.join();
  child_->Reap();
  if (child_->feeder.joinable()) child_->feeder.join();
  return std::move(child_->result);
}

}  // namespace varnolux::test_support
