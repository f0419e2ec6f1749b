/*
 * Starts a program with fork and execve under a plan of streams, environment, working folder,
 * signals and address-space limit. The constructor forks and learns through a close-on-exec pipe
 * whether exec failed. It then gives standard input to a feeder thread and the captured streams to
 * a gatherer thread. The gatherer polls them into the shared result and kills the program past its
 * deadline. WaitForOutput watches that result under a mutex, and Wait joins the gatherer, reaps
 * the child and joins the feeder.
 */
#include "tests/support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/posix/pipe_feed.h"
#include "tests/support/sanitizer.h"

extern char** environ;

namespace varnolux::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it when destroyed or replaced. A move leaves the source at -1, so
// one owner closes it.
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

// A new pseudo-terminal: the side this process reads, and the one the program gets.
struct Terminal {
  Descriptor main, program;
  Terminal() {
    main = Descriptor(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[128];
    if (main.get() < 0 || ::grantpt(main.get()) != 0 || ::unlockpt(main.get()) != 0 ||
        ::ptsname_r(main.get(), name, sizeof name) != 0)
      throw std::runtime_error("no pseudo-terminal");
    program = Descriptor(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (program.get() < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  }
};

// This process's environment with the changes: "NAME=value" sets, "NAME" removes.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  const auto nameOf = [](std::string_view variable) { return variable.substr(0, variable.find('=')); };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    bool changed = false;
    // With changes {"A=1", "B"}, inherited A and B are both dropped, then A=1 is added and B stays
    // gone.
    for (const std::string& change : changes) changed = changed || nameOf(*variable) == nameOf(change);
    if (!changed) variables.emplace_back(*variable);
  }
  for (const std::string& change : changes)
    if (change.find('=') != std::string::npos) variables.push_back(change);
  return variables;
}

// What the child does between fork and exec: only calls that are safe in
// the copy of a process with threads.
struct ChildPlan {
  const char* program = nullptr;
  char* const* argv = nullptr;
  char* const* environment = nullptr;
  const char* workingFolder = nullptr;  // null: stay
  int terminal = -1;                    // the controlling terminal, and 0, 1 and 2 where nothing else is
  int input = -1;                       // onto 0, else the terminal or the null device
  bool closeInput = false;
  int output[2] = {-1, -1};  // onto 1 and 2; -1: closed
  bool ignoresBrokenPipe = false;
  rlim_t addressSpace = 0;
  int failure = -1;  // where errno goes when exec fails
};

// Tells the parent why the start failed, and ends the child.
[[noreturn]] void FailStart(int failure) {
  // The failed call's errno travels as raw bytes through the failure pipe; the child then exits
  // with 127.
  const int number = errno;
  [[maybe_unused]] const ssize_t written = ::write(failure, &number, sizeof number);
  ::_exit(127);
}

[[noreturn]] void BecomeTheProgram(const ChildPlan& plan) {
  const auto fail = [&plan] { FailStart(plan.failure); };
  // setsid gives the child a session of its own, which TIOCSCTTY needs to make the terminal its
  // controlling one.
  if (plan.terminal >= 0 && (::setsid() < 0 || ::ioctl(plan.terminal, TIOCSCTTY, 0) != 0)) fail();
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) fail();
  // Standard input is the input pipe, else the terminal, else the null device.
  if (::dup2(plan.input >= 0 ? plan.input : plan.terminal >= 0 ? plan.terminal : null, 0) < 0) fail();
  for (int stream = 1; stream <= 2; ++stream)
    if (plan.output[stream - 1] >= 0 && ::dup2(plan.output[stream - 1], stream) < 0) fail();
  // The null device is kept when it landed on 0, 1 or 2 itself.
  if (null > 2) ::close(null);
  // Closing after the dup2 calls leaves 0 closed, whatever was moved onto it.
  if (plan.closeInput) ::close(0);
  for (int stream = 1; stream <= 2; ++stream)
    if (plan.output[stream - 1] < 0) ::close(stream);
  if (plan.workingFolder && ::chdir(plan.workingFolder) != 0) fail();
  // SIGPIPE is set explicitly either way, so the program does not inherit the parent's
  // disposition.
  struct sigaction brokenPipe {};
  brokenPipe.sa_handler = plan.ignoresBrokenPipe ? SIG_IGN : SIG_DFL;
  ::sigaction(SIGPIPE, &brokenPipe, nullptr);
  // The signal mask survives fork and exec; an empty mask undoes any blocking the forking thread
  // had.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.addressSpace != 0) {
    // Soft and hard limit alike, so the program cannot raise it.
    const rlimit limit{plan.addressSpace, plan.addressSpace};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) fail();
  }
  ::execve(plan.program, plan.argv, plan.environment);
  FailStart(plan.failure);
}

}  // namespace

