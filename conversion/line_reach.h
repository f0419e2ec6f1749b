#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

namespace varnolux {

/// How far the rules of a format can look into one line, counted in the
/// characters of the line as the rules see it (trimmed, CR bytes dropped):
/// its first head characters, and for each searched text its first
/// appearance and the after characters that follow it. Of the rest only
/// whether anything but blanks follows can matter. A line that does not end
/// in one block is kept only so far, so that no line costs more memory than
/// the rules can use. The default reach keeps whole lines.
struct LineReach {
  std::size_t head = std::numeric_limits<std::size_t>::max();
  std::array<std::string_view, 2> searched{};
  std::size_t after = 0;
};

/// Whether a search in a line kept by the reach finds what it finds in the
/// whole line: each piece kept after a gap begins with a searched text, so no
/// searched text may begin with the end of one (a suffix of one, the whole
/// aside, shares no first character with any of them), and each piece after
/// a searched text is at least as long as one.
constexpr bool SearchesSurviveGaps(const LineReach& reach) {
  for (const std::string_view text : reach.searched) {
    if (text.size() > reach.after + 1) return false;
    for (std::size_t from = 1; from < text.size(); ++from) {
      for (const std::string_view other : reach.searched) {
        if (!other.empty() && text[from] == other[0]) return false;
      }
    }
  }
  return true;
}

}  // namespace varnolux
