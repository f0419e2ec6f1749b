/*
 * Feeds bytes to other processes through pipes. FifoFedOnce makes a named pipe and feeds it from
 * its own thread once a reader opens it. RunFedFromPipe spawns a program with pipes on its
 * standard streams and writes its input from a feeder thread. It then polls stdout and stderr
 * until both end, killing the program past the deadline. Both ignore SIGPIPE for the whole
 * process, so writing to a departed reader makes write fail instead of ending the test.
 */
#include "tests/support/posix/fed_pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace varnolux::test_support {
namespace {

void WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    // EINTR is retried; any other failure or a zero write stops with the rest unwritten.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader went away
    done += static_cast<std::size_t>(n);
  }
}

// A reader that goes away early is no failure of the test: the write fails instead.
void LetWritesToBrokenPipesFail() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace

FifoFedOnce::FifoFedOnce(const std::string& path, std::string bytes) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  LetWritesToBrokenPipesFail();
  // The lambda holds its own copies of path and bytes, so the thread does not depend on the
  // caller's.
  writer_ = std::thread([this, path, bytes = std::move(bytes)] {
    // Without a reader a non-blocking open fails (ENXIO): try until one comes.
    while (!stop_) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      // Blocking mode was restored on the line above, so the write waits for a slow reader instead
      // of failing with EAGAIN.
      WriteAll(fd, bytes);
      ::close(fd);
      return;
    }
  });
}

FifoFedOnce::~FifoFedOnce() {
  // stop_ ends the retry loop when no reader ever came; join still waits for a feed already under
  // way.
  stop_ = true;
  writer_.join();
}

LimitedRun RunFedFromPipe(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& standardInput, std::chrono::seconds limit) {
  LetWritesToBrokenPipesFail();
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps every pipe end out of the child, except the three that dup2 moves onto 0, 1
  // and 2.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child gets the system's own way with a broken pipe, not the test's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  // Ignored signals stay ignored across exec, so SIGPIPE is reset to its default in the child.
  posix_spawnattr_setsigdefault(&attributes, &brokenPipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent drops the child's ends, so reading out and err reaches end of file once the child
  // is gone.
  for (const int fd : {in[0], out[1], err[1]}) ::close(fd);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);

  // Fed from a thread, so that a child that reads little does not stop the gathering.
  std::thread feeder([fd = in[1], &standardInput] {
    WriteAll(fd, standardInput);
    ::close(fd);
  });
  LimitedRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<pollfd, 2> fds{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.standardOutput, &run.standardError};
  for (int open = 2; open > 0;) {
    // Checked each round, and poll waits at most 50 ms, so the kill comes soon after the deadline,
    // and only once.
    if (std::chrono::steady_clock::now() > deadline && !run.timedOut) {
      ::kill(pid, SIGKILL);
      run.timedOut = true;
    }
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A finished stream has fd -1, which poll ignores.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      // A read of 0 or an error ends that stream.
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  feeder.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit code, or 128 plus the signal, so a kill at the deadline by SIGKILL (9) gives 137.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace varnolux::test_support
