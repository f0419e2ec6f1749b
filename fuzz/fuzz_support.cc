/*
 * Runs a converter on a movie through scratch files, compares its outcome across I/O batch sizes,
 * and models the line reader for the fuzz models. ConvertMovie writes the movie to this process's
 * scratch movie file, converts it into the scratch frame file at the given batch size, and reads
 * back what that file holds together with any failure KeepFailure kept. ConvertAtEveryBatchSize
 * calls it up to four times and stops through Fail when any outcome differs. The pair of scratch
 * files is made once per process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "conversion/conversion_run.h"
#include "conversion/io_batch.h"

namespace varnolux::fuzz {
namespace {

// Two scratch files per process, in memory where the system allows.
struct ScratchFiles {
  ScratchFiles() {
    std::error_code error;
    // /dev/shm is used when it is a directory; the error_code form makes a failed test fall back
    // instead of throwing.
    const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    // The process id in the name keeps fuzzing processes running side by side on separate files.
    const std::string stem = "varnolux-fuzz-" + std::to_string(::getpid());
    movie = (parent / (stem + ".movie")).string();
    frames = (parent / (stem + ".frames")).string();
  }
  ~ScratchFiles() {
    std::remove(movie.c_str());
    std::remove(frames.c_str());
  }
  std::string movie, frames;
};

ScratchFiles& Scratch() {
  // Built on first use and removed only at a normal exit; Fail's abort leaves the files behind.
  static ScratchFiles files;
  return files;
}

}  // namespace

ConversionOutcome ConvertMovie(const MovieConverter& convert, std::string_view movie, std::size_t ioBatch) {
  const ScratchFiles& scratch = Scratch();
  {
    // The block closes the stream, flushing it, before the converter opens the file.
    std::ofstream out(scratch.movie, std::ios::binary | std::ios::trunc);
    out.write(movie.data(), static_cast<std::streamsize>(movie.size()));
    if (!out) Fail("cannot write the scratch movie");
  }
  ConversionOutcome outcome;
  test_support::KeepFailure(outcome, [&] {
    ConversionRun run(SystemFileSystem(), ioBatch);
    run.Output().Open(scratch.frames);
    try {
      convert(run, scratch.movie);
    } catch (...) {
      // On any exception the output is abandoned rather than closed, and the exception goes on to
      // KeepFailure.
      run.Output().Abandon();
      throw;
    }
    run.Output().Close();
  });
  // The frame file is read back whether or not the conversion failed, so the comparisons also
  // cover what was written before a failure.
  std::ifstream in(scratch.frames, std::ios::binary);
  outcome.frames.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return outcome;
}

ConversionOutcome ConvertAtEveryBatchSize(const MovieConverter& convert, std::string_view movie) {
  const ConversionOutcome outcome = ConvertMovie(convert, movie, kDefaultIoBatchSize);
  if (ConvertMovie(convert, movie, 4099) != outcome) Fail("blocks of 4099 bytes differ");
  // Tiny batches cost a system call every few bytes: shorter movies only, so
  // that runs stay many; the long ones meet block ends in blocks of 4099.
  if (movie.size() <= 16 * 1024 && ConvertMovie(convert, movie, 3) != outcome)
    Fail("batches of 3 bytes differ");
  if (movie.size() <= 1024 && ConvertMovie(convert, movie, 1) != outcome) Fail("one byte per call differs");
  return outcome;
}

std::vector<std::string> MovieLines(std::string_view movie) {
  std::vector<std::string> lines;
  while (!movie.empty()) {
    const std::size_t end = movie.find('\n');
    std::string line;
    for (const char c : movie.substr(0, end))
      if (c != '\r') line += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    // Codes 0 to 32 count as blank, so control characters are trimmed too; the unsigned cast keeps
    // bytes above 127 from counting as blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0, last = line.size();
    while (first < last && blank(line[first])) ++first;
    while (last > first && blank(line[last - 1])) --last;
    lines.push_back(line.substr(first, last - first));
    // A last LF leaves the view empty, so no empty line follows it.
    movie.remove_prefix(end == std::string_view::npos ? movie.size() : end + 1);
  }
  return lines;
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "property failed: %s\n", message.c_str());
  std::abort();
}

}  // namespace varnolux::fuzz
