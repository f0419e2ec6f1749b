#pragma once

#include "conversion/kernels/kernels.h"

namespace varnolux {

/// Which of the conversion's paths a run takes. Every choice gives the same
/// frame file, diagnostics and failures: the choice is there so that tests
/// can hold the fast paths and each kernel to the rules, and no program
/// offers it to its user.
struct ConversionPaths {
  /// Every line read by the rules alone, byte by byte, with no block index,
  /// no frame or row taken whole and no number read in a shortcut.
  bool referenceOnly = false;
  /// The kernel that scans the blocks and turns the rows; CanRun must allow it.
  Kernel kernel = WidestKernel();
};

}  // namespace varnolux
