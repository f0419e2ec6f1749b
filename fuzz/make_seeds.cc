// Writes the long seed movies of the fuzz targets into the folder it is
// given: hundreds of frames (above 64 KiB), so that the frames taken whole
// in big blocks are reached, with the usual breaks in their layout here and
// there (other lines between frames, rows short, long or indented, odd
// durations, depth changes, frames cut off) and, for some, a failure in the
// second half. Beside them, the picture target's hostile shapes: a big
// screen with tiny pictures, countless extensions or pictures, a PNG full
// of text chunks, codes too wide; each after the byte that picks the
// fitting. The same bytes on every run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/hostile_files.h"

namespace {

// Each seed grows past 70 KiB, above the 64 KiB the top comment names.
constexpr std::size_t kAtLeast = 70 * 1024;

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  // Below n, n > 0.
  std::uint32_t Below(std::uint32_t n) {
    // A linear congruential step modulo 2^32 through unsigned wraparound; the same seed always
    // gives the same sequence, so the files come out the same on every run.
    state_ = state_ * 1664525u + 1013904223u;
    // The low 8 bits are dropped, as they repeat with short periods in this kind of generator; n
    // must be above 0.
    return (state_ >> 8) % n;
  }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }
  // The choices must not be empty.
  char Of(std::string_view choices) { return choices[Below(static_cast<std::uint32_t>(choices.size()))]; }

 private:
  std::uint32_t state_;
};

// kWhole ends after the frames, kFailingNumber adds a frame with an unreadable duration,
// kFailingDepth an unreadable bits value (BML only), kCutOff a frame with too few rows (BLM only).
enum class Ending { kWhole, kFailingNumber, kFailingDepth, kCutOff };

struct Movie {
  std::string text;
  std::string lineEnd;
  // Every line ends with lineEnd, the last one too, so a CR LF movie ends with CR LF.
  void Line(std::string_view line) {
    text += line;
    text += lineEnd;
  }
};

std::string Row(Random& random, std::string_view characters, std::size_t length) {
  std::string row;
  for (std::size_t i = 0; i < length; ++i) row += random.Of(characters);
  return row;
}

std::string BlmDuration(Random& random) {
  static constexpr std::string_view kOdd[] = {"+100",  "$64",        "X1F4", "0x3e8", "-20",
                                              "65556", "2147483647", "010",  " 250 "};
  // One duration in eight is an odd form from the table; otherwise it is decimal below 2000, or
  // below 100000 one time in four.
  if (random.OneIn(8)) return std::string(kOdd[random.Below(std::size(kOdd))]);
  return std::to_string(random.Below(random.OneIn(4) ? 100000 : 2000));
}

std::string BlmRow(Random& random) {
  constexpr std::string_view kPixels = "000000000111110 #@a";
  // Eleven rows in twelve are 18 plain pixels; the rest take one of five breaks: short, long (18
  // to 29), indented, empty, or starting with '@', which inside a frame is still read as a row.
  switch (random.OneIn(12) ? random.Below(5) : 5) {
    case 0:
      return Row(random, kPixels, 17);
    case 1:
      return Row(random, kPixels, 18 + random.Below(12));
    case 2:
      return "  " + Row(random, kPixels, 18);
    case 3:
      return "";
    case 4:
      return "@" + Row(random, kPixels, 17);
    default:
      return Row(random, kPixels, 18);
  }
}

std::string Blm(std::uint32_t seed, std::string_view lineEnd, Ending ending) {
  Random random(seed);
  Movie movie{"", std::string(lineEnd)};
  movie.Line("# made for the fuzzers");
  std::size_t frames = 0;
  while (movie.text.size() < kAtLeast) {
    if (random.OneIn(6)) movie.Line(random.OneIn(2) ? "" : "note " + std::to_string(frames));
    // One frame in twenty opens with a blank before '@', which the line reader trims away.
    movie.Line((random.OneIn(20) ? " @" : "@") + BlmDuration(random));
    for (int row = 0; row < 8; ++row) movie.Line(BlmRow(random));
    ++frames;
  }
  // The broken frame comes after at least 70 KiB of frames, so the failure lies in the second
  // half.
  if (ending == Ending::kFailingNumber) {
    movie.Line("@12O");  // the letter O
    for (int row = 0; row < 8; ++row) movie.Line(BlmRow(random));
  } else if (ending == Ending::kCutOff) {
    movie.Line("@100");
    // Five rows and then the end of the file, so this frame is cut off.
    for (int row = 0; row < 5; ++row) movie.Line(BlmRow(random));
  }
  return movie.text;
}

std::string BmlRowLine(Random& random, std::string_view indent) {
  constexpr std::string_view kPixels = "0000012345678901234567abcdefF/";
  switch (random.OneIn(12) ? random.Below(4) : 4) {
    case 0:
      return std::string(indent) + "<row>" + Row(random, kPixels, 12) + "</row>";
    case 1:
      // The two blanks after the tag are trimmed by the model; 18 to 23 pixels give long rows.
      return std::string(indent) + "<ROW>  " + Row(random, kPixels, 18 + random.Below(6)) + "</ROW>";
    case 2:
      return std::string(indent) + "<row>" + Row(random, kPixels, 18);
    case 3:
      // Tab indent and mixed case; the line reader's upper-casing makes "<Row>" match as "<ROW>".
      return "\t<Row>" + Row(random, kPixels, 18) + "</Row>";
    default:
      return std::string(indent) + "<row>" + Row(random, kPixels, 18) + "</row>";
  }
}

