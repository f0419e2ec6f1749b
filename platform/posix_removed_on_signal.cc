// Removal on a signal on POSIX: the handler removes the watched file (unlink
// is safe in a handler), then lets the signal end the program as it would.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <memory>

#include "platform/removed_on_signal.h"
#include "platform/terminal.h"

namespace varnolux {
namespace {

std::atomic<const char*> watched{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before[3];

extern "C" void RemoveThenEnd(int signal) {
  if (const char* path = watched.exchange(nullptr)) ::unlink(path);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void RemovedOnSignal::Watch(const std::string& path) {
  Release();
  if (CatchingInterrupts()) return;
  path_ = path;
  watched.store(path_.c_str());
  struct sigaction action {};
  action.sa_handler = RemoveThenEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &action, &before[i]);
  watching_ = true;
}

void RemovedOnSignal::Release() {
  if (!watching_) return;
  watched.store(nullptr);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &before[i], nullptr);
  watching_ = false;
}

struct EndingSignalsHeld::Before {
  sigset_t mask;
};

EndingSignalsHeld::EndingSignalsHeld() : before_(std::make_unique<Before>()) {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before_->mask);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_->mask, nullptr); }

}  // namespace varnolux
