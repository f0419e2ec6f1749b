/*
 * Holds the process-wide file system. CurrentFileSystem gives the innermost live
 * ScopedFileSystem's replacement, or the system's own when none is live.
 */
#include "platform/file_system.h"

namespace varnolux {
namespace {
FileSystem* current = nullptr;
}

FileSystem& CurrentFileSystem() { return current ? *current : SystemFileSystem(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current) { current = &replacement; }

ScopedFileSystem::~ScopedFileSystem() { current = previous_; }

}  // namespace varnolux
