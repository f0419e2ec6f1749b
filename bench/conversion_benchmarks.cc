// Where the time of a conversion goes: the line reader, the number parser,
// the decoding of a row, the frame file, and whole movies end to end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/blm_rules.h"
#include "conversion/bml_rules.h"
#include "conversion/conversion_run.h"
#include "conversion/convert_blm.h"
#include "conversion/convert_bml.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/frame.h"
#include "conversion/frame_rows.h"
#include "conversion/input_file.h"
#include "conversion/io_batch.h"
#include "conversion/kernels/kernels.h"
#include "conversion/output_file.h"
#include "conversion/parse_integer.h"

namespace varnolux {
namespace {

// Every movie kind uses this frame count, so the LF, CRLF and BML files hold the same frames and
// differ only in line ends and markup.
constexpr int kFrames = 6000;  // about 1 MB of movie text

// A folder of its own for the movies and frame files, removed at exit.
const std::filesystem::path& WorkFolder() {
  // The folder name carries the process id, so two benchmark processes running at once do not
  // share files. The destructor of the function-local static runs at program exit and removes
  // everything written there, frames.bin included.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("varnolux-benchmarks-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
  };
  // The folder is created on the first call only; every later call returns the same path.
  static const Folder folder;
  return folder.path;
}

// A row has kColumns characters, each '0' or '1'. A column is lit when frame + row * column is a
// multiple of 3. For frame 1, row 1: column 0 gives 1, so it is dark; column 2 gives 3, so it is
// lit.
std::string PatternRow(int frame, int row) {
  std::string text;
  for (int column = 0; column < kColumns; ++column) text += (frame + row * column) % 3 == 0 ? '1' : '0';
  return text;
}

// The expression reads as 40 + (frame % 5) * 20, so durations cycle through 40, 60, 80, 100 and
// 120. Frame 7, for example, gives 40 + 2 * 20 = 80.
std::string DurationText(int frame) { return std::to_string(40 + frame % 5 * 20); }

// The movie is a title line, then for each frame an '@' duration line followed by kRows pattern
// rows, every line ended by lineEnd.
std::string BlmMovie(std::string_view lineEnd) {
  std::string movie = "Benchmark movie";
  movie.append(lineEnd);
  for (int frame = 0; frame < kFrames; ++frame) {
    movie.append("@").append(DurationText(frame)).append(lineEnd);
    for (int row = 0; row < kRows; ++row) movie.append(PatternRow(frame, row)).append(lineEnd);
  }
  return movie;
}

std::string BmlMovie() {
  std::string movie = "<?xml version=\"1.0\"?>\n<blm width=\"18\" height=\"8\" bits=\"4\" channels=\"1\">\n";
  for (int frame = 0; frame < kFrames; ++frame) {
    movie.append("  <frame duration=\"").append(DurationText(frame)).append("\">\n");
    for (int row = 0; row < kRows; ++row)
      movie.append("    <row>").append(PatternRow(frame, row)).append("</row>\n");
    movie.append("  </frame>\n");
  }
  return movie.append("</blm>\n");
}

// The enumerator values 0, 1 and 2 index the paths and sizes arrays in MovieFile and appear in the
// file names movie0.blm, movie1.blm and movie2.bml.
enum class Movie { kBlmLf, kBlmCrLf, kBml };

// The movie written once to a file; later calls give its path and size.
const std::string& MovieFile(Movie movie, std::size_t* size) {
  // An empty path marks a movie not yet written. The text is built and written only on the first
  // request for each kind, and after that only its size is kept.
  static std::array<std::string, 3> paths;
  static std::array<std::size_t, 3> sizes;
  const auto index = static_cast<std::size_t>(movie);
  if (paths[index].empty()) {
    const std::string text =
        movie == Movie::kBml ? BmlMovie() : BlmMovie(movie == Movie::kBlmLf ? "\n" : "\r\n");
    paths[index] =
        (WorkFolder() / ("movie" + std::to_string(index) + (movie == Movie::kBml ? ".bml" : ".blm")));
    // Binary mode writes the CRLF line ends byte for byte.
    std::ofstream(paths[index], std::ios::binary) << text;
    sizes[index] = text.size();
  }
  *size = sizes[index];
  return paths[index];
}

void ReadMovieLines(benchmark::State& state, Movie movie) {
  std::size_t size = 0;
  const std::string& path = MovieFile(movie, &size);
  // The run is built outside the timed loop, so its setup is not measured.
  ConversionRun run(SystemFileSystem(), kDefaultIoBatchSize);
  for (auto _ : state) {
    // Each iteration opens the file anew and reads line by line to its end, so opening and closing
    // are part of the time.
    InputFile input(run.Movies(), path);
    while (!input.AtEnd()) benchmark::DoNotOptimize(ReadLineWhereItStands(input));
    input.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK_CAPTURE(ReadMovieLines, blm_lf, Movie::kBlmLf);
BENCHMARK_CAPTURE(ReadMovieLines, blm_crlf, Movie::kBlmCrLf);
BENCHMARK_CAPTURE(ReadMovieLines, bml, Movie::kBml);

void ParseDurations(benchmark::State& state) {
  // The texts are plain decimal numbers of several lengths, plus a sign, the '$' and '0X'
  // prefixes, and the largest 32-bit signed value.
  constexpr std::array<std::string_view, 8> kTexts{"100", "40",  "250",   "1000",
                                                   "-20", "$64", "0X1F4", "2147483647"};
  for (auto _ : state) {
    for (const std::string_view text : kTexts) benchmark::DoNotOptimize(ParseInteger(text));
  }
  // Each iteration counts as eight items, one per text.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTexts.size()));
}
BENCHMARK(ParseDurations);

// One frame's eight rows, decoded row by row and turned into a frame buffer.
void DecodeBlmRows(benchmark::State& state) {
  // The same row text is stored at every row position, so each iteration decodes an identical
  // frame.
  const std::string text = PatternRow(1, 1);
  FrameRows rows;
  FrameBuffer frame;
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) StoreBlmRow(text, row, rows);
    // The copy into the frame buffer happens inside the loop, so it counts toward each frame's
    // time.
    rows.CopyTo(frame);
    benchmark::DoNotOptimize(frame);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(DecodeBlmRows);

void DecodeBmlRows(benchmark::State& state) {
  // The row has eighteen characters holding the digits 0 to 9, not only 0 and 1.
  const std::string text = "012345678901234567";
  // The table is made once per <BLM line, not per row.
  const BmlPixelTable pixels(static_cast<std::uint8_t>(state.range(0)));
  FrameBuffer frame;
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) StoreBmlRow(text, row, pixels, frame);
    benchmark::DoNotOptimize(frame);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
// The table is built once with the argument 3 and once with 4, giving two separate results.
BENCHMARK(DecodeBmlRows)->Arg(3)->Arg(4);

// The kernels' row turning alone, a frame's eight rows a call, through the
// table as the fast paths call it, into records one after another as in a
// batch of the frame file; the argument is the kernel.
constexpr std::size_t kTurnedFrames = 64;  // of rows one after another, as in a block

// The benchmark argument is cast to a Kernel and its name becomes the label. If CanRun rejects it,
// the benchmark is skipped with an error and the caller returns before the timed loop.
bool KernelToRun(benchmark::State& state, Kernel* kernel) {
  *kernel = static_cast<Kernel>(state.range(0));
  state.SetLabel(NameOf(*kernel));
  if (!CanRun(*kernel)) state.SkipWithError("this processor or this build cannot run the kernel");
  return CanRun(*kernel);
}

void TurnBlmRows(benchmark::State& state) {
  Kernel kernel{};
  if (!KernelToRun(state, &kernel)) return;
  std::string text;
  for (int frame = 0; frame < static_cast<int>(kTurnedFrames); ++frame) {
    for (int row = 0; row < kRows; ++row) text.append(PatternRow(frame, row)).append("\n");
  }
  const auto storeRows = KernelsOf(kernel).storeBlmRows;
  // Each row is kColumns characters plus its '\n', so frame number `at` starts at at * kRows *
  // kStride in the text.
  constexpr std::size_t kStride = kColumns + 1;
  std::vector<std::uint8_t> records(kTurnedFrames * kRecordBytes);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kTurnedFrames; ++at)
      benchmark::DoNotOptimize(storeRows(text.data() + at * kRows * kStride, kStride,
                                         records.data() + at * kRecordBytes + kTickBytes));
    // ClobberMemory treats the stores into records as observable, so they cannot be optimised
    // away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTurnedFrames));
}
// The kernel values 0 to 3 are run in turn.
BENCHMARK(TurnBlmRows)->DenseRange(0, 3);

void TurnBmlRows(benchmark::State& state) {
  Kernel kernel{};
  if (!KernelToRun(state, &kernel)) return;
  std::string text;
  for (int frame = 0; frame < static_cast<int>(kTurnedFrames); ++frame) {
    for (int row = 0; row < kRows; ++row)
      text.append("    <ROW>").append(PatternRow(frame, row)).append("</ROW>\n");
  }
  // A line is four spaces, "<ROW>" (5), kColumns pixels, "</ROW>" (6) and '\n' (1). Pointing 9
  // bytes past each line start lands on its first pixel character.
  constexpr std::size_t kStride = 4 + 5 + kColumns + 7;
  std::vector<const char*> texts;
  for (std::size_t row = 0; row < kTurnedFrames * kRows; ++row)
    texts.push_back(text.data() + row * kStride + 9);
  const auto storeRows = KernelsOf(kernel).storeBmlRows;
  std::vector<std::uint8_t> records(kTurnedFrames * kRecordBytes);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kTurnedFrames; ++at)
      benchmark::DoNotOptimize(
          storeRows(texts.data() + at * kRows, 4, records.data() + at * kRecordBytes + kTickBytes));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTurnedFrames));
}
BENCHMARK(TurnBmlRows)->DenseRange(0, 3);

