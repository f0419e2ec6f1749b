#pragma once

#include <cstddef>

#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "platform/file_system.h"

namespace varnolux {

/// What one run hands down to its converters: the file system it works on,
/// its frame file, and the source of its movies, both with the run's batch
/// size. Nothing of a run lives anywhere else, so that runs of one process
/// never meet.
class ConversionRun {
 public:
  ConversionRun(FileSystem& fileSystem, std::size_t ioBatchSize);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  FileSystem& Files() { return fileSystem_; }
  OutputFile& Output() { return output_; }
  MovieSource& Movies() { return movies_; }

 private:
  FileSystem& fileSystem_;
  OutputFile output_;
  MovieSource movies_;
};

}  // namespace varnolux