struct StartedProcess::Child {
  pid_t pid = -1;
  std::optional<Clock::time_point> deadline;
  // Set once Wait has begun or a failed start was reaped; Signal, Wait and the destructor check
  // it.
  bool waited = false;
  ProcessResult result;
  std::thread feeder, gatherer;
  Descriptor stalledInput;  // held open until the program ends
  std::mutex gathering;     // over the result's output while the gatherer runs
  std::condition_variable gathered;
  bool outputEnded = false;

  // Reads the captured streams to their ends; kills the program at the deadline.
  void Gather(Descriptor out, Descriptor err) {
    // outputEnded is set under the lock, so a WaitForOutput blocked on gathered wakes at the end
    // too.
    GatherUntilTheEnd(std::move(out), std::move(err));
    const std::lock_guard lock(gathering);
    outputEnded = true;
    gathered.notify_all();
  }

  void GatherUntilTheEnd(Descriptor out, Descriptor err) {
    std::array<pollfd, 2> fds{pollfd{out.get(), POLLIN, 0}, pollfd{err.get(), POLLIN, 0}};
    std::string* sinks[2] = {&result.standardOutput, &result.standardError};
    // Only valid descriptors count, so with nothing captured the loop never runs.
    int open = (out.get() >= 0) + (err.get() >= 0);
    while (open > 0) {
      KillPastDeadline();
      // With a deadline, poll wakes every 50 ms to check it; without one it blocks until a stream
      // is ready.
      const int ready = ::poll(fds.data(), fds.size(), deadline ? 50 : -1);
      if (ready < 0 && errno != EINTR) return;  // what was read stands; the wait tells the end
      if (ready <= 0) continue;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          // The lock keeps this append apart from WaitForOutput reading the same string.
          const std::lock_guard lock(gathering);
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
          gathered.notify_all();
        } else if (n == 0 || errno != EINTR) {  // a terminal's reader gets EIO once the program has gone
          // poll skips the -1 entry, and the Descriptor still closes the real one when the
          // function returns.
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }

  void KillPastDeadline() {
    // timedOut makes the kill happen once.
    if (deadline && !result.timedOut && Clock::now() > *deadline) {
      ::kill(pid, SIGKILL);
      result.timedOut = true;
    }
  }

  void Reap() {
    int status = 0;
    rusage usage{};
    for (;;) {
      // With a deadline the wait polls every 2 ms so it can kill meanwhile; without one it blocks.
      const pid_t ended = ::wait4(pid, &status, deadline ? WNOHANG : 0, &usage);
      if (ended == pid) break;
      if (ended < 0 && errno != EINTR) return;  // not a child of ours: the result says -1
      KillPastDeadline();
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Exit code, else 128 plus the signal, so SIGKILL (9) gives 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
    result.peakKiB = usage.ru_maxrss;
  }
};

StartedProcess::StartedProcess(const ProcessStart& start) : child_(std::make_unique<Child>()) {
  // Pointers into start's strings, used by the child before exec while start is still alive.
  std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
  for (const std::string& argument : start.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const std::vector<std::string> variables = ChangedEnvironment(start.environment);
  std::vector<char*> environment;
  for (const std::string& variable : variables) environment.push_back(const_cast<char*>(variable.c_str()));
  environment.push_back(nullptr);

  ChildPlan plan;
  plan.program = start.program.c_str();
  plan.argv = argv.data();
  plan.environment = environment.data();
  plan.workingFolder = start.workingFolder.empty() ? nullptr : start.workingFolder.c_str();
  std::optional<Terminal> terminal;
  if (start.onTerminal) {
    // The terminal supplies all three streams, so a closed input or uncaptured outputs are
    // refused.
    if (start.standardInputClosed || start.standardOutput != OutputStream::kCaptured ||
        start.standardError != OutputStream::kCaptured)
      throw std::logic_error("a program on a terminal has the terminal's streams");
    terminal.emplace();
    plan.terminal = terminal->program.get();
  }
  std::optional<Pipe> input;
  if (start.standardInput) {
    input.emplace();
    plan.input = input->read.get();
  }
  plan.closeInput = start.standardInputClosed;
  const OutputStream streams[2] = {start.standardOutput, start.standardError};
  std::optional<Pipe> outputs[2];
  for (int i = 0; i < 2; ++i) {
    if (terminal) {
      plan.output[i] = terminal->program.get();
      continue;
    }
    if (streams[i] == OutputStream::kClosed) continue;
    outputs[i].emplace();
    plan.output[i] = outputs[i]->write.get();
    // kReaderGone closes the read end before fork, so the program writes into a pipe with no
    // reader.
    if (streams[i] == OutputStream::kReaderGone) outputs[i]->read.Close();
  }
  plan.ignoresBrokenPipe = start.ignoresBrokenPipe;
  // A 0 limit means none, so under AddressSanitizer the child gets no address-space limit.
  if (!kUnderAddressSanitizer) plan.addressSpace = static_cast<rlim_t>(start.addressSpaceLimit);
  // Its write end closes on exec: a successful start leaves the parent reading end of file, and a
  // failed one sends errno.
  Pipe failure;
  plan.failure = failure.write.get();

  child_->pid = ::fork();
  if (child_->pid < 0) throw std::runtime_error("cannot start " + start.program + ": fork failed");
  if (child_->pid == 0) BecomeTheProgram(plan);

  // Only the child holds the ends it was given now, so the reads end when it does.
  failure.write.Close();
  int number = 0;
  ssize_t n;
  // A read of 0 means exec went through; EINTR is retried.
  while ((n = ::read(failure.read.get(), &number, sizeof number)) < 0 && errno == EINTR) {
  }
  // The failed child is reaped and marked waited, so the destructor neither kills nor waits for
  // it.
  if (n > 0) {
    ::waitpid(child_->pid, nullptr, 0);
    child_->waited = true;
    throw std::runtime_error("cannot start " + start.program + ": error " + std::to_string(number));
  }
  // The deadline counts from a confirmed start.
  if (start.timeLimit) child_->deadline = Clock::now() + *start.timeLimit;
  Descriptor captured[2];
  for (int i = 0; i < 2; ++i) {
    if (!outputs[i]) continue;
    // The parent's write end goes, so the gatherer sees end of file when the program's copies
    // close.
    outputs[i]->write.Close();
    if (streams[i] == OutputStream::kCaptured) captured[i] = std::move(outputs[i]->read);
  }
  if (terminal) {
    terminal->program.Close();
    // The terminal's main side is read as standard output; the program side closes here, so only
    // the program holds it.
    captured[0] = std::move(terminal->main);
  }
  if (input) {
    input->read.Close();
    child_->feeder =
        std::thread([child = child_.get(), fd = std::move(input->write), bytes = *start.standardInput,
                     stalls = start.standardInputStalls]() mutable {
          FeedPipe(fd.get(), bytes);
          // With stalls, the write end is kept in the Child after the feed, so the program sees no
          // end of input until Wait closes it.
          if (stalls) child->stalledInput = std::move(fd);
        });
  }
  // Started even with nothing captured; it then ends at once and marks the output ended.
  child_->gatherer = std::thread(
      [child = child_.get(), out = std::move(captured[0]), err = std::move(captured[1])]() mutable {
        child->Gather(std::move(out), std::move(err));
      });
}

StartedProcess::~StartedProcess() {
  // A program never waited for is killed and reaped, with any error swallowed inside the
  // destructor.
  if (child_->waited) return;
  ::kill(child_->pid, SIGKILL);
  try {
    Wait();
  } catch (...) {
  }
}

void StartedProcess::Signal(int signal) {
  // After reaping, the pid may name another process.
  if (child_->waited) throw std::logic_error("the program has ended");
  ::kill(child_->pid, signal);
}

bool StartedProcess::WaitForOutput(std::string_view text) {
  std::unique_lock lock(child_->gathering);
  // Wakes on each append and at the end. For text "ready" it gives true once standard output holds
  // it, and false if output ends first.
  child_->gathered.wait(lock, [&] {
    return child_->outputEnded || child_->result.standardOutput.find(text) != std::string::npos;
  });
  return child_->result.standardOutput.find(text) != std::string::npos;
}

ProcessResult StartedProcess::Wait() {
  if (child_->waited) throw std::logic_error("waited for once already");
  child_->waited = true;
  // The gatherer reads to the end and applies the deadline, then the child is reaped. Next the
  // feeder is joined, its write done or failed with the program gone. Last the stalled input
  // closes, which the feeder may have set.
  child_->gatherer.join();
  child_->Reap();
  if (child_->feeder.joinable()) child_->feeder.join();
  child_->stalledInput.Close();
  return std::move(child_->result);
}

}  // namespace varnolux::test_support