std::string Bml(std::uint32_t seed, std::string_view lineEnd, Ending ending) {
  Random random(seed);
  Movie movie{"", std::string(lineEnd)};
  movie.Line("<?xml version=\"1.0\"?>");
  movie.Line("<blm width=\"18\" height=\"8\" bits=\"4\" channels=\"1\">");
  movie.Line("  <header>");
  movie.Line("    <title>Made for the fuzzers</title>");
  movie.Line("  </header>");
  std::size_t frames = 0;
  const auto frame = [&](std::string_view opening, int rows) {
    movie.Line(opening);
    for (int row = 0; row < rows; ++row) movie.Line(BmlRowLine(random, "    "));
    movie.Line("  </frame>");
    ++frames;
  };
  while (movie.text.size() < kAtLeast) {
    if (random.OneIn(40)) {
      // In the model, 260 wraps to 4, 0 shifts each pixel left by 3, and 35 shifts right by (35 -
      // 3) % 32 = 0.
      static constexpr std::string_view kDepths[] = {"3", "8", "1", "260", "4", "0", "35"};
      movie.Line("<BLM bits=\"" + std::string(kDepths[random.Below(std::size(kDepths))]) + "\">");
    }
    if (random.OneIn(10)) movie.Line("  <!-- frame " + std::to_string(frames) + " -->");
    const std::string duration = std::to_string(random.Below(random.OneIn(4) ? 100000 : 2000));
    std::string opening = "  <frame duration=\"" + duration + "\">";
    if (random.OneIn(30)) opening = "  <frame>";
    // After upper-casing, both attributes read "DURATION=", and the model takes the first, so the
    // value 7 is never used.
    if (random.OneIn(30)) opening = "\t<FRAME Duration=\"" + duration + "\" DURATION=\"7\">";
    // One frame in 25 has 0 to 7 rows, and one in 25 of the rest has 9; the model ignores a ninth
    // row while no frame is filling.
    const int rows = random.OneIn(25) ? static_cast<int>(random.Below(8)) : random.OneIn(25) ? 9 : 8;
    frame(opening, rows);
  }
  if (ending == Ending::kFailingNumber) {
    frame("  <frame duration=\"1O0\">", 8);  // the letter O
  } else if (ending == Ending::kFailingDepth) {
    // "four" is no number, so the depth fails after at least 70 KiB of frames.
    movie.Line("<blm bits=\"four\">");
    frame("  <frame duration=\"100\">", 8);
  }
  movie.Line("</blm>");
  return movie.text;
}

bool Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // False when the folder could not be made writable, the file could not be opened, or the write
  // failed.
  return static_cast<bool>(out);
}

// The fuzz target takes screens up to 65536 pixels: the big screen is 256 x 256.
bool WritePictures(const std::filesystem::path& root) {
  namespace hostile = varnolux::hostile;
  const std::filesystem::path picture = root / "picture";
  const std::string options(1, '\x05');  // cover, area resampling
  return Write(picture, "big_screen_tiny_pictures",
               options + hostile::GifOfTinyPicturesOnAHugeScreen(256, 2000)) &&
         Write(picture, "many_control_blocks", options + hostile::GifOfManyExtensions(20000, true)) &&
         Write(picture, "many_extensions",
               std::string(1, '\x80') + hostile::GifOfManyExtensions(20000, false)) &&
         Write(picture, "many_pictures", options + hostile::GifOfManyPictures(5000)) &&
         Write(picture, "codes_too_wide", options + hostile::GifWithBrokenCodeSize()) &&
         Write(picture, "text_chunks", options + hostile::PngWithTextChunks(200, 1 << 20));
}

}  // namespace

// Exits with 2 on wrong usage, 1 when a seed cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path blm = std::filesystem::path(argv[1]) / "blm_movie";
  const std::filesystem::path bml = std::filesystem::path(argv[1]) / "bml_movie";
  // Each movie uses its own fixed seed; && stops at the first write that fails.
  const bool written = Write(blm, "many_frames_lf", Blm(1, "\n", Ending::kWhole)) &&
                       Write(blm, "many_frames_crlf_bad_duration", Blm(2, "\r\n", Ending::kFailingNumber)) &&
                       Write(blm, "many_frames_cut_off", Blm(3, "\n", Ending::kCutOff)) &&
                       Write(bml, "many_frames_lf", Bml(4, "\n", Ending::kWhole)) &&
                       Write(bml, "many_frames_crlf_bad_duration", Bml(5, "\r\n", Ending::kFailingNumber)) &&
                       Write(bml, "many_frames_bad_bits", Bml(6, "\n", Ending::kFailingDepth)) &&
                       WritePictures(argv[1]);
  if (!written) {
    std::fprintf(stderr, "%s: cannot write the seeds\n", argv[0]);
    return 1;
  }
  return 0;
}
