#pragma once

// What the page's worker gives the wasm: the bytes of the browser's files,
// read a block at a time, and the frame file's bytes as they are written.
// Implemented in browser_imports.js; they move bytes and decide nothing.

#include <cstddef>

extern "C" {
/// Reads up to length bytes of the file in slot from offset into the memory
/// at bytes; the count read, 0 at the end, -1 when the browser cannot read it.
int varnolux_read(int slot, double offset, void* bytes, std::size_t length);
/// The size of the file in slot, in bytes.
double varnolux_size(int slot);
/// Appends length bytes to the frame file being made.
void varnolux_write(const void* bytes, std::size_t length);
/// Hands one piece of the answer to the page: which one by kind.
void varnolux_answer(int kind, const char* text, std::size_t length);
}

namespace varnolux::web {

/// The slots of varnolux_read beside the folder's files, which count from 0.
inline constexpr int kFrameFileSlot = -1;
inline constexpr int kPictureSlot = -2;

/// The kinds of varnolux_answer.
enum class Answer {
  kLogText = 0,
  kFolderText = 1,
  kError = 2,
  kSummary = 3,
  kBml = 4,
  kTitle = 5,
  kWarnings = 6
};

}  // namespace varnolux::web