// The output side alone: frame records into the null device.
void WriteFrames(benchmark::State& state) {
  // A default FrameBuffer is written every time, so only the writer's own work varies.
  const FrameBuffer frame;
  OutputFile output(SystemFileSystem(), kDefaultIoBatchSize);
  // The null device keeps disk and page cache out of the time.
  output.Open("/dev/null");
  for (auto _ : state) {
    WriteFrameTicks(output, 100);
    WriteFramePixels(output, frame);
  }
  output.Close();
  // Each frame counts as two tick bytes plus one byte per pixel.
  state.SetBytesProcessed(state.iterations() * (2 + kColumns * kRows));
}
BENCHMARK(WriteFrames);

// Whole movies: reading, decoding and writing a frame file on disk.
void ConvertMovie(benchmark::State& state, Movie movie) {
  std::size_t size = 0;
  const std::string& path = MovieFile(movie, &size);
  // The same frame file in the work folder is written anew by every iteration.
  const std::string frames = WorkFolder() / "frames.bin";
  ConversionRun run(SystemFileSystem(), kDefaultIoBatchSize);
  for (auto _ : state) {
    // The output is opened before each conversion and closed after it, so every iteration writes a
    // whole frame file while reusing one ConversionRun.
    run.Output().Open(frames);
    if (movie == Movie::kBml) {
      ConvertBmlFile(run, path);
    } else {
      ConvertBlmFile(run, path);
    }
    run.Output().Close();
  }
  // The throughput is measured against the movie's input size, not the frame file's size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK_CAPTURE(ConvertMovie, blm_lf, Movie::kBlmLf);
BENCHMARK_CAPTURE(ConvertMovie, blm_crlf, Movie::kBlmCrLf);
BENCHMARK_CAPTURE(ConvertMovie, bml, Movie::kBml);

}  // namespace
}  // namespace varnolux

BENCHMARK_MAIN();
