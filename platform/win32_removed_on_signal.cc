// Removal on a console's Ctrl-C, Ctrl-Break or close on Windows: the handler
// runs on a thread of its own, removes the watched file and lets the system
// end the program.
#include <windows.h>

#include <string>
#include <utility>

#include "platform/removed_on_signal.h"
#include "platform/terminal.h"
#include "platform/win32_text.h"

namespace varnolux {
namespace {

// The watched path as the wide call takes it, made when watching begins, so
// that the handler only reads it. The lock keeps Watch and Release from
// changing it while the handler's thread removes the file.
SRWLOCK guard = SRWLOCK_INIT;
std::wstring watched;  // empty when none is watched

BOOL WINAPI RemoveThenEnd(DWORD) {
  ::AcquireSRWLockExclusive(&guard);
  if (!watched.empty()) ::DeleteFileW(watched.c_str());
  watched.clear();
  ::ReleaseSRWLockExclusive(&guard);
  return FALSE;  // the next handler, in the end the system's, ends the program
}

void SetWatched(std::wstring path) {
  ::AcquireSRWLockExclusive(&guard);
  watched.swap(path);
  ::ReleaseSRWLockExclusive(&guard);
}  // the path watched before is let go here, outside the lock

}  // namespace

void RemovedOnSignal::Watch(const std::string& path) {
  Release();
  if (CatchingInterrupts()) return;
  std::wstring wide;
  // A path that is no UTF-8 names no file the program could have made.
  if (!win32::WidePath(path, &wide)) return;
  path_ = path;
  SetWatched(std::move(wide));
  ::SetConsoleCtrlHandler(RemoveThenEnd, TRUE);
  watching_ = true;
}

void RemovedOnSignal::Release() {
  if (!watching_) return;
  SetWatched({});
  ::SetConsoleCtrlHandler(RemoveThenEnd, FALSE);
  watching_ = false;
}

struct EndingSignalsHeld::Before {};

EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

}  // namespace varnolux
