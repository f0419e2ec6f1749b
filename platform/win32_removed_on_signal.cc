// Removal on a console's Ctrl-C, Ctrl-Break or close on Windows: the handler
// runs on a thread of its own, removes the watched file and lets the system
// end the program.
#include <windows.h>

#include <atomic>

#include "platform/removed_on_signal.h"
#include "platform/terminal.h"

namespace varnolux {
namespace {

std::atomic<const char*> watched{nullptr};

BOOL WINAPI RemoveThenEnd(DWORD) {
  if (const char* path = watched.exchange(nullptr)) ::DeleteFileA(path);
  return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

void RemovedOnSignal::Watch(const std::string& path) {
  Release();
  if (CatchingInterrupts()) return;
  path_ = path;
  watched.store(path_.c_str());
  ::SetConsoleCtrlHandler(RemoveThenEnd, TRUE);
  watching_ = true;
}

void RemovedOnSignal::Release() {
  if (!watching_) return;
  watched.store(nullptr);
  ::SetConsoleCtrlHandler(RemoveThenEnd, FALSE);
  watching_ = false;
}

struct EndingSignalsHeld::Before {};

EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

}  // namespace varnolux
