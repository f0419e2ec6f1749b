#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace varnolux::test_support {

/// One thing a run with warnings tells about a movie.
struct Told {
  std::size_t line;
  std::string kind;  // "warning" or "error"
  std::string text;
  bool operator==(const Told&) const = default;
};

inline void PrintTo(const Told& told, std::ostream* out) {
  *out << told.line << ": " << told.kind << ": " << told.text;
}

/// A movie with one run of NUL bytes in a line, of any length, so that a
/// sparse file can hold it, and what converting it with warnings gives: the
/// same whatever the run's length, as when the whole line is read.
struct LongLineMovie {
  std::string name;
  std::string before, after;  // the movie's text around the run
  Bytes frames;
  std::vector<Told> told;
  std::string error;  // empty after success
};

/// The movies, with what they give for a run of that many bytes.
std::vector<LongLineMovie> LongLineMovies(std::uint64_t runLength);

/// Writes the movie with its run, which the file system may leave sparse.
void WriteLongLineMovie(const std::string& path, const LongLineMovie& movie, std::uint64_t runLength);

}  // namespace varnolux::test_support
