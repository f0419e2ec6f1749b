// varnolux-frames on hostile inputs: each file is made byte by byte in a
// work folder, then read by `info` (every frame made and summed) a few
// times; the median wall time and the peak resident size are printed. The
// goals: time that follows the file's bytes, not a GIF's screen, and under
// 64 MiB whatever the file. Usage: viewer-hostile-bench VARNOLUX_FRAMES WORK_FOLDER
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/hostile_files.h"

namespace {

// A status of -1 means the child did not exit normally.
struct Run {
  double seconds = 0;
  long peakKiB = 0;
  int status = -1;
};

Run Measure(const char* program, const std::string& input) {
  const auto start = std::chrono::steady_clock::now();
  // The child sends its standard output and standard error to /dev/null, so printing is not part
  // of the time. It runs `info --json` on the input, and exits with 127 if exec fails.
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(program, program, "info", "--json", input.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Run run;
  // The wall time starts before fork, so it includes process creation and exec.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKiB = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s VARNOLUX_FRAMES WORK_FOLDER\n", argv[0]);
    return 2;
  }
  namespace hostile = varnolux::hostile;
  const std::filesystem::path work = argv[2];
  std::filesystem::create_directories(work);
  const struct {
    const char* name;
    const char* what;
    std::string (*make)();
  } cases[] = {
      {"screen-1000.gif", "1,000 pictures of 1 x 1 on a 2048 x 2048 screen",
       [] { return hostile::GifOfTinyPicturesOnAHugeScreen(2048, 1000); }},
      {"screen-100000.gif", "100,000 pictures of 1 x 1 on a 2048 x 2048 screen",
       [] { return hostile::GifOfTinyPicturesOnAHugeScreen(2048, 100000); }},
      {"controls.gif", "5,000,000 graphic control blocks, one picture",
       [] { return hostile::GifOfManyExtensions(5000000, true); }},
      {"extensions.gif", "10,000,000 small extensions, one picture",
       [] { return hostile::GifOfManyExtensions(10000000, false); }},
      {"pictures.gif", "1,000,000 pictures of 1 x 1 on an 18 x 8 screen",
       [] { return hostile::GifOfManyPictures(1000000); }},
      {"text.png", "1 x 1 PNG with 1,000 zTXt chunks of 4 MB of text",
       [] { return hostile::PngWithTextChunks(1000, 4 << 20); }},
      {"frames.blm", "BLM movie of 10,000,000 frames of 1 ms",
       [] { return hostile::BlmOfManyFrames(10000000); }},
  };
  std::printf("%-18s %10s %10s %12s  %s\n", "file", "bytes", "median s", "peak KiB", "what");
  bool allDone = true;
  for (const auto& c : cases) {
    const std::string path = (work / c.name).string();
    // A file is generated only when it is missing, so later runs reuse it and the time to make it
    // is never measured.
    if (!std::filesystem::exists(path)) {
      const std::string bytes = c.make();
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<Run> runs;
    // After three runs are sorted by time, runs[1] is the median.
    for (int i = 0; i < 3; ++i) runs.push_back(Measure(argv[1], path));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    // The printed peak is the largest of the three runs, and any run with a nonzero status makes
    // the program exit with 1.
    long peak = 0;
    for (const Run& run : runs) {
      peak = std::max(peak, run.peakKiB);
      allDone &= run.status == 0;
    }
    // The "(FAILED)" mark reflects only the median run's status.
    std::printf("%-18s %10ju %10.3f %12ld  %s%s\n", c.name,
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)), runs[1].seconds, peak, c.what,
                runs[1].status == 0 ? "" : " (FAILED)");
    std::fflush(stdout);
  }
  return allDone ? 0 : 1;
}
