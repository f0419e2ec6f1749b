// A BML movie of arbitrary bytes against a model of the format written here
// from its rules alone: the whole frame file (ticks and pixels), the failure
// and the line it is placed on, at every I/O batch size.
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/convert_bml.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/integer_model.h"
#include "fuzz/movie_model.h"

namespace varnolux::fuzz {
namespace {

// The value text of an attribute: from the second character after its
// first "NAME=" on, within 200 characters, up to the first double quote;
// empty when there is none or the line ends first. Absent without the name.
std::optional<std::string_view> ModelValue(std::string_view line, std::string_view name) {
  const std::size_t found = line.find(name);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t begin = found + name.size() + 1;
  if (begin >= line.size()) return std::string_view();
  const std::string_view window = line.substr(begin, 200);
  const std::size_t quote = window.find('"');
  return quote == std::string_view::npos ? std::string_view() : window.substr(0, quote);
}

// A row character's byte at a depth: its code less 48, shifted right by
// depth - 3 (modulo 32) as an unsigned 32-bit number from depth 3 on, shifted
// left by 3 - depth below; the low 8 bits.
std::uint8_t ModelPixel(unsigned char character, unsigned depth) {
  const std::uint32_t level = static_cast<std::uint32_t>(character) - 48u;
  if (depth >= 3) return static_cast<std::uint8_t>(level >> ((depth - 3) % 32));
  return static_cast<std::uint8_t>((level % 256) << (3 - depth));
}

// <BLM sets the depth (4 without BITS=, else the low 8 bits of the number);
// <FRAME sets the row index to 0 and writes the ticks (those of 0 ms without
// DURATION=); <ROW> while a frame is filling stores one row of the trimmed
// text after the tag and writes the frame after its eighth. The depth is 4
// before any <BLM, a fresh frame dark, missing columns 0.
ExpectedMovie ModelBml(const std::vector<std::string>& lines) {
  ExpectedMovie expected;
  unsigned depth = 4;
  std::size_t row = 8;  // no frame is filling
  std::uint8_t pixels[18][8] = {};
  for (std::size_t at = 0; at < lines.size();) {
    const std::string_view line = lines[at++];
    if (line.starts_with("<BLM")) {
      const std::optional<std::string_view> bits = ModelValue(line, "BITS=");
      depth = 4;
      if (bits) {
        const std::optional<std::int32_t> number = ModelInteger(*bits);
        if (!number) {
          expected.NoNumber(*bits, at);
          return expected;
        }
        depth = static_cast<std::uint32_t>(*number) % 256;
      }
    } else if (line.starts_with("<FRAME")) {
      row = 0;
      std::int32_t duration = 0;
      if (const std::optional<std::string_view> text = ModelValue(line, "DURATION=")) {
        const std::optional<std::int32_t> number = ModelInteger(*text);
        if (!number) {
          expected.NoNumber(*text, at);
          return expected;
        }
        duration = *number;
      }
      AppendModelTicks(duration, expected.frames);
    } else if (line.starts_with("<ROW>") && row < 8) {
      const std::string_view text = ModelTrim(line.substr(5, 1000));
      for (std::size_t column = 0; column < 18; ++column)
        pixels[column][row] =
            column < text.size() ? ModelPixel(static_cast<unsigned char>(text[column]), depth) : 0;
      if (++row == 8)
        for (const auto& column : pixels) expected.frames.insert(expected.frames.end(), column, column + 8);
    }
  }
  return expected;
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  CheckAgainstModel(varnolux::ConvertBmlFile, varnolux::ConvertBmlFile, movie, ModelBml(MovieLines(movie)));
  return 0;
}
